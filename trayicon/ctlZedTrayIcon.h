#pragma once

#include "TevoxTrayIcon10Export.h"

#include "NotifyIconData.h"
#include "TrayShell.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

// Puts one icon with a tooltip into the notification area for its host window, changes them
// when the host asks, removes the icon when it ends, and turns mouse actions on the icon into
// its events. Setting Icon or ToolTip changes only the stored values: the notification area
// follows at the next Start or Modify.
class TEVOXTRAYICON10_EXPORT ctlZedTrayIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QIcon Icon READ Icon WRITE setIcon)
    Q_PROPERTY(QString ToolTip READ ToolTip WRITE setToolTip)

public:
    static constexpr const char* ClassId = "C311CE8B-F9BC-495D-A0A5-6EF39369627A";
    static constexpr const char* InterfaceId = "2E5FBDFA-7435-48DF-85E2-CEB6C6B921C3";
    static constexpr const char* EventInterfaceId = "F906C61A-0697-4537-919B-EFF8755319B2";
    static constexpr const char* TypeLibraryId = "797630EB-49AE-4367-92B6-BAA93930814B";

    static constexpr int TwipsPerPixel = 15;
    static constexpr int SizeInPixels = 32;

    // Uses the tray shell installed at the time of creation (TrayShell::current()).
    explicit ctlZedTrayIcon(QWidget* parent = nullptr);
    ~ctlZedTrayIcon() override;

    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& New_Icon);
    QString ToolTip() const { return m_toolTip; }
    // Hides QWidget::setToolTip on purpose: the control's own widget never shows a tooltip.
    void setToolTip(const QString& New_ToolTip);

    void Start();
    void Modify();
    void Remove();
    // A desktop notification beside the icon (the shell's balloon); icon and tooltip stay.
    void ShowBalloon(const QString& title, const QString& text, TrayNotify::BalloonIcon icon);

    // The tip field's text for a tooltip: the field holds the text and its terminator, so at most
    // 63 characters reach the notification area.
    static QString tipFieldText(const QString& toolTip);

signals:
    // Button: 1 left, 2 right; Shift: 1 shift, 2 control, 4 alt. X is the mouse message number
    // in twips, not a position, and Y is 0, as the notification arrives.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void Click(qint16 Button, qint16 Shift, float X, float Y);
    void DblClick(qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(float X, float Y);

    // A property the host saves with its form changed: "Icon" or "ToolTip".
    void propertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TestZedTrayIcon;
    // The record handed to the notification area with every call.
    const NotifyIconData& notificationRecord() const { return m_record; }
    struct Notification
    {
        float x;
        float y;
    };

    void receiveNotification(Notification notification);
    // Returns false when the control ended while it handled the notification.
    bool HandleTrayNotification(float x, float y);
    void notify(TrayNotify::Message message);

    TrayShell& m_shell;
    QWidget* m_ctlPic;
    QIcon m_icon;
    QString m_toolTip;
    NotifyIconData m_record;
    QList<Notification> m_notifications; // arrived while one is being handled
    bool m_handlingNotification = false;
};
