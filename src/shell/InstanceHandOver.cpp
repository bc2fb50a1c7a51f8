/*
 * Finds the per-user socket through which a second start reaches the running instance, reads the
 * setting that allows several instances, and frames the command line sent over that socket.
 * encodeHandOver writes a four-byte little-endian length and then the text. HandOverReader::append
 * takes the arriving bytes in chunks of any size: it fills the header first, then the text, and
 * stops at Complete or TooLong. The reader's state lasts across calls, so one reader serves one
 * hand-over.
 */
#include "shell/InstanceHandOver.h"

#include "base/NumberText.h"
#include "shell/InstallLayout.h"
#include "shell/PathMemory.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kvx::shell {

std::string instanceSocketPath() {
    std::string folder;
    // Only absolute values are taken; an empty or relative value falls through to TMPDIR, then to
    // "/tmp".
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        folder = runtime;
    else if (const char* temporary = std::getenv("TMPDIR"); temporary != nullptr && temporary[0] == '/')
        folder = temporary;
    else
        folder = "/tmp";
    // Trailing slashes go, so "/tmp//" becomes "/tmp"; the size check keeps a lone "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/KvxReader-" + std::to_string(static_cast<unsigned long>(getuid())) + ".socket";
}

bool multipleInstancesAllowed(const std::string& iniPath) {
    std::ifstream file(iniPath, std::ios::binary);
    if (!file)
        return false;
    std::string content;
    // An initialisation file of a few lines; more than 64 KiB is not one.
    content.resize(64 * 1024);
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    // gcount is the number of bytes actually read, so a short file shrinks the buffer to its real
    // length; a larger file is judged by its first 64 KiB.
    content.resize(static_cast<std::size_t>(file.gcount()));
    const std::optional<std::string> value = findIniValue(content, "Options", "MultipleInstance");
    std::int32_t number = 0;
    // A missing key or a value such as "abc" gives false; "2" gives true.
    return value && base::parseInteger(*value, number) && number != 0;
}

bool multipleInstancesAllowed() { return multipleInstancesAllowed(ProgramFolder() + "sig_gen.ini"); }

std::vector<std::uint8_t> encodeHandOver(std::string_view commandLine) {
    std::vector<std::uint8_t> bytes;
    const auto length = static_cast<std::uint32_t>(commandLine.size());
    // Little-endian: a length of 300 is written as 0x2C 0x01 0x00 0x00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    bytes.insert(bytes.end(), commandLine.begin(), commandLine.end());
    return bytes;
}

HandOverReader::State HandOverReader::append(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    // Once the state leaves Waiting, any further bytes in this chunk are left unread, and later
    // calls return the final state unchanged.
    while (m_state == State::Waiting && at < size) {
        if (!m_length) {
            m_header.push_back(data[at++]);
            if (m_header.size() == 4) {
                m_length = static_cast<std::uint32_t>(m_header[0]) | static_cast<std::uint32_t>(m_header[1]) << 8 |
                           static_cast<std::uint32_t>(m_header[2]) << 16 |
                           static_cast<std::uint32_t>(m_header[3]) << 24;
                // The length is checked before any text is kept, so an oversized hand-over is
                // never buffered.
                if (*m_length > kMaxHandOverBytes)
                    m_state = State::TooLong;
                else if (*m_length == 0)
                    m_state = State::Complete;
            }
            continue;
        }
        const std::size_t wanted = *m_length - m_text.size();
        // Only the bytes still missing are taken, so a chunk that ends mid-text continues on the
        // next call.
        const std::size_t taken = std::min(wanted, size - at);
        m_text.append(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
        if (m_text.size() == *m_length)
            m_state = State::Complete;
    }
    return m_state;
}

} // namespace kvx::shell
