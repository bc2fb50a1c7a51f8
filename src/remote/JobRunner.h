#pragma once

#include "remote/CommandHandler.h"
#include "remote/RemoteHost.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace kvx::remote {

// The waits of a PDF job through a print queue.
struct JobTimings {
    // Between the checks for the driver's output file (the remote job timer).
    std::chrono::milliseconds pollInterval{1000};
    // Checks after the first one before the job gives up.
    int maxRetries = 10;
    // From finding the output file complete to copying it.
    std::chrono::milliseconds settle{2000};
};

// The jobs one connection has started: its last "PDF" job. A new "PDF" on
// the same connection replaces the paths of the one before and starts again
// from the beginning; jobs of other connections are not touched.
class ConnectionJobs {
public:
    ConnectionJobs() : m_pdfGeneration(std::make_shared<std::atomic<std::uint64_t>>(0)) {}
    std::shared_ptr<std::atomic<std::uint64_t>> pdfGeneration() const { return m_pdfGeneration; }

private:
    std::shared_ptr<std::atomic<std::uint64_t>> m_pdfGeneration;
};

// Runs the jobs of every connection one at a time on the thread that calls
// run(), in the order they came, with the timed steps of the print-queue
// path interleaved. A direct PDF job is laid out there and then written to
// its file by one of pdfWriters writer threads, so several PDF files are
// written at once while the next job is laid out; each job writes its own
// temporary file, published under its own output path. Print-queue jobs take
// the driver's one output file in turn, so two of them never mix their
// files. The test file of a "KVX" or "PDF" job is read ahead by the writers
// (reading ahead comes before writing) when the host offers it, so that the
// job thread finds it read. Jobs outlive the connection that started them.
class JobRunner {
public:
    // pdfWriters 0: one per processor core, at most kMaxPdfWriters.
    explicit JobRunner(RemoteHost& host, JobTimings timings = {}, std::size_t maxWaitingJobs = 256,
                       std::size_t pdfWriters = 0);
    static constexpr std::size_t kMaxPdfWriters = 16;
    std::size_t pdfWriters() const { return m_pdfWriters; }
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Queues a job; waits (on the caller's thread only) while maxWaitingJobs
    // jobs are waiting to start. Does nothing once stop() was called.
    void submit(JobRequest job, const ConnectionJobs& connection);

    // Runs jobs until stop(), with the PDF writers on threads of their own;
    // returns once the writers have finished the file each was writing
    // (PDF files laid out but not yet begun are dropped at a stop).
    void run();
    void stop();
    // Waits until no job waits or runs, at most the timeout; true when idle.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;
    struct PdfRun;

    void schedule(std::chrono::milliseconds delay, std::function<void()> work);
    void runKvx(const KvxJob& job);
    void runPdfStart(const std::shared_ptr<PdfRun>& run);
    void runDirectPdf(const std::shared_ptr<PdfRun>& run);
    void runPdfCheck(const std::shared_ptr<PdfRun>& run);
    void runPdfCopy(const std::shared_ptr<PdfRun>& run);
    void releaseDriver();
    void writePdfs();
    void fail(std::string_view what);

    RemoteHost& m_host;
    const JobTimings m_timings;
    const std::size_t m_maxWaitingJobs;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Steps by due time, then by arrival.
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> m_steps;
    std::uint64_t m_sequence = 0;
    std::size_t m_waitingJobs = 0;
    bool m_running = false;
    bool m_stopping = false;

    // Tests to read ahead of their jobs; the writers take these first.
    std::deque<std::function<void()>> m_readAheads;
    // Laid-out PDF files waiting for a writer, and the writers busy now.
    struct PdfWrite {
        PdfJob job;
        std::string temporaryPath;
        RemoteHost::PdfWriting writing;
    };
    const std::size_t m_pdfWriters;
    std::deque<PdfWrite> m_pdfWrites;
    std::size_t m_busyWriters = 0;

    // The print-queue job that owns the driver's output file (0 = none) and
    // the starts of those waiting for it; touched only on the job thread.
    std::uint64_t m_driverOwner = 0;
    std::deque<std::shared_ptr<PdfRun>> m_driverWaiting;
    std::uint64_t m_nextPdfRun = 1;
};

} // namespace kvx::remote
