#pragma once

#include "CaptureOutput.h"
#include "CaptureReports.h"
#include "CaptureRequest.h"
#include "IHarvexProcess.h"
#include "ReportRelay.h"

#include <QThread>

#include <functional>
#include <memory>

// A started capture: its thread, its output and the relay that brings its reports home.
class HarvexProcess : public IHarvexProcess
{
public:
    using OutputFactory = std::function<std::unique_ptr<CaptureOutput>(ReportSink&)>;

    // Creates the output's files (throws ComError), then starts the capture thread.
    static std::unique_ptr<IHarvexProcess> start(const CaptureRequest& request,
                                                 IHarvexProcessCallback* callback,
                                                 const OutputFactory& makeOutput);
    ~HarvexProcess() override;

    void Stop() override;

private:
    HarvexProcess(const CaptureRequest& request, IHarvexProcessCallback* callback);
    void end();

    CaptureRequest m_request;
    std::unique_ptr<ReportRelay> m_relay;
    CaptureReports m_reports;
    std::unique_ptr<CaptureOutput> m_output;
    std::unique_ptr<QThread> m_thread;
};
