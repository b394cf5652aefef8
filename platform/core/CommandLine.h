#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

namespace stepstone {

// The flags of the `stepstone` executable.
struct CommandLine {
    bool headless = false;               // --headless
    std::optional<long> frames;          // --frames N   (N >= 1)
    std::optional<long> maxFrames;       // --max-frames N (N >= 1)
    std::optional<std::string> dataDir;  // --data-dir DIR
    std::optional<std::string>
        assetsDir;                     // --assets DIR   (read-only game data; a built-in default otherwise)
    std::optional<std::string> scene;  // --scene NAME   (start there instead of "InitScene")
    std::optional<std::string> inputFile;     // --input FILE   (scripted input for the headless loop)
    std::optional<std::string> replay;        // --replay FILE   (a level's recorded solution)
    std::optional<float> frameTime;           // --frame-time SECONDS   (headless fixed step, 0 < s <= 1)
    std::optional<std::pair<int, int>> size;  // --size WxH   (screen pixels, each 16..16384)
    std::optional<std::string> screenshot;    // --screenshot FILE   (PNG of the last frame; needs a window)
    bool quiet = false;                       // --quiet   (no lifecycle narration)
    bool devKeys = false;                     // --dev-keys   (developer test keys answer)
    std::optional<std::string> servicesFile;  // --services FILE   (online services configuration)
    bool help = false;                        // --help / -h
    bool version = false;                     // --version

    bool operator==(const CommandLine&) const = default;
};

enum class ParseStatus { Ok, Help, Error };

struct ParseResult {
    ParseStatus status = ParseStatus::Ok;
    CommandLine options;
    std::string error;  // one line, e.g. "stepstone: unknown flag '--fly' (see --help)"
};

// Accepts both "--flag value" and "--flag=value". Unknown or repeated flags, missing values and bad numbers
// give ParseStatus::Error; --help gives ParseStatus::Help when nothing else is wrong.
ParseResult ParseCommandLine(std::span<const char* const> args);  // args excludes argv[0]

// A usage line and one line per flag.
std::string HelpText();

}  // namespace stepstone
