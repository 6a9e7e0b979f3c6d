#pragma once

#include "ReportSink.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

class ReportRelay;
struct CaptureResult;

// The capture's reports on their way to the caller's thread. States of a name go out at most once
// a second (the newest wins); messages go out as they come.
class CaptureReports : public ReportSink
{
public:
    explicit CaptureReports(ReportRelay& relay);

    void message(const QString& text) override;
    void state(const QString& name, const QString& text);
    // Sends states held back by the one-second rule; called every second.
    void sendDueStates();
    // The last state of a name, sent now.
    void finalState(const QString& name, const QString& text);
    // Whether stream data arrive; the worker sends changes only.
    void dataFlow(bool flowing);
    // The capture's last report.
    void finished(const CaptureResult& result);

private:
    struct NameState
    {
        QString sent;
        QString pending;
        qint64 sentAt = 0;
        bool everSent = false;
    };

    void send(const QString& name, NameState& entry);

    ReportRelay& m_relay;
    QElapsedTimer m_clock;
    QHash<QString, NameState> m_states;
};
