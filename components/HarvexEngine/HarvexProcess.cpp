#include "HarvexProcess.h"

#include "CaptureTexts.h"
#include "CaptureWorker.h"

#include <QEventLoop>

HarvexProcess::HarvexProcess(const CaptureRequest& request, IHarvexProcessCallback* callback)
    : m_request(request), m_relay(std::make_unique<ReportRelay>(callback)), m_reports(*m_relay)
{
}

std::unique_ptr<IHarvexProcess> HarvexProcess::start(const CaptureRequest& request,
                                                     IHarvexProcessCallback* callback,
                                                     const OutputFactory& makeOutput)
{
    std::unique_ptr<HarvexProcess> process(new HarvexProcess(request, callback));
    if (request.audioPids.isEmpty())
        process->m_reports.message(CaptureTexts::videoOnly());
    if (request.videoPid == 0)
        process->m_reports.message(CaptureTexts::audioOnly());
    process->m_output = makeOutput(process->m_reports);
    process->m_output->create();

    // The worker is made, run and finished on the capture thread, so its socket and timers
    // live there; quitting the thread's event loop ends the capture.
    process->m_thread.reset(QThread::create([p = process.get()] {
        CaptureWorker worker(p->m_request, *p->m_output, p->m_reports);
        worker.start();
        QEventLoop().exec();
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
    m_relay->deliverPosted();
}

void HarvexProcess::end()
{
    if (!m_thread || m_thread->isFinished())
        return;
    m_thread->quit();
    m_thread->wait();
}
