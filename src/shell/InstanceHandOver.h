#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// The hand-over of a second start's command line to the running instance,
// over a per-user local socket: a 32-bit little-endian length, then that
// many bytes of command line.

// The longest command line a first instance takes; a longer one is refused
// whole (the instance still comes to the front), so that no cut path is
// ever opened.
inline constexpr std::size_t kMaxHandOverBytes = 32 * 1024;

// The socket's path: the user's runtime folder ($XDG_RUNTIME_DIR when
// absolute, else the temporary folder) + "/KvxReader-" + the user id +
// ".socket". Fixed whatever the program file is called.
std::string instanceSocketPath();

// "MultipleInstance" in section "Options" of "sig_gen.ini" beside the
// program: an integer, non-zero allowing several instances; false when the
// file or key is missing or not an integer.
bool multipleInstancesAllowed(const std::string& iniPath);
// The same with ProgramFolder() + "sig_gen.ini".
bool multipleInstancesAllowed();

std::vector<std::uint8_t> encodeHandOver(std::string_view commandLine);

// Collects the bytes of one hand-over as they arrive.
class HandOverReader {
public:
    enum class State { Waiting, Complete, TooLong };
    State append(const std::uint8_t* data, std::size_t size);
    State state() const { return m_state; }
    // The command line, once complete.
    const std::string& commandLine() const { return m_text; }

private:
    State m_state = State::Waiting;
    std::vector<std::uint8_t> m_header;
    std::optional<std::uint32_t> m_length;
    std::string m_text;
};

} // namespace kvx::shell
