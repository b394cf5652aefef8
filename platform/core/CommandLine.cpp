/*
 * Turns program arguments into a CommandLine by way of a table, where each row joins a flag's
 * names and help text with a function that checks and stores its value. ParseCommandLine runs an
 * ArgumentWalk, which finds the row, works out where the value is and hands it to that function.
 * Problems travel back as strings, an empty one meaning success. HelpText prints the same table,
 * so a new flag needs a field in CommandLine and one row.
 */
#include "platform/core/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "platform/core/Text.h"

namespace stepstone {
namespace {

// Reads a flag's value into the options; returns the problem, or an empty string when the value is fine.
using ApplyValue = std::function<std::string(CommandLine&, std::string_view)>;

// The views do not own their text; the rows built in Flags point at string literals, so copying a
// row is fine.
struct FlagSpec {
    std::string_view name;       // "--frames"
    std::string_view shortName;  // "-h", or empty
    std::string_view valueName;  // "N" for flags that take a value; empty for switches
    std::string_view help;
    ApplyValue apply;
};

// Takes a pointer to member, so one helper serves any bool field. The value is ignored, because
// Step refuses `--quiet=x` before this runs.
ApplyValue Switch(bool CommandLine::*field) {
    return [field](CommandLine& options, std::string_view) {
        options.*field = true;
        return std::string();
    };
}

// `--scene=` arrives here with an empty value and is refused, so a field that is set never holds
// an empty string.
ApplyValue Text(std::optional<std::string> CommandLine::*field) {
    return [field](CommandLine& options, std::string_view value) {
        if (value.empty()) return std::string("needs a non-empty value");
        options.*field = std::string(value);
        return std::string();
    };
}

// `low` itself is allowed: with a low of 1, "1" is stored and "0" is refused.
ApplyValue WholeNumber(std::optional<long> CommandLine::*field, long low) {
    return [field, low](CommandLine& options, std::string_view value) {
        auto number = ParseNumber<long>(value);
        if (!number || *number < low)
            return "expects a whole number >= " + std::to_string(low) + ", got " + Shown(value);
        options.*field = *number;
        return std::string();
    };
}

// The shortest text that reads back as `value`, so limits print as "1" rather than "1.000000".
std::string Decimal(float value) {
    // The shortest form of any float fits in 32 characters, so the error code of to_chars is not
    // looked at.
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// Accepts low < value <= high; the negated test also rejects NaN.
ApplyValue Seconds(std::optional<float> CommandLine::*field, float low, float high) {
    return [field, low, high](CommandLine& options, std::string_view value) {
        auto number = ParseNumber<float>(value);
        if (!number || !(*number > low && *number <= high)) {
            return "expects seconds above " + Decimal(low) + " and at most " + Decimal(high) + ", got " +
                   Shown(value);
        }
        options.*field = *number;
        return std::string();
    };
}

ApplyValue Size(std::optional<std::pair<int, int>> CommandLine::*field, int low, int high) {
    return [field, low, high](CommandLine& options, std::string_view value) {
        // For "640x480" cross is 3, giving "640" and "480". Without an 'x' cross is npos and the
        // width takes the whole text; the height is then left empty, which is what makes the value
        // fail.
        auto cross = value.find('x');
        auto width = ParseNumber<int>(value.substr(0, cross));
        auto height =
            cross == std::string_view::npos ? std::nullopt : ParseNumber<int>(value.substr(cross + 1));
        // An empty optional counts as out of range, so both numbers are known to be present when
        // they are dereferenced below.
        auto inRange = [low, high](std::optional<int> n) { return n && *n >= low && *n <= high; };
        if (!inRange(width) || !inRange(height)) {
            return "expects WIDTHxHEIGHT, each " + std::to_string(low) + ".." + std::to_string(high) +
                   ", got " + Shown(value);
        }
        options.*field = std::pair(*width, *height);
        return std::string();
    };
}

// The one list of flags: the parser and the help text both read it.
std::vector<FlagSpec> Flags() {
    return {
        {"--headless", "", "", "run without a window, driven by the fixed-step frame loop",
         Switch(&CommandLine::headless)},
        {"--frames", "", "N", "stop after N frames (N >= 1)", WholeNumber(&CommandLine::frames, 1)},
        {"--max-frames", "", "N", "give a --replay up to N frames (default 108000, 30 minutes at 1/60 s)",
         WholeNumber(&CommandLine::maxFrames, 1)},
        {"--data-dir", "", "DIR", "keep saves and preferences in DIR", Text(&CommandLine::dataDir)},
        {"--assets", "", "DIR", "read the game data from DIR instead of the installed or built-in folder",
         Text(&CommandLine::assetsDir)},
        {"--scene", "", "NAME", "start in scene NAME instead of InitScene", Text(&CommandLine::scene)},
        {"--input", "", "FILE", "play back the scripted input in FILE (headless)",
         Text(&CommandLine::inputFile)},
        {"--replay", "", "FILE",
         "play the level solution in FILE from the boot; exit 0 if it reaches the exit",
         Text(&CommandLine::replay)},
        {"--frame-time", "", "SECONDS", "fixed headless frame time, 0 < SECONDS <= 1 (default 1/60)",
         Seconds(&CommandLine::frameTime, 0.0f, 1.0f)},
        {"--size", "", "WxH", "screen size in pixels, each side 16..16384",
         Size(&CommandLine::size, 16, 16384)},
        {"--screenshot", "", "FILE", "write the last frame (see --frames) to FILE as PNG; needs a window",
         Text(&CommandLine::screenshot)},
        {"--quiet", "", "", "do not narrate start-up and shut-down", Switch(&CommandLine::quiet)},
        {"--dev-keys", "", "", "let the developer test keys work (Space, P, R shake the camera)",
         Switch(&CommandLine::devKeys)},
        {"--services", "", "FILE", "read the online services configuration from FILE",
         Text(&CommandLine::servicesFile)},
        {"--help", "-h", "", "show this help and exit", Switch(&CommandLine::help)},
        {"--version", "", "", "print the game's version and exit", Switch(&CommandLine::version)},
    };
}

// Adds the program's name and the hint, so a message must pass through here once. Step and Apply
// do that; Run hands their result on as it is.
std::string Failure(std::string_view message) {
    return "stepstone: " + std::string(message) + " (see --help)";
}

// The pointer leads into `flags`, so that vector must stay alive and unchanged while it is used.
// The test for an empty short name keeps an empty `name` from matching flags that have no short
// form.
const FlagSpec* FindFlag(const std::vector<FlagSpec>& flags, std::string_view name) {
    auto found = std::find_if(flags.begin(), flags.end(), [name](const FlagSpec& flag) {
        return name == flag.name || (!flag.shortName.empty() && name == flag.shortName);
    });
    return found == flags.end() ? nullptr : &*found;
}

// Walks the arguments, consuming a flag and its value per step; the first problem stops the walk.
struct ArgumentWalk {
    std::span<const char* const> args;
    std::vector<FlagSpec> flags = Flags();
    // Holds long names even when the short one was typed, so `-h --help` counts as a repeat.
    std::set<std::string_view> seen;
    CommandLine options;

    std::string Run() {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (auto problem = Step(i); !problem.empty()) return problem;
        }
        return {};
    }

    // Takes the index by reference because a value may be the next argument. For `--frames 10
    // --quiet` this moves i from 0 to 1, and the loop in Run then moves it to 2, past the value.
    std::string Step(std::size_t& i) {
        // A null entry is read as empty text, which the next check refuses as an unexpected
        // argument.
        std::string_view arg = args[i] ? args[i] : "";
        if (!arg.starts_with('-') || arg == "-" || arg == "--")
            return Failure("unexpected argument " + Shown(arg));
        // Splits at the first '=', so a value may contain more: `--data-dir=a=b` gives "a=b".
        // Without one, equals is npos and the name is the whole argument.
        auto equals = arg.find('=');
        std::string_view name = arg.substr(0, equals);
        const FlagSpec* flag = FindFlag(flags, name);
        if (!flag) return Failure("unknown flag " + Shown(name));
        if (!seen.insert(flag->name).second)
            return Failure(std::string(flag->name) + " given more than once");
        if (flag->valueName.empty()) {
            if (equals != std::string_view::npos) return Failure(std::string(flag->name) + " takes no value");
            return Apply(*flag, "");
        }
        // This form takes the value as it stands, even one starting with "--", which the separate
        // form below treats as a missing value.
        if (equals != std::string_view::npos) return Apply(*flag, arg.substr(equals + 1));
        // A single dash is let through, so `--frames -5` reaches WholeNumber and gets the message
        // about the range instead of "needs a value".
        if (i + 1 >= args.size() || !args[i + 1] || std::string_view(args[i + 1]).starts_with("--")) {
            return Failure(std::string(flag->name) + " needs a value " + std::string(flag->valueName));
        }
        return Apply(*flag, args[++i]);
    }

    // The apply functions return the tail of a sentence, and the flag's name goes in front:
    // "--frames" and "expects a whole number >= 1, got ...".
    std::string Apply(const FlagSpec& flag, std::string_view value) {
        std::string problem = flag.apply(options, value);
        return problem.empty() ? problem : Failure(std::string(flag.name) + " " + problem);
    }
};

}  // namespace

ParseResult ParseCommandLine(std::span<const char* const> args) {
    ArgumentWalk walk;
    walk.args = args;
    std::string problem = walk.Run();
    // Returns fresh options, so flags stored before the problem do not reach the caller.
    if (!problem.empty()) return {ParseStatus::Error, CommandLine{}, problem};
    // Help is looked at after the whole walk, so `--help` followed by an unknown flag is still an
    // error.
    return {walk.options.help ? ParseStatus::Help : ParseStatus::Ok, walk.options, {}};
}

std::string HelpText() {
    auto flags = Flags();
    auto label = [](const FlagSpec& flag) {
        // The four spaces are as wide as "-h, ", which lines up the long names.
        std::string text = flag.shortName.empty() ? "    " : std::string(flag.shortName) + ", ";
        text += flag.name;
        if (!flag.valueName.empty()) text += " " + std::string(flag.valueName);
        return text;
    };
    std::size_t width = 0;
    for (const auto& flag : flags) width = std::max(width, label(flag).size());
    std::string text = "usage: stepstone [flags]\n\nflags:\n";
    for (const auto& flag : flags) {
        std::string line = label(flag);
        // width is the longest label, so the subtraction cannot wrap. If it were 24, a label of 12
        // would get 14 spaces and the longest one 2.
        text += "  " + line + std::string(width - line.size() + 2, ' ') + std::string(flag.help) + "\n";
    }
    return text;
}

}  // namespace stepstone
