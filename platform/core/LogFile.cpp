/*
 * Keeps one run's log on disk, flushing after every line so that lines already written outlast a
 * crash of the process.
 */
#include "platform/core/LogFile.h"

#include <system_error>

namespace stepstone {

LogFile LogFile::Open(const std::filesystem::path& path) {
    LogFile log;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path previous = path;
    previous += ".1";
    // Must precede the fopen, whose "w" mode would empty the old log.
    std::filesystem::rename(path, previous, ec);
    log.file_.reset(std::fopen(path.c_str(), "w"));
    if (log.file_) log.path_ = path;
    return log;
}

void LogFile::Write(std::string_view line) const {
    if (!file_) return;
    std::fprintf(file_.get(), "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file_.get());
}

}  // namespace stepstone
