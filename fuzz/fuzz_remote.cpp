// Feeds arbitrary bytes to one connection's request reader and the command
// handler, cut into pieces as a network would deliver them, with a host
// whose files are a fixed set. Every reply must be framed; the reader must
// hold no more than one over-long request's worth of bytes.
#include "remote/CommandHandler.h"
#include "remote/MessageReader.h"
#include "remote/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FixedHost : public kvx::remote::RemoteHost {
public:
    std::string projectsFolder() override { return "/k/Configurazioni/"; }
    std::vector<std::string> listProjects() override { return {"a.CPF", "b\x02.CPF"}; }
    bool fileExists(const std::string& path) override { return path == "t" || path == "p"; }
    std::string remotePrinter() override { return {}; }
    std::string remoteOutputFile() override { return {}; }
    bool isDirectPdfPrinter(const std::string&) override { return true; }
    kvx::base::Result<void> buildDocument(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    kvx::base::Result<void> writePdf(const std::string&, const std::string&, const std::string&) override { return {}; }
    kvx::base::Result<void> printToQueue(const std::string&, const std::string&, const std::string&,
                                         const std::string&) override {
        return {};
    }
    kvx::base::Result<void> openTest(const std::string&) override { return {}; }
    kvx::base::Result<void> printTest(const std::string&, const std::string&) override { return {}; }
    void trace(std::string_view, std::string_view) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FixedHost host;
    kvx::remote::CommandHandler handler(host);
    kvx::remote::MessageReader reader;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte chooses the piece size.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 97;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.append(bytes.substr(at, piece));
        while (auto message = reader.takeMessage()) {
            const kvx::remote::HandledMessage handled = handler.handleMessage(*message);
            if (!handled.reply.empty() && handled.reply.compare(handled.reply.size() - 3, 3, "\x03\r\n") != 0)
                std::abort();
        }
        if (reader.overLong())
            return 0;   // the server closes such a connection
        if (reader.bufferedBytes() > kvx::remote::kMaxMessageLength + piece)
            std::abort();
    }
    handler.handleMessage({});
    return 0;
}
