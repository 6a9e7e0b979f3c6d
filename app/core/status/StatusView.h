#pragma once

#include "StatusMessage.h"

#include <QString>
#include <QStringList>

// What the user sees of the program: the tray icon and the status window. The GUI shows it in
// widgets, the headless mode prints it.
class StatusView
{
public:
    virtual ~StatusView() = default;

    // pictureKey is "Disconnected", "Connected", "Streaming", "Problem" or "NotSetUp" (no settings
    // yet, shown as "Disconnected").
    virtual void showTrayState(const QString& pictureKey, const QString& toolTip) = 0;
    // Channel name, EPG title, EPG id, ONIDSID, video PID, audio PID.
    virtual void showProgramme(const QStringList& fields) = 0;
    // One line appended to the messages box.
    virtual void appendMessage(const StatusMessage& message) = 0;
    // Updates the row of that thread, or adds one at the end.
    virtual void showThreadState(const QString& name, const QString& state) = 0;
    // Removes every row, then empties the messages box and the programme fields.
    virtual void clearStatus() = 0;
    enum class Notice
    {
        Information,
        Warning
    };
    // A desktop notification: a recording started, ended (Information) or went wrong (Warning).
    // One line of text.
    virtual void showNotification(Notice notice, const QString& title, const QString& text) = 0;
    // Tevox has no settings yet: says once which settings a recording needs and how to set them.
    virtual void showSetupHint() = 0;
    // The grab folder's free space and how long it lasts ("41,5 GB, noch 41 h"), in the status
    // window and as the tooltip's second line; empty when unknown.
    virtual void showFreeSpace(const QString& text) = 0;
    // What the receiver offers for recording ("sendet Aufnahmebefehle", "Aufnahme durch Tevox",
    // both), in the status window; empty when it is not known.
    virtual void showReceiverOffers(const QString& text) = 0;
};
