/*
 * Shows a tip for watched widgets, driven by their mouse events and two single-shot timers. An
 * Enter event on a tool starts the show timer; when it fires, the tip is filled, sized, placed and
 * shown, and the hide timer starts. Leaving, clicking, scrolling or hiding the tool cancels both
 * timers and the tip. The pending and the shown tool are held as guarded pointers and looked up in
 * the tool list again when needed, so a widget may vanish at any moment in between.
 */
#include "ToolTipWindow.h"

#include "WindowHandles.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int TitleIconSize = 16;
// Shared by the margin, the painted outline and the window mask; the three must agree or the
// outline is cut off at the corners.
constexpr int BalloonRadius = 8;

// The shown tip drops the '&' of mnemonics, as a label does; "&&" stands for one '&'.
QString withoutPrefixes(const QString& text)
{
    QString shown;
    // The inner increment skips the '&' and the line below copies what follows it: "A&B" gives
    // "AB", "A&&B" gives "A&B", and a lone '&' at the end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

// SP_CustomBase serves as the mark for "no icon", which fill tests for; NoIcon and unknown numbers
// both end there.
QStyle::StandardPixmap titlePixmap(std::intptr_t icon)
{
    switch (icon) {
    case ToolTipApi::InfoIcon:
        return QStyle::SP_MessageBoxInformation;
    case ToolTipApi::WarningIcon:
        return QStyle::SP_MessageBoxWarning;
    case ToolTipApi::ErrorIcon:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_CustomBase;
    }
}

// All defaults derive from the double-click time: at 500 ms the initial delay is 500, the reshow
// delay 100 and the auto-pop time 5000 ms. The setting is read at each call, but stored delays
// don't follow later changes.
int defaultDelay(ToolTipApi::Delay which)
{
    const int initial = QApplication::doubleClickInterval();
    switch (which) {
    case ToolTipApi::Reshow:
        return initial / 5;
    case ToolTipApi::AutoPop:
        return initial * 10;
    default:
        return initial;
    }
}

} // namespace

ToolTipWindow::ToolTipWindow(QWidget* owner, std::uint32_t style, bool topmost)
    : QWidget(owner, Qt::ToolTip | (topmost ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      m_style(style), m_initial(defaultDelay(ToolTipApi::Initial)),
      m_autoPop(defaultDelay(ToolTipApi::AutoPop)), m_reshow(defaultDelay(ToolTipApi::Reshow)),
      m_iconLabel(new QLabel(this)), m_titleLabel(new QLabel(this)), m_textLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("ZedToolTipWindow"));
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    m_iconLabel->setObjectName(QStringLiteral("lblTitleIcon"));
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_textLabel->setObjectName(QStringLiteral("lblText"));
    // Client texts are shown as they are, never read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_iconLabel);
    titleRow->addWidget(m_titleLabel, 1);
    auto* layout = new QVBoxLayout(this);
    // A balloon needs a margin as wide as its corner radius to keep the labels clear of the
    // rounded corners.
    const int margin = style & ToolTipApi::Balloon
                           ? BalloonRadius
                           : this->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth) + 3;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(titleRow);
    layout->addWidget(m_textLabel);

    // Each start gives one timeout, so a tip is shown once per Enter and hidden once.
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &ToolTipWindow::showTip);
    connect(&m_hideTimer, &QTimer::timeout, this, &ToolTipWindow::cancel);
}

void ToolTipWindow::addTool(const ToolInfo& tool)
{
    // Only a tool that is a window and lets the tooltip watch its mouse can ever show a tip:
    // the others wait for relayed or tracking messages, which never come.
    const std::uint32_t watched = ToolTipApi::IdIsHwnd | ToolTipApi::Subclass;
    if ((tool.uFlags & watched) != watched)
        return;
    QWidget* widget = widgetOf(tool.uId);
    if (!widget)
        return;
    // The null text pointer becomes an empty text, for which schedule shows no tip.
    m_tools.append({tool.uFlags, widget, tool.lpszText.value_or(QString())});
    widget->installEventFilter(this);
    // QPointers to the widget are already null when destroyed is emitted, so the entry is found by
    // its null pointer and not by address. With this window as context, the connection ends if the
    // tooltip goes first.
    connect(widget, &QObject::destroyed, this, [this] {
        m_tools.removeIf([](const Tool& known) { return known.widget.isNull(); });
        if (isVisible() && !m_shownTool)
            cancel(); // the tip of a vanished tool goes with it
    });
}

void ToolTipWindow::setTitle(std::intptr_t icon, const QString& title)
{
    m_icon = icon;
    m_title = title;
    // Only a tip that is up needs refilling; a pending one picks up the new title in showTip.
    if (const Tool* shown = toolOf(m_shownTool); shown && isVisible()) {
        fill(*shown);
        adjustSize();
    }
}

void ToolTipWindow::setDelayTime(std::intptr_t which, std::intptr_t time)
{
    // Only the low 16 bits count: 70000 becomes 4464 ms.
    const int ms = static_cast<int>(time & 0xFFFF);
    switch (which) {
    // Automatic sets all three in the proportions of the defaults: 300 gives 300 ms initial, 3000
    // ms auto-pop and 60 ms reshow.
    case ToolTipApi::Automatic:
        m_initial = time < 0 ? defaultDelay(ToolTipApi::Initial) : ms;
        m_autoPop = time < 0 ? defaultDelay(ToolTipApi::AutoPop) : ms * 10;
        m_reshow = time < 0 ? defaultDelay(ToolTipApi::Reshow) : ms / 5;
        break;
    case ToolTipApi::Reshow:
        m_reshow = time < 0 ? defaultDelay(ToolTipApi::Reshow) : ms;
        break;
    case ToolTipApi::AutoPop:
        m_autoPop = time < 0 ? defaultDelay(ToolTipApi::AutoPop) : ms;
        break;
    case ToolTipApi::Initial:
        m_initial = time < 0 ? defaultDelay(ToolTipApi::Initial) : ms;
        break;
    }
}

// Automatic has no value of its own and answers with the initial delay.
int ToolTipWindow::delayTime(ToolTipApi::Delay which) const
{
    switch (which) {
    case ToolTipApi::Reshow:
        return m_reshow;
    case ToolTipApi::AutoPop:
        return m_autoPop;
    default:
        return m_initial;
    }
}

// The result points into m_tools and is valid only until the list changes. If a widget was added
// twice, its first entry wins.
const ToolTipWindow::Tool* ToolTipWindow::toolOf(const QObject* widget) const
{
    // A null argument must not reach the loop, where it would match an entry whose widget is gone.
    if (!widget)
        return nullptr;
    for (const Tool& tool : m_tools) {
        if (tool.widget == widget)
            return &tool;
    }
    return nullptr;
}

// Apart from a swallowed ToolTip event, events go on to the widget, so watching does not change
// how it reacts to the mouse.
bool ToolTipWindow::eventFilter(QObject* watched, QEvent* event)
{
    const Tool* tool = toolOf(watched);
    if (!tool)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        schedule(*tool);
        break;
    case QEvent::Leave:
    // A press also stops a tip that is still waiting; the next Enter schedules it again.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Hide:
        cancel();
        break;
    case QEvent::ToolTip:
        // This tooltip speaks for the tool; the widget's own tip would cover it.
        return !tool->text.isEmpty();
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ToolTipWindow::schedule(const Tool& tool)
{
    // Entering a tool without text also takes down a tip left from another tool.
    if (tool.text.isEmpty()) {
        cancel();
        return;
    }
    const int delay = isVisible() ? m_reshow : m_initial;
    m_pendingTool = tool.widget;
    // Starting a running timer restarts it, so only the tool entered last gets its tip.
    m_showTimer.start(delay);
}

// Returns to the idle state from any other; calling it when nothing is pending or shown does no
// harm.
void ToolTipWindow::cancel()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    m_pendingTool = nullptr;
    m_shownTool = nullptr;
    hide();
}

void ToolTipWindow::showTip()
{
    // The widget may have been destroyed during the delay; the pointer is then null and the lookup
    // finds nothing.
    const Tool* tool = toolOf(m_pendingTool);
    m_pendingTool = nullptr;
    if (!tool)
        return;
    // Without "always tip" a tip shows only while the tool's window is the active one.
    if (!(m_style & ToolTipApi::AlwaysTip) && !tool->widget->window()->isActiveWindow())
        return;
    // The order matters: the size depends on the filled labels, and the placing depends on the
    // size.
    fill(*tool);
    adjustSize();
    place(*tool);
    m_shownTool = tool->widget;
    show();
    // Restarts the full auto-pop time even when the tip merely moved on from another tool.
    m_hideTimer.start(m_autoPop);
}

void ToolTipWindow::fill(const Tool& tool)
{
    const bool rightToLeft = tool.flags & ToolTipApi::RtlReading;
    setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setAttribute(Qt::WA_TransparentForMouseEvents, tool.flags & ToolTipApi::Transparent);

    const bool hasTitle = !m_title.isEmpty();
    const QStyle::StandardPixmap icon = titlePixmap(m_icon);
    m_titleLabel->setText(m_title);
    m_titleLabel->setVisible(hasTitle);
    // The icon belongs to the title, so without a title it stays hidden even if one is set.
    m_iconLabel->setVisible(hasTitle && icon != QStyle::SP_CustomBase);
    m_iconLabel->setPixmap(icon == QStyle::SP_CustomBase
                               ? QPixmap()
                               : style()->standardIcon(icon).pixmap(TitleIconSize, TitleIconSize));
    m_textLabel->setText(m_style & ToolTipApi::NoPrefix ? tool.text : withoutPrefixes(tool.text));
}

void ToolTipWindow::place(const Tool& tool)
{
    QPoint position;
    if (tool.flags & ToolTipApi::CenterTip) {
        const QWidget* widget = tool.widget;
        // Centres the tip under the widget's bottom edge: a widget 100 wide and a tip 60 wide put
        // the tip 50 - 30 = 20 right of the widget's left edge.
        position = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height())) -
                   QPoint(width() / 2, 0);
    } else {
        position = QCursor::pos() + QPoint(0, 20); // below the pointer
    }
    if (const QScreen* screen = tool.widget->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the tip on the tool's screen: with left 0, right 999 and a tip 200 wide, x is at
        // most 799. The qMax keeps the upper bound from falling below the lower one when the tip
        // is larger than the screen; it then starts at the left or top edge.
        position.setX(qBound(area.left(), position.x(), qMax(area.left(), area.right() - width())));
        position.setY(qBound(area.top(), position.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(position);
}

void ToolTipWindow::paintEvent(QPaintEvent*)
{
    if (m_style & ToolTipApi::Balloon) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.setBrush(palette().brush(QPalette::ToolTipBase));
        // The half-pixel inset keeps the one-pixel outline inside the widget, where it would
        // otherwise be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), BalloonRadius,
                                BalloonRadius);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
}

void ToolTipWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!(m_style & ToolTipApi::Balloon))
        return;
    // The mask is a fixed shape, so it is rebuilt at each new size; an old one would cut off a
    // grown tip.
    QPainterPath outline;
    outline.addRoundedRect(rect(), BalloonRadius, BalloonRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}
