/*
 * Formats trace entries and appends them to a log file whose path is kept process-wide. One mutex
 * guards both the chosen path and each append, so the path is read and set under the same lock
 * that serializes writes.
 */
#include "shell/TraceLog.h"

#include "shell/InstallLayout.h"

#include <cstdio>
#include <mutex>
#include <optional>

namespace kvx::shell {

namespace {

std::mutex& traceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Guarded by traceMutex().
std::optional<std::string>& chosenPath() {
    static std::optional<std::string> path;
    return path;
}

} // namespace

std::string formatTraceEntry(std::string_view tag, std::string_view value) {
    std::string entry;
    entry.reserve(tag.size() + value.size() + 28);
    entry.append(tag).append("\r\n");
    entry.append("Val->").append(value).append("\r\n");
    entry.append("-------------\r\n");
    return entry;
}

void appendTraceEntry(const std::string& logPath, std::string_view tag, std::string_view value) {
    // The entry is built before the lock is taken, so only the open, write and close are
    // serialized.
    const std::string entry = formatTraceEntry(tag, value);
    const std::lock_guard lock(traceMutex());
    // The file is opened in append mode for each entry, so each entry reaches the file when it is
    // closed.
    std::FILE* file = std::fopen(logPath.c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(entry.data(), 1, entry.size(), file);
    std::fclose(file);
}

void setTraceLogPath(std::string logPath) {
    const std::lock_guard lock(traceMutex());
    chosenPath() = std::move(logPath);
}

std::string traceLogPath() {
    {
        const std::lock_guard lock(traceMutex());
        if (chosenPath())
            return *chosenPath();
    }
    // The fallback is computed after the lock is released.
    return TraceLogFilePath();
}

void TraceLog(std::string_view tag, std::string_view value) {
    appendTraceEntry(traceLogPath(), tag, value);
}

} // namespace kvx::shell
