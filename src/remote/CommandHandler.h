#pragma once

#include "remote/RemoteHost.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kvx::remote {

// The jobs a request starts; they run after the reply has gone out.
struct KvxJob {
    std::string testPath;
    std::string projectPath;
    std::string documentPath;
};
struct PdfJob {
    std::string testPath;     // PdfTestPath
    std::string outputPath;   // PdfOutputPath
    std::string projectPath;  // PdfProjectPath
};
struct OpenJob {
    std::string testPath;
};
struct PrintJob {
    std::string testPath;     // PrnTestPath
    std::string projectPath;  // PrnProjectPath
};
using JobRequest = std::variant<KvxJob, PdfJob, OpenJob, PrintJob>;

// What handling one request gives: the reply bytes to send (empty for "OPN"
// and "PRN") and the job to start once they are sent.
struct HandledMessage {
    std::string reply;
    std::optional<JobRequest> job;
};

// Turns one request text (the bytes before its ETX; empty after a read that
// timed out) into its reply and job. Keeps no state between requests, so
// one handler serves every connection at once.
class CommandHandler {
public:
    explicit CommandHandler(RemoteHost& host) : m_host(host) {}

    HandledMessage handleMessage(std::string_view text);

private:
    bool exists(const std::string& path);

    RemoteHost& m_host;
};

} // namespace kvx::remote
