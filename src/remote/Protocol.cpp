#include "remote/Protocol.h"

namespace kvx::remote {

namespace {

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string reply(std::string_view text) {
    std::string bytes(text);
    bytes += kEtx;
    bytes += kReplyEnd;
    return bytes;
}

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

std::optional<Command> lookUpCommand(std::string_view keyword) {
    for (std::size_t i = 0; i < CommandKeywords.size(); ++i) {
        const std::string_view candidate = CommandKeywords[i];
        if (keyword.size() != candidate.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < keyword.size() && same; ++k)
            same = upperAscii(keyword[k]) == candidate[k];
        if (same)
            return static_cast<Command>(i);
    }
    return std::nullopt;
}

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
        if (i == 0) {
            if (c <= 0x1F || c == ' ' || c == '.' || isForbiddenAnywhere(c))
                return false;
        } else if (c <= 0x1F || isForbiddenAnywhere(c)) {
            return false;
        }
    }
    return true;
}

std::string_view fileNameOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string documentPathForTest(std::string_view testPath) {
    const std::string_view name = fileNameOfPath(testPath);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(testPath) + ".KVX";
    const std::size_t folderLength = testPath.size() - name.size();
    return std::string(testPath.substr(0, folderLength + dot)) + ".KVX";
}

} // namespace kvx::remote
