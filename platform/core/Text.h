#pragma once
// Small text helpers for reading what users and data files write.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace stepstone {

// The whole of `text` as a number; nullopt for anything else, and for infinities and NaN.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Quotes user text for an error message, keeping the message on one readable line.
inline std::string Shown(std::string_view text, std::size_t maxLength = 64) {
    std::string shown = "'";
    for (char c : text.substr(0, maxLength)) shown += (c >= ' ' && c <= '~') ? c : '?';
    if (text.size() > maxLength) shown += "...";
    return shown + "'";
}

// The lines of a text, without their '\n'; a last line without one counts too.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The words of one line of a hand-written script: split at spaces and tabs, '#' starts a comment.
inline std::vector<std::string_view> SplitFields(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    constexpr std::string_view kSpace = " \t\r";
    for (auto start = line.find_first_not_of(kSpace); start != std::string_view::npos;
         start = line.find_first_not_of(kSpace, start)) {
        auto end = std::min(line.find_first_of(kSpace, start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

}  // namespace stepstone
