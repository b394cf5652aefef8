#pragma once
// The run's log: every line the world logs, kept in a file so a player can send it in after something
// went wrong. Each start moves the previous run's log aside (NAME.1), so two runs are always at hand.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace stepstone {

class LogFile {
  public:
    // Creates the folder when needed; a log that cannot be written leaves Path() empty and writes nothing.
    static LogFile Open(const std::filesystem::path& path);

    void Write(std::string_view line) const;
    const std::filesystem::path& Path() const { return path_; }

  private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::filesystem::path path_;
    std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace stepstone
