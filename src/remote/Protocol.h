#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::remote {

// The framing of the remote command protocol: fields are separated by STX, a
// request ends with ETX, and every reply text ends with ETX followed by CR LF.
// Texts are single-byte characters passed through unchanged.
inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr std::string_view kReplyEnd = "\r\n";

// The most characters a request may carry before its ETX; a longer one ends
// the connection.
inline constexpr std::size_t kMaxMessageLength = 32000;
// The command keyword is cut to this many characters before it is looked up.
inline constexpr std::size_t kMaxCommandLength = 255;
// How long one read waits for a whole request before it is handled as empty.
inline constexpr int kReadTimeoutMs = 200;

// The command keywords at their command numbers.
enum class Command { CFG = 0, PDF = 1, KVX = 2, OPN = 3, PRN = 4 };
inline constexpr std::array<std::string_view, 5> CommandKeywords = {"CFG", "PDF", "KVX", "OPN", "PRN"};

// The command a keyword names, letter case ignored; nothing for any other text.
std::optional<Command> lookUpCommand(std::string_view keyword);

// The replies, each ending in ETX CR LF.
std::string acceptedReply(Command command);       // "PDF" STX "1" ETX, "KVX" STX "1" ETX
std::string unknownCommandReply();                 // "ERR" STX "1" ETX
std::string missingTestReply();                    // "ERR" STX "2" STX ETX
std::string missingProjectReply();                 // "ERR" STX "3" STX ETX
std::string invalidOutputNameReply();              // "ERR" STX "4" STX ETX
// "CFG" STX folder STX, each project name followed by STX, then ETX.
std::string projectListReply(std::string_view folder, const std::vector<std::string>& projectNames);

// The file-name rule of output paths: every character passes; the first may
// not be a control character, a blank, '"', '*', '.', '/', ':', '<', '>',
// '?', '\', '|' or one of the bytes 0x80 0x81 0x8D 0x8E 0x8F 0x90 0x9D 0x9E;
// a later one the same except that blanks and full stops pass. A NUL byte
// fails anywhere: the system's paths end at it, so the file named would not
// be the file checked. An empty name passes.
bool isValidFileName(std::string_view name);

// The document a "KVX" request writes: the test path with the extension of
// its file name replaced by ".KVX", or "." and "KVX" appended when the file
// name has no ".". A "." in a folder name is not an extension.
std::string documentPathForTest(std::string_view testPath);

} // namespace kvx::remote
