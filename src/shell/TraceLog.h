#pragma once

#include <string>
#include <string_view>

namespace kvx::shell {

// The trace file "DEBUG_Path.txt" beside the program. Every entry is three
// lines: the tag, "Val->" and the value, and 13 hyphens; lines end in CRLF
// as in the classic trace file.
inline constexpr std::string_view kTraceOpen = "Open->";
inline constexpr std::string_view kTraceExcept = "Except->";
inline constexpr std::string_view kTraceError = "ERR->";
inline constexpr std::string_view kTraceOk = "OK->";
inline constexpr std::string_view kTraceLoad = "LOAD->";
inline constexpr std::string_view kTraceExists = "Exists->";
inline constexpr std::string_view kTraceNotExists = "No Exists->";

// The three lines of one entry.
std::string formatTraceEntry(std::string_view tag, std::string_view value);

// Appends one entry to the file, creating it when missing; every error is
// ignored. Entries from several threads do not interleave.
void appendTraceEntry(const std::string& logPath, std::string_view tag, std::string_view value);

// Chooses the process-wide trace file; until then it is TraceLogFilePath()
// (the program's folder + "DEBUG_Path.txt").
void setTraceLogPath(std::string logPath);
std::string traceLogPath();

// Appends one entry to the process-wide trace file.
void TraceLog(std::string_view tag, std::string_view value);

} // namespace kvx::shell
