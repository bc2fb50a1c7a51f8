/*
 * Builds the byte forms of the protocol's replies, maps keywords to commands, checks output file
 * names and derives the "KVX" document path. Every reply goes through reply(), which adds the
 * shared ending.
 */
#include "remote/Protocol.h"

#include "base/AsciiText.h"
#include "base/FileNames.h"

namespace kvx::remote {

namespace {

// ETX followed by CR LF ends every reply.
std::string reply(std::string_view text) {
    std::string bytes(text);
    bytes += kEtx;
    bytes += kReplyEnd;
    return bytes;
}

// These are the byte values that the isValidFileName rule refuses at any position.
bool isReservedHighByte(unsigned char c) {
    switch (c) {
    case 0x80: case 0x81: case 0x8D: case 0x8E: case 0x8F: case 0x90: case 0x9D: case 0x9E:
        return true;
    default:
        return false;
    }
}

bool isForbiddenAnywhere(unsigned char c) {
    switch (c) {
    case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        return true;
    default:
        return isReservedHighByte(c);
    }
}

} // namespace

// The index in CommandKeywords becomes the command, since the enum's values equal the indices.
std::optional<Command> lookUpCommand(std::string_view keyword) {
    for (std::size_t i = 0; i < CommandKeywords.size(); ++i) {
        if (base::equalsIgnoringCase(keyword, CommandKeywords[i]))
            return static_cast<Command>(i);
    }
    return std::nullopt;
}

// acceptedReply(Command::PDF) gives "PDF" STX "1" ETX CR LF.
std::string acceptedReply(Command command) {
    std::string text(CommandKeywords[static_cast<std::size_t>(command)]);
    text += kStx;
    text += '1';
    return reply(text);
}

std::string unknownCommandReply() {
    return reply(std::string("ERR") + kStx + "1");
}

std::string missingTestReply() {
    return reply(std::string("ERR") + kStx + "2" + kStx);
}

std::string missingProjectReply() {
    return reply(std::string("ERR") + kStx + "3" + kStx);
}

std::string invalidOutputNameReply() {
    return reply(std::string("ERR") + kStx + "4" + kStx);
}

// Each name is followed by its own STX, so an empty list gives "CFG" STX folder STX ETX CR LF.
std::string projectListReply(std::string_view folder, const std::vector<std::string>& projectNames) {
    std::string text = std::string("CFG") + kStx;
    text += folder;
    text += kStx;
    for (const std::string& name : projectNames) {
        text += name;
        text += kStx;
    }
    return reply(text);
}

bool isValidFileName(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The first character is stricter and also refuses a blank and '.'. So ".pdf" fails, while
        // "a b.pdf" passes. NUL, at 0, falls under c <= 0x1F. An empty name never enters the loop
        // and passes.
        if (i == 0) {
            if (c <= 0x1F || c == ' ' || c == '.' || isForbiddenAnywhere(c))
                return false;
        } else if (c <= 0x1F || isForbiddenAnywhere(c)) {
            return false;
        }
    }
    return true;
}

std::string documentPathForTest(std::string_view testPath) { return base::withExtension(testPath, ".KVX"); }

} // namespace kvx::remote
