#include "ctlZedTrayIcon.h"

#include <QApplication>
#include <QPointer>

#include <cmath>

namespace {

constexpr std::uint32_t TrayIconId = 1;

// The button messages from LeftButtonDown to RightButtonDoubleClick, in the order of their numbers.
struct ButtonAction
{
    void (ctlZedTrayIcon::*event)(qint16 Button, qint16 Shift, float X, float Y);
    qint16 button;
};
constexpr ButtonAction ButtonActions[] = {
    {&ctlZedTrayIcon::MouseDown, 1}, {&ctlZedTrayIcon::Click, 1}, {&ctlZedTrayIcon::DblClick, 1},
    {&ctlZedTrayIcon::MouseDown, 2}, {&ctlZedTrayIcon::Click, 2}, {&ctlZedTrayIcon::DblClick, 2},
};

qint16 shiftState()
{
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    qint16 shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

} // namespace

ctlZedTrayIcon::ctlZedTrayIcon(QWidget* parent)
    : QWidget(parent), m_shell(TrayShell::current()), m_ctlPic(new QWidget(this))
{
    // The control always keeps the size of one 32 x 32 icon.
    setFixedSize(SizeInPixels, SizeInPixels);
    m_ctlPic->setObjectName(QStringLiteral("ctlPic"));
    m_ctlPic->setGeometry(330 / TwipsPerPixel, 375 / TwipsPerPixel, 165 / TwipsPerPixel,
                          150 / TwipsPerPixel);
    m_ctlPic->installEventFilter(this);
}

ctlZedTrayIcon::~ctlZedTrayIcon()
{
    Remove();
}

void ctlZedTrayIcon::setIcon(const QIcon& New_Icon)
{
    m_icon = New_Icon;
    emit propertyChanged(QStringLiteral("Icon"));
}

void ctlZedTrayIcon::setToolTip(const QString& New_ToolTip)
{
    m_toolTip = New_ToolTip;
    emit propertyChanged(QStringLiteral("ToolTip"));
}

QString ctlZedTrayIcon::tipFieldText(const QString& toolTip)
{
    return toolTip.left(TrayNotify::TipFieldSize - 1);
}

void ctlZedTrayIcon::Start()
{
    m_record.cbSize = TrayNotify::RecordSize;
    m_record.hWnd = m_ctlPic;
    m_record.uID = TrayIconId;
    m_record.uFlags = TrayNotify::MessageValid | TrayNotify::IconValid | TrayNotify::TipValid;
    m_record.uCallbackMessage = TrayNotify::MouseMove;
    m_record.hIcon = m_icon;
    m_record.szTip = tipFieldText(m_toolTip);
    notify(TrayNotify::AddIcon);
}

void ctlZedTrayIcon::Modify()
{
    m_record.hIcon = m_icon;
    m_record.szTip = tipFieldText(m_toolTip);
    notify(TrayNotify::ModifyIcon);
}

void ctlZedTrayIcon::Remove()
{
    notify(TrayNotify::DeleteIcon);
}

void ctlZedTrayIcon::ShowBalloon(const QString& title, const QString& text,
                                 TrayNotify::BalloonIcon icon)
{
    NotifyIconData balloon = m_record;
    balloon.uFlags = TrayNotify::InfoValid;
    balloon.szInfoTitle = title;
    balloon.szInfo = text;
    balloon.dwInfoFlags = icon;
    m_shell.notifyIcon(TrayNotify::ModifyIcon, balloon);
}

void ctlZedTrayIcon::notify(TrayNotify::Message message)
{
    // An icon that is not there is simply not there: the shell's answer changes nothing here.
    m_shell.notifyIcon(message, m_record);
}

bool ctlZedTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ctlPic || event->type() != TrayCallbackEvent::eventType())
        return QWidget::eventFilter(watched, event);
    const auto* callback = static_cast<TrayCallbackEvent*>(event);
    // The callback arrives as a mouse move of ctlPic whose X is the mouse message in pixels.
    if (callback->callbackMessage() == TrayNotify::MouseMove)
        receiveNotification({static_cast<float>(callback->mouseMessage() * TwipsPerPixel), 0.0f});
    return true;
}

void ctlZedTrayIcon::receiveNotification(Notification notification)
{
    // Pending events run inside the handling and may bring the next notification of the same
    // click; it waits, so the host sees MouseDown before Click.
    m_notifications.append(notification);
    if (m_handlingNotification)
        return;
    m_handlingNotification = true;
    while (!m_notifications.isEmpty()) {
        const Notification next = m_notifications.takeFirst();
        if (!HandleTrayNotification(next.x, next.y))
            return;
    }
    m_handlingNotification = false;
}

bool ctlZedTrayIcon::HandleTrayNotification(float x, float y)
{
    const auto messageNumber = static_cast<std::uint32_t>(std::lround(x / TwipsPerPixel));
    const qint16 shift = shiftState();

    // Other events of the host may run here, including ones that end this control.
    QPointer<ctlZedTrayIcon> self(this);
    QApplication::processEvents();
    if (!self)
        return false;

    if (messageNumber < TrayNotify::MouseMove || messageNumber > TrayNotify::RightButtonDoubleClick)
        return true;
    m_shell.setForegroundWindow(parentWidget() ? parentWidget()->window() : nullptr);

    if (messageNumber == TrayNotify::MouseMove) {
        emit MouseMove(x, y);
    } else {
        const ButtonAction& action = ButtonActions[messageNumber - TrayNotify::LeftButtonDown];
        emit(this->*action.event)(action.button, shift, x, y);
    }
    return !self.isNull();
}
