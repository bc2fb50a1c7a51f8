#include "app/DesktopServer.h"

#include "app/DocumentWindow.h"
#include "app/MainWindow.h"

#include "render/QtSheetOutput.h"
#include "render/RenderSetup.h"
#include "server/RemoteService.h"
#include "shell/TraceLog.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>

namespace kvx::app {

// The remote host of the desktop program. What the connection threads ask
// (the projects folder, files, the printing settings) is answered on their
// own thread from what was copied at start; every document call is queued
// to the user-interface thread and waited for on the job thread. Once the
// server stops, waiting calls are given up and queued ones do nothing.
class UiThreadHost : public remote::RemoteHost {
public:
    UiThreadHost(MainWindow& window, server::RemoteJobsHost& jobsHost)
        : m_window(window), m_jobsHost(jobsHost), m_gate(std::make_shared<Gate>()) {}

    // Gives up every call waiting for the user-interface thread.
    void close() {
        {
            std::lock_guard lock(m_gate->mutex);
            m_gate->closed = true;
        }
        m_gate->changed.notify_all();
    }

    std::string projectsFolder() override { return m_jobsHost.projectsFolder(); }
    std::vector<std::string> listProjects() override { return m_jobsHost.listProjects(); }
    bool fileExists(const std::string& path) override { return m_jobsHost.fileExists(path); }
    std::string remotePrinter() override { return m_jobsHost.remotePrinter(); }
    std::string remoteOutputFile() override { return m_jobsHost.remoteOutputFile(); }
    bool isDirectPdfPrinter(const std::string& name) override { return m_jobsHost.isDirectPdfPrinter(name); }
    void trace(std::string_view tag, std::string_view value) override { m_jobsHost.trace(tag, value); }

    base::Result<void> buildDocument(const std::string& testPath, const std::string& projectPath,
                                     const std::string& documentPath) override {
        return onUiThread([this, testPath, projectPath, documentPath] { return m_jobsHost.buildDocument(testPath, projectPath, documentPath); });
    }
    base::Result<void> writePdf(const std::string& testPath, const std::string& projectPath,
                                const std::string& pdfPath) override {
        return onUiThread([this, testPath, projectPath, pdfPath] { return m_jobsHost.writePdf(testPath, projectPath, pdfPath); });
    }
    // The layout on the user-interface thread, the writing on a PDF writer.
    base::Result<PdfWriting> preparePdf(const std::string& testPath, const std::string& projectPath,
                                        const std::string& pdfPath) override {
        auto prepared = std::make_shared<PdfWriting>();
        base::Result<void> laidOut = onUiThread([this, prepared, testPath, projectPath, pdfPath]() -> base::Result<void> {
            base::Result<PdfWriting> writing = m_jobsHost.preparePdf(testPath, projectPath, pdfPath);
            if (!writing)
                return writing.error();
            *prepared = std::move(*writing);
            return {};
        });
        if (!laidOut)
            return laidOut.error();
        return std::move(*prepared);
    }
    // A PDF job through a print queue, as the desktop shows it: the main
    // window comes to the front and stays on top, the test opens in a
    // visible document window, and after kPrintQueueShowMs (a timer; the
    // user-interface thread goes on serving events) every page is printed
    // to the queue; then the window closes when CloseDocument is set and
    // the main window stops staying on top. The pages printed are laid out
    // afresh for the queue's printer, so the window's own layout is never
    // changed under it.
    base::Result<void> printToQueue(const std::string& testPath, const std::string& projectPath,
                                    const std::string& printerName, const std::string& jobTitle) override {
        return onUiThreadLater([this, testPath, projectPath, printerName, jobTitle](Finish finish) {
            MainWindow* window = &m_window;
            window->bringToFront();
            setStaysOnTop(*window, true);
            QPointer<DocumentWindow> shown;
            if (window->OpenTests({testPath}, projectPath) && !window->documentWindows().empty())
                shown = window->documentWindows().back();
            // The timer lives as long as the main window. The server stops on
            // this same thread and gives up the job first, so this host is
            // used only while the job has not been given up.
            // A precise timer: a coarse one may end the two seconds early.
            QTimer::singleShot(kPrintQueueShowMs, Qt::PreciseTimer, window,
                               [this, window, testPath, projectPath, printerName, jobTitle, shown, finish] {
                base::Result<void> printed = base::Error{"the server is stopping", 0};
                if (!finish.givenUp())
                    printed = m_jobsHost.printToQueue(testPath, projectPath, printerName, jobTitle);
                if (shown && window->application().settings().CloseDocument) {
                    // Closed as "&Chiudi" closes it: the frame deletes itself.
                    if (QWidget* frame = shown->parentWidget())
                        frame->close();
                }
                setStaysOnTop(*window, false);
                finish(std::move(printed));
            });
        });
    }
    base::Result<void> openTest(const std::string& testPath) override {
        return onUiThread([this, testPath]() -> base::Result<void> {
            m_window.bringToFront();
            const bool opened = m_jobsHost.fileExists(testPath) && m_window.OpenTests({testPath}, {});
            m_window.bringToFront();
            if (!opened)
                return base::Error{"the test is not opened", 0};
            return {};
        });
    }
    base::Result<void> printTest(const std::string& testPath, const std::string& projectPath) override {
        return onUiThread([this, testPath, projectPath] { return m_window.printTestRemotely(testPath, projectPath); });
    }

private:
    static constexpr int kPrintQueueShowMs = 2000;

    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
    };
    struct Call {
        bool done = false;
        base::Result<void> result;
    };
    // Hands the result of work begun on the user-interface thread to the
    // job thread waiting for it; callable once, from that thread.
    class Finish {
    public:
        Finish(std::shared_ptr<Gate> gate, std::shared_ptr<Call> call) : m_gate(std::move(gate)), m_call(std::move(call)) {}
        void operator()(base::Result<void> result) const {
            {
                std::lock_guard lock(m_gate->mutex);
                m_call->result = std::move(result);
                m_call->done = true;
            }
            m_gate->changed.notify_all();
        }
        // True once the server stops: the waiting job has given up.
        bool givenUp() const {
            std::lock_guard lock(m_gate->mutex);
            return m_gate->closed;
        }

    private:
        std::shared_ptr<Gate> m_gate;
        std::shared_ptr<Call> m_call;
    };

    static void setStaysOnTop(MainWindow& window, bool on) {
        if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
            return;
        // Changing a window flag hides the window; it is shown again as it was.
        const bool visible = window.isVisible();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible)
            window.show();
    }

    // Starts work on the user-interface thread and waits until it calls its
    // Finish (from a timer, say) or the server stops. Called on the job
    // thread only.
    base::Result<void> onUiThreadLater(std::function<void(Finish)> work) {
        std::shared_ptr<Gate> gate = m_gate;
        auto call = std::make_shared<Call>();
        {
            std::lock_guard lock(gate->mutex);
            if (gate->closed)
                return base::Error{"the server is stopping", 0};
        }
        QMetaObject::invokeMethod(
            &m_window,
            [gate, call, work]() {
                {
                    std::lock_guard lock(gate->mutex);
                    if (gate->closed)
                        return;
                }
                work(Finish(gate, call));
            },
            Qt::QueuedConnection);
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return call->done || gate->closed; });
        if (!call->done)
            return base::Error{"the server is stopping", 0};
        return std::move(call->result);
    }

    // Runs work on the user-interface thread and waits for its result; an
    // error when the server stops first. Called on the job thread only. The
    // work holds copies of the job's arguments and refers to this host,
    // which lives until the job thread has returned; it starts only while the
    // gate is open, and the gate closes on the user-interface thread. A stop
    // from inside the work (a nested dialog) gives up the wait rather than
    // waiting for itself.
    base::Result<void> onUiThread(std::function<base::Result<void>()> work) {
        return onUiThreadLater([work = std::move(work)](const Finish& finish) { finish(work()); });
    }

    MainWindow& m_window;
    server::RemoteJobsHost& m_jobsHost;
    std::shared_ptr<Gate> m_gate;
};

DesktopServer::DesktopServer(MainWindow& window) : m_window(window) {}

DesktopServer::~DesktopServer() { stop(); }

base::Result<void> DesktopServer::start(std::uint16_t port) {
    stop();
    // The desktop program's application object is the drawing system's.
    render::QtSheetOutput& output = render::sharedSheetOutput();
    output.start();
    UiThreadHost* host = nullptr;
    auto service = std::make_unique<server::RemoteService>(
        m_window.application(), output, render::sharedTextMetrics(), std::cerr, "kvxreader: ", 0,
        [this, &host](server::RemoteJobsHost& jobsHost) {
            auto made = std::make_unique<UiThreadHost>(m_window, jobsHost);
            host = made.get();
            return made;
        });
    remote::ServerOptions options;
    options.port = port;
    if (base::Result<void> started = service->start(options); !started) {
        service->host().trace(shell::kTraceError, "Server is not actived! (" + started.error().message + ")");
        return started;
    }
    m_host = host;
    m_service = std::move(service);
    m_jobThread = std::thread([jobs = &m_service->jobs()] { jobs->run(); });
    return {};
}

void DesktopServer::stop() {
    if (!m_service)
        return;
    // The runner first (connections waiting to hand it a job then end), then
    // the call the job thread may be waiting for, then the sockets.
    m_service->jobs().stop();
    m_host->close();
    m_service->stop();
    if (m_jobThread.joinable())
        m_jobThread.join();
    m_service.reset();
    m_host = nullptr;
}

std::uint16_t DesktopServer::port() const { return m_service ? m_service->port() : 0; }

} // namespace kvx::app
