#pragma once
// Small text helpers for reading what users and data files write.

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

}  // namespace stepstone
