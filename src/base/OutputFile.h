#pragma once

#include "base/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace kvx::base {

// What an output file does to a file that already exists at its path.
enum class ExistingFile {
    Replace,  // the old file is replaced whole (a symbolic link is written through to its target)
    Keep,     // the old file is kept and the output refused, also when it appears while writing
};

// The one writer of output files. Bytes are buffered into a file created
// under a fresh random name in the final file's folder (never a name that
// exists, never through a link); commit syncs it and moves it into place
// whole: renamed over the old file, or linked where nothing exists yet. An
// uncommitted writer and a failed commit remove the temporary file and leave
// the path as it was. Errors read "cannot write PATH: reason". Sizes are in bytes.
class OutputFile {
public:
    explicit OutputFile(std::string path, ExistingFile existing = ExistingFile::Replace);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file. Keep refuses an existing path ("PATH
    // exists and is kept"); Replace makes none of writeFileReplacing's
    // refusals itself (checkOutputFile does), only what the system refuses.
    Result<void> open();
    // Buffered; the first failure sticks and is reported by commit.
    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view bytes);
    // Writes out, syncs and moves the file into place. A replaced file's
    // permission bits are kept (its owner too where the system allows).
    Result<void> commit();
    // Removes the temporary file; the path keeps what it had.
    void discard();

    const std::string& path() const { return m_path; }

private:
    bool flush();
    void fail(int errorNumber);
    Error writeError(int errorNumber) const;

    std::string m_path;    // as the caller named it, for messages
    std::string m_target;  // the file replaced: the path, or the target of a link at the path
    ExistingFile m_existing;
    std::string m_temporary;
    std::string m_buffer;
    int m_descriptor = -1;
    std::uint64_t m_written = 0;  // bytes handed to the system so far
    int m_failure = 0;            // the system's error number of the first failure
    bool m_replacing = false;     // a file exists at the target and gives its permissions
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

// The file a write of path replaces: the target of a symbolic link at path
// (the link stays), else path itself.
std::string writeTargetOf(const std::string& path);

// Creates path as a new, empty file for writing (O_CREAT | O_EXCL |
// O_NOFOLLOW): anything at path, a symbolic link included, makes it fail
// with EEXIST. The descriptor, or -1 with errno set.
int createNewFile(const std::string& path);

// A fresh random name for a temporary file beside target, in its folder:
// target + ".~" + 8 random hexadecimal digits. Not created; see createNewFile.
std::string temporaryNameBeside(const std::string& target);

// Creates an empty file under a fresh random name beside path, for a library
// that writes a file by its name; the caller moves it into place
// (publishWithoutReplacing) or removes it. Gives the temporary path.
Result<std::string> createTemporaryBeside(const std::string& path);

// Moves a complete file from temporaryPath to finalPath without replacing a
// file there: the final path appears at once, complete, or not at all. The
// temporary file is removed in every case. An error says why ("PATH exists
// and is kept", or "cannot write PATH: reason").
Result<void> publishWithoutReplacing(const std::string& temporaryPath, const std::string& finalPath);

} // namespace kvx::base
