/*
 * Builds a capture, runs it on a thread of its own and ends it. Both start overloads fill the
 * target with one kind of output, frames or packets, and hand over to run, which creates the files
 * before the thread exists. The request, survey, reports and target belong to the process object
 * and are used by the worker through references, so the thread has to end before they are
 * destroyed.
 */
#include "HarvexProcess.h"

#include "CaptureTexts.h"
#include "CaptureWorker.h"

#include <QEventLoop>

extern "C" {
#include <libavutil/log.h>
}

HarvexProcess::HarvexProcess(const CaptureRequest& request, IHarvexProcessCallback* callback)
    : m_request(request), m_relay(std::make_unique<ReportRelay>(callback)), m_reports(*m_relay),
      m_survey(request.pids())
{
    // FFmpeg's own lines are English and unprefixed (a stream joined mid-picture makes its parsers
    // complain on stderr); the capture reports every fault itself, in German.
    av_log_set_level(AV_LOG_QUIET);
}

std::unique_ptr<IHarvexProcess> HarvexProcess::start(const CaptureRequest& request,
                                                     IHarvexProcessCallback* callback,
                                                     const OutputFactory& makeOutput,
                                                     const QString& transportPath,
                                                     qint64 splitBytes)
{
    std::unique_ptr<HarvexProcess> process(new HarvexProcess(request, callback));
    CaptureTarget& target = process->m_target;
    target.transportPath = transportPath;
    target.splitBytes = splitBytes;
    target.frames = makeOutput(process->m_reports);
    return run(std::move(process));
}

std::unique_ptr<IHarvexProcess> HarvexProcess::start(const CaptureRequest& request,
                                                     IHarvexProcessCallback* callback,
                                                     const PacketOutputFactory& makeOutput)
{
    std::unique_ptr<HarvexProcess> process(new HarvexProcess(request, callback));
    // The factory receives references to members of the heap object, which stay valid when run
    // moves the owning pointer.
    process->m_target.packets = makeOutput(process->m_survey, process->m_reports);
    return run(std::move(process));
}

std::unique_ptr<IHarvexProcess> HarvexProcess::run(std::unique_ptr<HarvexProcess> process)
{
    const CaptureRequest& request = process->m_request;
    if (request.audioPids.isEmpty())
        process->m_reports.message(CaptureTexts::videoOnly());
    if (request.videoPid == 0)
        process->m_reports.message(CaptureTexts::audioOnly());
    // Still on the caller's thread: a ComError leaves through start, and the process is destroyed
    // with m_thread null.
    process->m_target.files().create();

    // The worker is made, run and finished on the capture thread, so its socket and timers
    // live there; quitting the thread's event loop ends the capture.
    process->m_thread.reset(QThread::create([p = process.get()] {
        CaptureWorker worker(p->m_request, p->m_target, p->m_survey, p->m_reports);
        worker.start();
        QEventLoop().exec();
        // Runs after quit but before wait returns in end, so the worker has finished once end is
        // back.
        worker.finish();
    }));
    process->m_thread->setObjectName("HarvexCapture");
    process->m_thread->start();
    return process;
}

HarvexProcess::~HarvexProcess()
{
    end();
}

void HarvexProcess::Stop()
{
    end();
    // Only after end: with the thread joined, the worker can add no further report.
    m_relay->deliverPosted();
}

void HarvexProcess::end()
{
    // Null if creating the files threw; already finished when the destructor follows Stop.
    if (!m_thread || m_thread->isFinished())
        return;
    m_thread->quit();
    m_thread->wait();
}
