#pragma once

#include "ConsoleLine.h"
#include "StatusView.h"
#include "platform/UserNotifier.h"

#include <cstdio>

// Headless mode: what the tray, its notifications and the messages box would show, printed to
// standard output, one whole line per message in the form of ConsoleLine.
class HeadlessStatusView : public StatusView
{
public:
    explicit HeadlessStatusView(std::FILE* out = stdout,
                                ConsoleLine::Form form = ConsoleLine::formOfEnvironment())
        : m_out(out), m_form(form)
    {
    }

    void showTrayState(const QString& pictureKey, const QString& toolTip) override;
    void showProgramme(const QStringList& fields) override;
    void appendMessage(const StatusMessage& message) override;
    void showThreadState(const QString& name, const QString& state) override;
    void clearStatus() override;
    void showNotification(Notice notice, const QString& title, const QString& text) override;
    // A complete command line that sets Tevox up, with the name it was started by.
    void showSetupHint() override;
    // The tooltip's second line, "Frei: …", printed when it changes.
    void showFreeSpace(const QString& text) override;
    void showReceiverOffers(const QString& text) override;

private:
    void print(MessageLevel level, const QString& text);

    std::FILE* m_out;
    ConsoleLine::Form m_form;
    QString m_trayLine;
    QString m_freeSpace;
};

// Headless mode: a message box becomes the line "<title>: <text>" on standard output.
class HeadlessNotifier : public UserNotifier
{
public:
    explicit HeadlessNotifier(std::FILE* out = stdout,
                              ConsoleLine::Form form = ConsoleLine::formOfEnvironment())
        : m_out(out), m_form(form)
    {
    }

    void showMessage(const QString& text, const QString& title, Icon icon) override;

private:
    std::FILE* m_out;
    ConsoleLine::Form m_form;
};
