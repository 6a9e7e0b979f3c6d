#pragma once

#include "StatusView.h"
#include "UserNotifier.h"

// Headless mode: what the tray and the messages box would show, printed to standard output.
class HeadlessStatusView : public StatusView
{
public:
    void showTrayState(const QString& pictureKey, const QString& toolTip) override;
    void showProgramme(const QStringList& fields) override;
    void appendMessages(const QString& text) override;
    void showThreadState(const QString& name, const QString& state) override;
    void clearStatus() override;
};

// Headless mode: a message box becomes the line "<title>: <text>" on standard output.
class HeadlessNotifier : public UserNotifier
{
public:
    void showMessage(const QString& text, const QString& title, Icon icon) override;
};
