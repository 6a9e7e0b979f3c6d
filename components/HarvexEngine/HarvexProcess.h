#pragma once

#include "CaptureReports.h"
#include "CaptureRequest.h"
#include "CaptureTarget.h"
#include "IHarvexProcess.h"
#include "ReportRelay.h"
#include "StreamSurvey.h"

#include <QThread>

#include <functional>
#include <memory>

// A started capture: its thread, its output and the relay that brings its reports home.
class HarvexProcess : public IHarvexProcess
{
public:
    // Frames: a program stream or elementary streams.
    using OutputFactory = std::function<std::unique_ptr<CaptureOutput>(ReportSink&)>;
    // Packets: a transport stream or Matroska.
    using PacketOutputFactory =
        std::function<std::unique_ptr<PacketOutput>(const StreamSurvey&, ReportSink&)>;

    // Creates the output's files (throws ComError), then starts the capture thread. The
    // transport stream at `transportPath` is where a programme the frames' output cannot hold
    // goes instead.
    static std::unique_ptr<IHarvexProcess> start(const CaptureRequest& request,
                                                 IHarvexProcessCallback* callback,
                                                 const OutputFactory& makeOutput,
                                                 const QString& transportPath, qint64 splitBytes);
    static std::unique_ptr<IHarvexProcess> start(const CaptureRequest& request,
                                                 IHarvexProcessCallback* callback,
                                                 const PacketOutputFactory& makeOutput);
    ~HarvexProcess() override;

    void Stop() override;

private:
    HarvexProcess(const CaptureRequest& request, IHarvexProcessCallback* callback);
    // Creates the target's files (throws ComError) and starts the thread.
    static std::unique_ptr<IHarvexProcess> run(std::unique_ptr<HarvexProcess> process);
    void end();

    CaptureRequest m_request;
    std::unique_ptr<ReportRelay> m_relay;
    CaptureReports m_reports;
    StreamSurvey m_survey;
    CaptureTarget m_target;
    std::unique_ptr<QThread> m_thread;
};
