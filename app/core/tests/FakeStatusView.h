/*
 * Stores what each call was given in public fields, so a test can drive the program without a GUI
 * and compare afterwards. Tray states and notifications pile up in call order, while the
 * programme, free space and receiver offers hold just the last value.
 */
#pragma once

#include "app/core/status/StatusView.h"

#include <QList>
#include <QPair>

// Remembers what the program showed, for tests.
class FakeStatusView : public StatusView
{
public:
    void showTrayState(const QString& pictureKey, const QString& toolTip) override
    {
        trayStates << qMakePair(pictureKey, toolTip);
    }
    void showProgramme(const QStringList& fields) override { programme = fields; }
    void appendMessage(const StatusMessage& message) override
    {
        messages += message.boxLine();
        levels << message.level;
    }
    void showThreadState(const QString& name, const QString& state) override
    {
        // One row per name, in the order the names first came: a later state replaces the earlier
        // one in place.
        for (auto& row : threadRows) {
            if (row.first == name) {
                row.second = state;
                return;
            }
        }
        threadRows << qMakePair(name, state);
    }
    void clearStatus() override
    {
        threadRows.clear();
        messages.clear();
        levels.clear();
        // Six empty fields, as the programme has six. Tray states and notifications survive a
        // clear.
        programme = QStringList(6);
        ++clears;
    }

    void showNotification(Notice notice, const QString& title, const QString& text) override
    {
        // Both lists grow together: notices[i] is the kind of notifications[i].
        notifications << qMakePair(title, text);
        notices << notice;
    }

    void showFreeSpace(const QString& text) override { freeSpace = text; }
    void showSetupHint() override { ++setupHints; }
    void showReceiverOffers(const QString& text) override { receiverOffers = text; }

    QList<QPair<QString, QString>> trayStates;
    QList<QPair<QString, QString>> notifications;
    QList<Notice> notices;
    QStringList programme;
    QString messages;
    QList<MessageLevel> levels;
    QString freeSpace;
    QString receiverOffers;
    QList<QPair<QString, QString>> threadRows;
    int clears = 0;
    int setupHints = 0;
};
