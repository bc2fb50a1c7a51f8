#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::tools {

// Writes a file in pieces under a temporary name in the target's folder and
// renames it over the target only when Commit succeeds, so that a failure
// (no room, no rights) leaves no partial file and the previous file as it
// was. An uncommitted writer removes its temporary file.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(std::string targetPath);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    // False when the temporary file could not be created; Error() says why.
    bool Open();
    // Buffered; the first failure sticks and is reported by Commit.
    void Write(std::string_view bytes);
    // Takes the permission bits of an existing file (a test written over itself keeps them).
    void CopyPermissionsFrom(const std::string& path);
    // Flushes, syncs and renames into place; false (temporary removed) on any failure.
    bool Commit();
    // The reason of the first failure, from the system's error text.
    const std::string& Error() const { return m_error; }

private:
    bool flush();
    void fail(const std::string& what);
    void discard();

    std::string m_target;
    std::string m_temporary;
    std::string m_buffer;
    std::string m_error;
    int m_descriptor = -1;
    std::uint64_t m_written = 0;  // bytes handed to the system so far
    bool m_failed = false;
};

} // namespace kvx::tools
