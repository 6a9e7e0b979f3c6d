#pragma once

#include "StatusView.h"
#include "clsTevoxEngine.h"

#include <QObject>
#include <QTimer>

#include <memory>

// Follows the engine: the tray picture and tooltip per connection state, and every 1500 ms
// while a recording runs, the engine's new messages and the state of each capture thread.
class StatusDisplay : public QObject
{
    Q_OBJECT

public:
    static constexpr int RefreshIntervalMs = 1500;

    StatusDisplay(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                  QObject* parent = nullptr);

    void setEngine(std::shared_ptr<clsTevoxEngine> engine);
    void ShowConnectionState(int state);
    void setRefreshEnabled(bool enabled);
    bool refreshEnabled() const { return moTimer.isActive(); }
    void showProgramme();
    void clearStatus();
    // A line for the messages box that does not come from the engine (errors of its calls).
    void showMessageLine(const QString& text);

    void RefreshMessages();
    void RefreshStateList();

private:
    void moTimer_Timer();

    std::shared_ptr<clsZedParameterBag> m_settings;
    StatusView& m_view;
    std::shared_ptr<clsTevoxEngine> m_engine;
    QTimer moTimer;
};
