/*
 * Runs accepted remote jobs. submit() wraps each job as a step in m_steps, a multimap ordered by
 * due time and then by arrival. run() takes due steps one at a time on its own thread, while
 * writePdfs() threads first read test files ahead and then write laid-out PDF files. A print-queue
 * PDF goes from runPdfStart to repeated runPdfCheck steps, then to runPdfCopy, and releaseDriver
 * hands the driver's single output file to the next waiting start. A direct PDF goes from
 * runDirectPdf to a PdfWrite that a writer fills and publishes. All shared queues and counters sit
 * under m_mutex, and every change wakes all waiters through the one m_changed.
 */
#include "remote/JobRunner.h"

#include "remote/OutputFiles.h"
#include "remote/Protocol.h"

#include "base/FileNames.h"
#include "base/OutputFile.h"
#include "shell/TraceLog.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <unistd.h>

namespace kvx::remote {

// Shared through shared_ptr by every scheduled step of one PDF job, so the retry count and the
// driver output path carry from one step to the next; id is nonzero only once the run has taken
// the driver.
struct JobRunner::PdfRun {
    PdfJob job;
    std::shared_ptr<std::atomic<std::uint64_t>> generationOfConnection;
    std::uint64_t generation = 0;
    std::uint64_t id = 0;
    std::string driverOutput;
    int retries = 0;

    // A later "PDF" of the same connection replaced this job.
    bool superseded() const { return generationOfConnection->load() != generation; }
};

namespace {

// The job title that makes a file-writing queue name its output after the
// output file: the file name without its extension.
std::string jobTitleFor(const std::string& outputFile) {
    // A file name of "report.pdf" gives the title "report".
    const std::string_view name = base::fileNameOf(outputFile);
    const std::string_view extension = base::extensionOf(name);
    // A name that is all extension (".pdf") stays whole.
    return std::string(extension.size() < name.size() ? base::withoutExtension(name) : name);
}

// A request of 0 takes the core count; when that is unknown (0), it is clamped to 1. On 32 cores
// the result is 16, the kMaxPdfWriters cap.
std::size_t writerCount(std::size_t asked) {
    if (asked == 0)
        asked = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(asked, 1, JobRunner::kMaxPdfWriters);
}

} // namespace

// A limit of 0 is raised to 1 so that submit's wait can ever pass.
JobRunner::JobRunner(RemoteHost& host, JobTimings timings, std::size_t maxWaitingJobs, std::size_t pdfWriters)
    : m_host(host), m_timings(timings), m_maxWaitingJobs(maxWaitingJobs == 0 ? 1 : maxWaitingJobs),
      m_pdfWriters(writerCount(pdfWriters)) {}

// The job's work is built before the lock is taken; only queueing happens under it.
void JobRunner::submit(JobRequest job, const ConnectionJobs& connection) {
    std::function<void()> work;
    std::string testRead;
    if (auto* kvx = std::get_if<KvxJob>(&job)) {
        testRead = kvx->testPath;
        work = [this, job = *kvx] { runKvx(job); };
    } else if (auto* pdf = std::get_if<PdfJob>(&job)) {
        testRead = pdf->testPath;
        auto run = std::make_shared<PdfRun>();
        run->job = *pdf;
        run->generationOfConnection = connection.pdfGeneration();
        // fetch_add returns the old value, so the first PDF on a connection gets generation 1. A
        // second PDF moves the counter to 2, and from then on the first run's superseded() is true
        // at its next step.
        run->generation = run->generationOfConnection->fetch_add(1) + 1;
        work = [this, run] { runPdfStart(run); };
    } else if (auto* open = std::get_if<OpenJob>(&job)) {
        work = [this, job = *open] {
            if (base::Result<void> done = m_host.openTest(job.testPath); !done)
                fail("OPN " + job.testPath + ": " + done.error().message);
        };
    } else if (auto* print = std::get_if<PrintJob>(&job)) {
        work = [this, job = *print] {
            if (base::Result<void> done = m_host.printTest(job.testPath, job.projectPath); !done)
                fail("PRN " + job.testPath + ": " + done.error().message);
        };
    }
    // Asked before the runner's lock: the host looks at the file, which may
    // lie on a slow network folder.
    std::function<void()> ahead = testRead.empty() ? std::function<void()>() : m_host.readAhead(testRead);
    std::unique_lock lock(m_mutex);
    // Backpressure: m_waitingJobs counts submitted jobs that have not started yet. Steps added by
    // schedule() do not count.
    m_changed.wait(lock, [this] { return m_stopping || m_waitingJobs < m_maxWaitingJobs; });
    if (m_stopping)
        return;
    ++m_waitingJobs;
    // The read-ahead is queued only once the job is admitted, so a submit that ends at a stop
    // leaves no read-ahead behind.
    if (ahead)
        m_readAheads.push_back(std::move(ahead));
    // The (time, sequence) key keeps jobs submitted at the same instant in arrival order.
    m_steps.emplace(std::make_pair(Clock::now(), m_sequence++), [this, work = std::move(work)] {
        {
            std::lock_guard started(m_mutex);
            // The job leaves the waiting count as it starts, and the notify lets a blocked submit
            // go on.
            --m_waitingJobs;
        }
        m_changed.notify_all();
        work();
    });
    m_changed.notify_all();
}

// A delayed step, used for polls and hand-overs; it neither counts toward the waiting limit nor
// checks m_stopping.
void JobRunner::schedule(std::chrono::milliseconds delay, std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_steps.emplace(std::make_pair(Clock::now() + delay, m_sequence++), std::move(work));
    }
    m_changed.notify_all();
}

// The writers are started here and joined before run returns, so they never outlive a run call.
void JobRunner::run() {
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < m_pdfWriters; ++i)
        writers.emplace_back([this] { writePdfs(); });
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_steps.empty()) {
            m_changed.wait(lock);
            continue;
        }
        // This is the earliest due time. After wait_until the loop checks again, because an
        // earlier step or a stop may have arrived meanwhile.
        const auto due = m_steps.begin()->first.first;
        if (Clock::now() < due) {
            m_changed.wait_until(lock, due);
            continue;
        }
        std::function<void()> work = std::move(m_steps.begin()->second);
        m_steps.erase(m_steps.begin());
        // Marks a step as running outside the lock, so waitUntilIdle does not report idle while
        // the job is still at work.
        m_running = true;
        lock.unlock();
        // A throwing step is traced and the loop goes on with the next one.
        try {
            work();
        } catch (const std::exception& error) {
            m_host.trace(shell::kTraceExcept, error.what());
        } catch (...) {
            m_host.trace(shell::kTraceExcept, "remote job failed");
        }
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
    lock.unlock();
    // The lock is dropped first because the writers need the mutex to see m_stopping and return.
    for (std::thread& writer : writers)
        writer.join();
    // Writings still queued at a stop are dropped; their temporary files,
    // made when the jobs were laid out, go with them.
    lock.lock();
    // Only the temporary files of writes that no writer took are removed; steps left in m_steps
    // are not run.
    for (const PdfWrite& write : m_pdfWrites)
        ::unlink(write.temporaryPath.c_str());
    m_pdfWrites.clear();
}

void JobRunner::writePdfs() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Read-aheads come before writes, so a test file is read before a queued PDF is written.
        m_changed.wait(lock, [this] { return m_stopping || !m_readAheads.empty() || !m_pdfWrites.empty(); });
        if (m_stopping)
            return;
        if (!m_readAheads.empty()) {
            std::function<void()> ahead = std::move(m_readAheads.front());
            m_readAheads.pop_front();
            // Busy writers are counted so that waitUntilIdle waits for work in progress outside
            // the lock.
            ++m_busyWriters;
            lock.unlock();
            try {
                ahead();
            } catch (...) {
                // The job reads the file itself and reports what fails.
            }
            // The read-ahead's captures are freed before the writer counts itself idle.
            ahead = {};
            lock.lock();
            --m_busyWriters;
            m_changed.notify_all();
            continue;
        }
        PdfWrite write = std::move(m_pdfWrites.front());
        m_pdfWrites.pop_front();
        ++m_busyWriters;
        lock.unlock();
        // Taking a write frees a slot, which wakes runDirectPdf if it is waiting on the
        // m_pdfWriters limit.
        m_changed.notify_all();
        try {
            // The temporary file is filled first and only then published under the output path, so
            // a failed writing leaves no output file.
            if (base::Result<void> written = write.writing(); !written) {
                ::unlink(write.temporaryPath.c_str());
                fail("PDF " + write.job.testPath + ": " + written.error().message);
            } else if (base::Result<void> published = base::publishWithoutReplacing(write.temporaryPath,
                                                                                write.job.outputPath);
                       !published) {
                fail("PDF " + published.error().message);
            }
        } catch (const std::exception& error) {
            ::unlink(write.temporaryPath.c_str());
            // An exception from the writing or the publishing removes the temporary file and is
            // traced; the writer keeps serving.
            m_host.trace(shell::kTraceExcept, error.what());
        } catch (...) {
            ::unlink(write.temporaryPath.c_str());
            m_host.trace(shell::kTraceExcept, "remote job failed");
        }
        // The work's captures (the laid-out sheets) go before the runner
        // counts the writer idle.
        write = {};
        lock.lock();
        --m_busyWriters;
        m_changed.notify_all();
    }
}

// Ends run's loop, the writers, and any submit or runDirectPdf waiting on m_changed.
void JobRunner::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

bool JobRunner::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The predicate is also true once stopping, so a caller does not wait out the full timeout at
    // shutdown.
    return m_changed.wait_for(lock, timeout, [this] {
        return m_stopping || (m_steps.empty() && !m_running && m_readAheads.empty() && m_pdfWrites.empty() &&
                              m_busyWriters == 0);
    });
}

// The reply has already gone out when a job runs, so failures are reported only to the trace.
void JobRunner::fail(std::string_view what) {
    m_host.trace(shell::kTraceError, what);
}

void JobRunner::runKvx(const KvxJob& job) {
    // A test file named like its document would be written over.
    if (job.documentPath == job.testPath) {
        fail("KVX " + job.testPath + ": the document would replace the test file; nothing written");
        return;
    }
    if (base::Result<void> done = m_host.buildDocument(job.testPath, job.projectPath, job.documentPath); !done)
        fail("KVX " + job.testPath + ": " + done.error().message);
}

// Runs only on the job thread, as do all the print-queue steps, so m_driverOwner and
// m_driverWaiting need no lock.
void JobRunner::runPdfStart(const std::shared_ptr<PdfRun>& run) {
    if (run->superseded()) {
        // A superseded start that was handed the driver by releaseDriver finds it free and must
        // pass it on, or the waiting starts would stall. If another run owns the driver, that run
        // releases it later.
        if (m_driverOwner == 0)
            releaseDriver();
        return;
    }
    const std::string printer = m_host.remotePrinter();
    // A direct PDF printer bypasses the driver queue and the driver's single output file.
    if (m_host.isDirectPdfPrinter(printer)) {
        runDirectPdf(run);
        return;
    }
    if (m_driverOwner != 0 && m_driverOwner != run->id) {
        // Superseded waiters are pruned before the limit check, so stale jobs do not take room
        // from new ones.
        std::erase_if(m_driverWaiting, [](const std::shared_ptr<PdfRun>& waiting) { return waiting->superseded(); });
        if (m_driverWaiting.size() >= m_maxWaitingJobs) {
            fail("PDF " + run->job.testPath + ": too many print jobs waiting; dropped");
            return;
        }
        m_driverWaiting.push_back(run);
        return;
    }
    // A fresh id each time the driver is taken, so it never equals 0, the "no owner" value.
    run->id = m_nextPdfRun++;
    m_driverOwner = run->id;
    run->retries = 0;
    run->driverOutput = m_host.remoteOutputFile();
    const PdfJob& job = run->job;
    // Without a fresh print the driver's previous output would be delivered
    // as this job's result, so every failure before printing ends the job.
    if (run->driverOutput.empty()) {
        fail("PDF " + job.testPath + ": no RemoteOutputFile is set");
        releaseDriver();
        return;
    }
    if (!m_host.fileExists(job.testPath) || !m_host.fileExists(job.projectPath)) {
        fail("PDF " + job.testPath + ": the test or the project " + job.projectPath + " is gone");
        releaseDriver();
        return;
    }
    // The old output is removed first; otherwise runPdfCheck could find the previous job's
    // complete file.
    if (base::Result<void> removed = removeIfPresent(run->driverOutput); !removed) {
        fail("PDF " + job.testPath + ": " + removed.error().message);
        releaseDriver();
        return;
    }
    base::Result<void> printed =
        m_host.printToQueue(job.testPath, job.projectPath, printer, jobTitleFor(run->driverOutput));
    if (!printed) {
        fail("PDF " + job.testPath + ": " + printed.error().message);
        releaseDriver();
        return;
    }
    // From here the run keeps the driver until runPdfCheck or runPdfCopy releases it.
    schedule(m_timings.pollInterval, [this, run] { runPdfCheck(run); });
}

void JobRunner::runDirectPdf(const std::shared_ptr<PdfRun>& run) {
    const PdfJob& job = run->job;
    // These failures come before the output is touched and need no driver release, since a direct
    // run never takes the driver.
    if (!m_host.fileExists(job.testPath) || !m_host.fileExists(job.projectPath)) {
        fail("PDF " + job.testPath + ": the test or the project " + job.projectPath + " is gone");
        return;
    }
    // An existing output file is kept and the job fails.
    if (::access(job.outputPath.c_str(), F_OK) == 0) {
        fail("PDF " + job.outputPath + " exists and is kept");
        return;
    }
    // The temporary file is made now, under a fresh name beside the output,
    // and the writing fills it by its name.
    const base::Result<std::string> reserved = base::createTemporaryBeside(job.outputPath);
    if (!reserved) {
        fail("PDF " + job.testPath + ": " + reserved.error().message);
        return;
    }
    const std::string& temporary = *reserved;
    // The layout runs on the job thread; only the file writing moves to a writer.
    base::Result<RemoteHost::PdfWriting> prepared = m_host.preparePdf(job.testPath, job.projectPath, temporary);
    if (!prepared) {
        ::unlink(temporary.c_str());
        fail("PDF " + job.testPath + ": " + prepared.error().message);
        return;
    }
    // At most one laid-out file per writer waits, so that memory stays
    // bounded while the writers fall behind; the wait ends at a stop.
    std::unique_lock lock(m_mutex);
    // While m_pdfWriters laid-out files already wait, the job thread blocks, and so do all the
    // steps it would run, polls included.
    m_changed.wait(lock, [this] { return m_stopping || m_pdfWrites.size() < m_pdfWriters; });
    if (m_stopping) {
        ::unlink(temporary.c_str());
        return;
    }
    m_pdfWrites.push_back({job, temporary, std::move(*prepared)});
    lock.unlock();
    m_changed.notify_all();
}

// With the default timings the first check comes 1 s after printing. Ten retries follow at 1 s
// each, so the job gives up about 11 s after printing; a complete file is copied 2 s after it is
// found.
void JobRunner::runPdfCheck(const std::shared_ptr<PdfRun>& run) {
    if (run->superseded()) {
        // A superseded run still owns the driver here, so it releases it.
        releaseDriver();
        return;
    }
    if (isOutputFileComplete(run->driverOutput)) {
        schedule(m_timings.settle, [this, run] { runPdfCopy(run); });
        return;
    }
    if (run->retries < m_timings.maxRetries) {
        ++run->retries;
        schedule(m_timings.pollInterval, [this, run] { runPdfCheck(run); });
        return;
    }
    fail("PDF " + run->job.testPath + ": the printer driver wrote no " + run->driverOutput);
    releaseDriver();
}

void JobRunner::runPdfCopy(const std::shared_ptr<PdfRun>& run) {
    // A job replaced during the settle wait copies nothing but still frees the driver.
    if (!run->superseded()) {
        if (base::Result<void> copied = copyWithoutReplacing(run->driverOutput, run->job.outputPath); !copied)
            fail("PDF " + copied.error().message);
    }
    releaseDriver();
}

void JobRunner::releaseDriver() {
    m_driverOwner = 0;
    if (m_driverWaiting.empty())
        return;
    std::shared_ptr<PdfRun> next = m_driverWaiting.front();
    m_driverWaiting.pop_front();
    // The next start goes through the step queue with no delay, behind steps already due, rather
    // than running inside the current step.
    schedule(std::chrono::milliseconds(0), [this, next] { runPdfStart(next); });
}

} // namespace kvx::remote
