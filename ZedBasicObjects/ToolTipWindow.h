#pragma once

#include "ToolTipWindowApi.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class QLabel;

// A tooltip window: shows the tip of a tool while the mouse rests on it, after the initial
// delay (or the reshow delay when a tip is already up), for the auto-pop time at most; a title
// with its icon stands above the text as a bold first line.
class ToolTipWindow : public QWidget
{
    Q_OBJECT

public:
    ToolTipWindow(QWidget* owner, std::uint32_t style, bool topmost);

    void addTool(const ToolInfo& tool);
    void setTitle(std::intptr_t icon, const QString& title);
    // A negative time brings back the default; otherwise its low word is the time in ms.
    void setDelayTime(std::intptr_t which, std::intptr_t time);
    int delayTime(ToolTipApi::Delay which) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A tool whose window this tooltip watches; its text is the tooltip's own copy.
    struct Tool
    {
        std::uint32_t flags;
        QPointer<QWidget> widget;
        QString text;
    };

    const Tool* toolOf(const QObject* widget) const;
    void schedule(const Tool& tool);
    void cancel();
    void showTip();
    void fill(const Tool& tool);
    void place(const Tool& tool);

    std::uint32_t m_style;
    QList<Tool> m_tools;
    std::intptr_t m_icon = ToolTipApi::NoIcon;
    QString m_title;
    int m_initial;
    int m_autoPop;
    int m_reshow;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QPointer<QWidget> m_pendingTool;
    QPointer<QWidget> m_shownTool;
    QLabel* m_iconLabel;
    QLabel* m_titleLabel;
    QLabel* m_textLabel;
};
