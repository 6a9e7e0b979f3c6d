#pragma once

#include "StatusView.h"
#include "TevoxEngine/clsTevoxEngine.h"

#include <QMap>
#include <QObject>
#include <QTimer>

#include <memory>

// Follows the engine: the tray picture and tooltip per connection state or problem, a desktop
// notification when a recording starts, ends or goes wrong, and every 1500 ms while a recording
// runs, the engine's new messages and the state of each capture thread.
class StatusDisplay : public QObject
{
    Q_OBJECT

public:
    static constexpr int RefreshIntervalMs = 1500;

    StatusDisplay(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                  QObject* parent = nullptr);

    // Causes of the "Problem" tray state; each is set and cleared on its own.
    enum class Problem
    {
        CommandPort,
        Settings,
        Recording,
        FreeSpace
    };

    // The engine's recording problems become the Recording cause; its finished recordings are
    // notified.
    void setEngine(std::shared_ptr<clsTevoxEngine> engine);
    void ShowConnectionState(int state);
    // "Aufnahme beendet" with the programme and the balance of the capture's summary, made from
    // its figures; a warning when the capture counted faults or could not write.
    void recordingFinished(const RecordingResult& result);
    bool recording() const { return m_connectionState == TevoxEngine10::Streaming; }
    // The tray shows "Problem" with "Tevox - <text>" while any cause is set; the newest wins.
    void setProblem(Problem cause, const QString& text);
    // Once no cause is left, the tray shows the connection state again.
    void clearProblem(Problem cause);
    // Without settings the tray says "noch nicht eingerichtet" instead of the connection state,
    // and the view says once what to set.
    void showSetUp(bool setUp);
    void setRefreshEnabled(bool enabled);
    void showProgramme();
    void clearStatus();
    // A line for the messages box that does not come from the engine (errors of its calls, what
    // went wrong beside a recording); with a time when the moment matters, as for a receiver
    // that did not answer.
    void showMessageLine(const QString& text, MessageLevel level = MessageLevel::Warning,
                         const QDateTime& time = {});
    // A desktop notification that something went wrong outside a recording.
    void showWarning(const QString& title, const QString& text);
    // The grab folder's free space for the status window and the tooltip; empty when unknown.
    void showFreeSpace(const QString& text);
    // What the receiver offers for recording; empty when it is not known.
    void showReceiverOffers(const QString& text);

    void RefreshMessages();
    void RefreshStateList();

    // The receiver's state, the running recording and every problem, for a service manager's
    // status line.
    QString serviceStatus() const;

signals:
    // The tray was set: the service status may have changed.
    void statusChanged(const QString& status);
    // A line went to the messages box: a copy for others who show them (the web page), since
    // the engine's store empties as it is read.
    void messageShown(const StatusMessage& message);

private:
    friend class TestCommandListener;
    bool refreshEnabled() const { return moTimer.isActive(); }
    void moTimer_Timer();
    void showTrayState();
    void appendMessage(const StatusMessage& message);
    void showRecordingProblem(const QString& problem);
    QString programmeText() const;
    // The tooltip's text for the connection state, without the program's name.
    QString connectionText() const;

    std::shared_ptr<clsZedParameterBag> m_settings;
    StatusView& m_view;
    std::shared_ptr<clsTevoxEngine> m_engine;
    QTimer moTimer;
    int m_connectionState = 0;
    QMap<Problem, QString> m_problems;
    Problem m_newestProblem = Problem::CommandPort;
    bool m_notSetUp = false;
    // "Aufnahme gestartet" was said for the running recording; its end clears it.
    bool m_startNotified = false;
};
