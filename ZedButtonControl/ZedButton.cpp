/*
 * Draws the button into the pixmap m_surface and copies that to the window, so a hover, pressed or
 * after-click look drawn straight from a mouse handler survives later paints. A redraw of the rest
 * look is requested through m_paintPending and done by the next paintEvent, but skipped while
 * m_pressed is set. Property setters store, announce and repaint; changeEvent adds the same for
 * the widget's own enabled flag and font. The first mouse move grabs the mouse for the hover look,
 * and the grab must be given back when the pointer leaves or the button is hidden, disabled or
 * loses its active window.
 */
#include "ZedButton.h"

#include "CaptionText.h"
#include "PropertyBag.h"
#include "WindowsKeyCode.h"
#include "basZedButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// The constructor, readProperties and writeProperties share this value; the read and write
// defaults must agree, or a caption left at its default could load differently.
const QString defaultCaption = QStringLiteral("Quenda Button");

// Button highlight and shadow are system colours, not the button's own.
QColor systemColor(QPalette::ColorRole role)
{
    // The application palette is asked instead of the widget's, so setBackColor and a parent's
    // palette leave the frame colours alone.
    return QApplication::palette().color(QPalette::Active, role);
}

// Bits add up for held buttons: left and right together give 3. A button outside these three, such
// as a side button, gives 0.
qint16 windowsButtons(Qt::MouseButtons buttons)
{
    qint16 set = 0;
    if (buttons.testFlag(Qt::LeftButton))
        set |= 1;
    if (buttons.testFlag(Qt::RightButton))
        set |= 2;
    if (buttons.testFlag(Qt::MiddleButton))
        set |= 4;
    return set;
}

// The character as the ANSI key event carries it.
qint16 ansiCode(QChar character)
{
    // Codes up to 255 pass unchanged. The euro sign is U+20AC, 8364, and so becomes '?', 63.
    return character.unicode() < 256 ? static_cast<qint16>(character.unicode()) : qint16('?');
}

// An unset picture turns into an invalid variant, so it is written as no value and not as an empty
// pixmap.
QVariant pictureValue(const QPixmap& picture)
{
    return picture.isNull() ? QVariant() : QVariant::fromValue(picture);
}

} // namespace

// The frame colours are fetched here as well as in resizeEvent, because a press can arrive before
// the first resize.
ZedButton::ZedButton(QWidget* parent)
    : QWidget(parent), m_highlightColor(systemColor(QPalette::Light)),
      m_shadowColor(systemColor(QPalette::Dark)), m_caption(defaultCaption)
{
    // Qt then leaves the background unerased before paintEvent, which holds because the surface
    // covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Button);
    setForegroundRole(QPalette::ButtonText);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held and the hover look would never
    // start.
    setMouseTracking(true);
    m_announcedFont = font();
}

QColor ZedButton::backColor() const
{
    // The Active group is read whatever the button's state, so a disabled button still reports the
    // colour that was set.
    return palette().color(QPalette::Active, QPalette::Button);
}

void ZedButton::setBackColor(const QColor& color)
{
    // This also raises PaletteChange, where changeEvent just asks for a paint; the announcement
    // comes from changed() alone, so it goes out once.
    setPaletteColor(QPalette::Button, color);
    changed("BackColor");
}

QColor ZedButton::foreColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}

void ZedButton::setForeColor(const QColor& color)
{
    setPaletteColor(QPalette::ButtonText, color);
    changed("ForeColor");
}

bool ZedButton::enabled() const
{
    // Qt sets this attribute when the widget itself is disabled; isEnabled() would also be false
    // under a disabled parent.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void ZedButton::setImage(const QPixmap& picture)
{
    m_image = picture;
    changed("Image");
}

void ZedButton::setImageMouseOver(const QPixmap& picture)
{
    m_imageMouseOver = picture;
    changed("ImageMouseOver");
}

void ZedButton::setImageDisabled(const QPixmap& picture)
{
    m_imageDisabled = picture;
    changed("ImageDisabled");
}

void ZedButton::setMultiLine(bool multiLine)
{
    m_multiLine = multiLine;
    changed("MultiLine");
}

void ZedButton::setCaption(const QString& caption)
{
    m_caption = caption;
    changed("Caption");
}

void ZedButton::refresh()
{
    // Set before repaint(), which runs paintEvent synchronously on a visible widget. On a hidden
    // one nothing is painted and the flag waits for the first paint.
    m_paintPending = true;
    repaint();
}

void ZedButton::readProperties(const PropertyBag& bag)
{
    // Straight into the stores: loading is no change the container must hear of.
    m_loading = true;
    // setFont, setPaletteColor and setEnabled still reach changeEvent, where m_loading reduces
    // them to a paint request.
    setFont(bag.readProperty(QStringLiteral("Font"), ambientFont()).value<QFont>());
    m_image = bag.readProperty(QStringLiteral("Image")).value<QPixmap>();
    m_imageMouseOver = bag.readProperty(QStringLiteral("ImageMouseOver")).value<QPixmap>();
    m_imageDisabled = bag.readProperty(QStringLiteral("ImageDisabled")).value<QPixmap>();
    setPaletteColor(QPalette::Button,
                    bag.readProperty(QStringLiteral("BackColor"), systemColor(QPalette::Button))
                        .value<QColor>());
    setPaletteColor(QPalette::ButtonText,
                    bag.readProperty(QStringLiteral("ForeColor"), systemColor(QPalette::ButtonText))
                        .value<QColor>());
    setEnabled(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    m_multiLine = bag.readProperty(QStringLiteral("MultiLine"), false).toBool();
    m_caption = bag.readProperty(QStringLiteral("Caption"), defaultCaption).toString();
    // The loaded state becomes the baseline, so the next real change is compared with it and not
    // with the state before loading.
    m_announcedEnabled = enabled();
    m_announcedFont = font();
    m_loading = false;
    requestPaint();
}

// Each default given here matches the one in readProperties. The font's default is the ambient
// font, so it depends on the parent at the time of writing.
void ZedButton::writeProperties(PropertyBag& bag) const
{
    bag.writeProperty(QStringLiteral("Font"), QVariant::fromValue(font()),
                      QVariant::fromValue(ambientFont()));
    bag.writeProperty(QStringLiteral("Image"), pictureValue(m_image));
    bag.writeProperty(QStringLiteral("ImageMouseOver"), pictureValue(m_imageMouseOver));
    bag.writeProperty(QStringLiteral("ImageDisabled"), pictureValue(m_imageDisabled));
    bag.writeProperty(QStringLiteral("BackColor"), QVariant::fromValue(backColor()),
                      QVariant::fromValue(systemColor(QPalette::Button)));
    bag.writeProperty(QStringLiteral("ForeColor"), QVariant::fromValue(foreColor()),
                      QVariant::fromValue(systemColor(QPalette::ButtonText)));
    bag.writeProperty(QStringLiteral("Enabled"), enabled(), true);
    bag.writeProperty(QStringLiteral("MultiLine"), m_multiLine, false);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, defaultCaption);
}

void ZedButton::changed(const char* propertyName)
{
    // Handlers run after the value is stored but before the repaint: the getter gives the new
    // value while the window still has the old look.
    emit propertyChanged(QString::fromLatin1(propertyName));
    refresh();
}

void ZedButton::setPaletteColor(QPalette::ColorRole role, const QColor& color)
{
    QPalette colors = palette();
    // Without a colour group the role is set for active, inactive and disabled alike, and the
    // other roles keep their colours.
    colors.setColor(role, color);
    QWidget::setPalette(colors);
}

QFont ZedButton::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void ZedButton::paintEvent(QPaintEvent*)
{
    // Must come before the flag is tested, since a replaced surface sets m_paintPending itself.
    if (!ensureSurface())
        return;
    if (m_paintPending)
        paintRequested();
    QPainter(this).drawPixmap(0, 0, m_surface);
}

void ZedButton::resizeEvent(QResizeEvent*)
{
    m_highlightColor = systemColor(QPalette::Light);
    m_shadowColor = systemColor(QPalette::Dark);
    ensureSurface();
}

bool ZedButton::ensureSurface()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Compared in device pixels: a 27 by 22 button at ratio 2 needs a surface of 54 by 44. A
    // change of ratio alone, as on another screen, also replaces it.
    if (m_surface.size() == pixels && m_surface.devicePixelRatio() == ratio)
        return !m_surface.isNull();
    // The new window area is drawn by the next paint; what was on screen stays.
    QPixmap surface(pixels);
    surface.setDevicePixelRatio(ratio);
    surface.fill(backColor());
    // The old content matters while the button is pressed, because paintRequested then draws
    // nothing and this copy is what keeps the pressed look.
    if (!m_surface.isNull())
        QPainter(&surface).drawPixmap(0, 0, m_surface);
    m_surface = surface;
    m_paintPending = true;
    return !m_surface.isNull();
}

// Unlike refresh(), the paint is left to the event loop, which merges several requests into one.
void ZedButton::requestPaint()
{
    m_paintPending = true;
    update();
}

void ZedButton::paintRequested()
{
    // Cleared even if the pressed look blocks the redraw; the release calls refresh(), which sets
    // it again.
    m_paintPending = false;
    if (m_pressed)
        return; // the pressed look stays until the button comes up
    QPainter dc(&m_surface);
    // isEnabled() counts the parents, unlike enabled(), so a button in a disabled container shows
    // its disabled picture too.
    paintContent(dc, isEnabled() ? m_image : m_imageDisabled);
}

// Replaces the whole surface content including an old frame, so callers draw their border
// afterwards. The clip is undone by restore(), or it would cut that border off.
void ZedButton::paintContent(QPainter& dc, const QPixmap& picture)
{
    dc.fillRect(rect(), backColor());
    const QRect clip = rect().adjusted(2, 2, -2, -2);
    dc.save();
    dc.setClipRect(clip);
    SelectStdFont(dc, font(), foreColor());
    // On a button 27 wide the clip ends at column 24, so a box starting at 25 has no width and the
    // caption no room.
    QRect textBox(QPoint(25, 5), clip.bottomRight());
    if (!picture.isNull())
        dc.drawPixmap(QPoint(5, 4), picture);
    // The caption moves by one pixel while pressed; the picture stays where it is.
    if (m_pressed)
        textBox.translate(1, 1);
    drawCaption(dc, textBox, m_caption, m_multiLine);
    dc.restore();
}

void ZedButton::drawBorder(QPainter& dc, const QRect& rectangle, const QColor& colorTopLeft,
                           const QColor& colorBottomRight)
{
    // The frame runs through (left, top) and (right, bottom) of the rectangle shrunk by one,
    // right and bottom counted as the window system does: one past the last pixel.
    const int left = rectangle.left() + 1;
    // For a 27 by 22 button the frame runs through (1, 1) and (26, 21). The top line covers
    // columns 1 to 25, so the top right corner takes the bottom-right colour, while the left line,
    // rows 2 to 21, gives the bottom left corner the top-left colour.
    const int top = rectangle.top() + 1;
    const int right = rectangle.left() + rectangle.width() - 1;
    const int bottom = rectangle.top() + rectangle.height() - 1;
    // Four joined lines, each without its end point: up the left side, along the top, down the
    // right side, back along the bottom.
    dc.fillRect(left, top + 1, 1, bottom - top, colorTopLeft);
    dc.fillRect(left, top, right - left, 1, colorTopLeft);
    dc.fillRect(right, top, 1, bottom - top, colorBottomRight);
    dc.fillRect(left + 1, bottom, right - left, 1, colorBottomRight);
}

void ZedButton::drawFrameNow(const QColor& colorTopLeft, const QColor& colorBottomRight)
{
    if (!ensureSurface())
        return;
    QPainter dc(&m_surface);
    drawBorder(dc, rect(), colorTopLeft, colorBottomRight);
    // The painter has to end first: repaint() runs paintEvent at once, which may open its own
    // painter on m_surface.
    dc.end();
    repaint();
}

void ZedButton::showHover()
{
    if (!ensureSurface())
        return;
    QPainter dc(&m_surface);
    paintContent(dc, m_imageMouseOver);
    drawBorder(dc, rect(), systemColor(QPalette::Light), systemColor(QPalette::Dark));
    dc.end();
    repaint();
}

void ZedButton::showPressed(qint16 button)
{
    // The value is a Windows code; for right and middle the current look stays.
    if (button != 1)
        return;
    // Set before drawing, since paintContent shifts the caption by it and a pending redraw would
    // otherwise wipe out the pressed look during repaint().
    m_pressed = true;
    if (!ensureSurface())
        return;
    QPainter dc(&m_surface);
    paintContent(dc, m_imageMouseOver);
    drawBorder(dc, rect(), m_shadowColor, m_highlightColor);
    dc.end();
    repaint();
}

void ZedButton::showReleased(qint16)
{
    // Cleared first, or refresh() would leave the pressed look standing. The release of any button
    // ends it.
    m_pressed = false;
    refresh();
}

void ZedButton::leaveHover()
{
    refresh();
    // With the grab gone, the next move over the button counts as entering and shows the hover
    // look again.
    releaseMouse();
}

// Shared exit for disabling, hiding and window deactivation. The state is read before it is reset,
// so a paint is requested just when a hover or press was in progress.
void ZedButton::cancelMouseMode()
{
    // The mouse must never stay captured by a button that can no longer see it.
    const bool tracking = mouseGrabber() == this || m_pressed;
    if (mouseGrabber() == this)
        releaseMouse();
    m_pressed = false;
    m_clickArmed = false;
    if (tracking)
        requestPaint();
}

void ZedButton::mousePressEvent(QMouseEvent* event)
{
    const qint16 button = windowsButtons(event->button());
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    // The look changes before the signal, so MouseDown handlers already see the sunken frame.
    showPressed(button);
    emit MouseDown(button, windowsShiftState(event->modifiers()), event->position().x(),
                   event->position().y());
}

void ZedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the button, or one after a double click took the press, still emits
    // MouseUp but no Click.
    const bool click = event->button() == Qt::LeftButton && m_clickArmed &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    // A handler may delete the button; the pointer then becomes null and no member may be touched
    // any more.
    const QPointer<ZedButton> alive(this);
    emit MouseUp(windowsButtons(event->button()), windowsShiftState(event->modifiers()),
                 event->position().x(), event->position().y());
    if (!alive)
        return;
    showReleased(windowsButtons(event->button()));
    if (!click)
        return;
    emit Click();
    // Adds the raised frame over the rest look drawn by showReleased, so after a click the normal
    // picture is shown, not the hover one.
    if (alive)
        drawFrameNow(m_highlightColor, m_shadowColor);
}

void ZedButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Two quick right or middle presses count as ordinary presses, each with its MouseDown.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // The second press of a double click gives no click of its own.
    m_clickArmed = false;
    const QPointer<ZedButton> alive(this);
    emit DblClick();
    if (alive)
        showPressed(1);
}

void ZedButton::mouseMoveEvent(QMouseEvent* event)
{
    const qint16 buttons = windowsButtons(event->buttons());
    const QPointer<ZedButton> alive(this);
    emit MouseMove(buttons, windowsShiftState(event->modifiers()), event->position().x(),
                   event->position().y());
    // Left and right held together give 3, not 1, so such a move does go on to the hover checks.
    if (!alive || buttons == 1)
        return; // while the left button alone is held, the pressed look stays
    if (mouseGrabber() != this) {
        // Holding the mouse is what tells the button later that the pointer has left.
        grabMouse();
        showHover();
        return;
    }
    const QPoint globalPoint = mapToGlobal(event->position().toPoint());
    // The grab delivers moves from outside as well. Asking for the widget under the pointer, not
    // testing rect(), also treats another widget covering the button as leaving it.
    if (QApplication::widgetAt(globalPoint) != this)
        leaveHover();
}

void ZedButton::keyPressEvent(QKeyEvent* event)
{
    const QPointer<ZedButton> alive(this);
    emit KeyDown(windowsKeyCode(event->key(), event->modifiers()),
                 windowsShiftState(event->modifiers()));
    // Keys without text, such as F1, give KeyDown alone; of a longer text the first character is
    // reported.
    if (alive && !event->text().isEmpty())
        emit KeyPress(ansiCode(event->text().front()));
    // Not taken: the container may still act on the key.
    event->ignore();
}

void ZedButton::keyReleaseEvent(QKeyEvent* event)
{
    // While a key is held, auto-repeat sends releases too; KeyUp is kept for the real one, though
    // KeyDown repeats.
    if (!event->isAutoRepeat())
        emit KeyUp(windowsKeyCode(event->key(), event->modifiers()),
                   windowsShiftState(event->modifiers()));
    event->ignore();
}

void ZedButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (!isEnabled())
            cancelMouseMode();
        // A parent's change reaches the button too, but only its own flag is a property.
        if (!m_loading && enabled() != m_announcedEnabled) {
            // Recorded before the signal, so a handler that switches the flag again is compared
            // with the new value.
            m_announcedEnabled = enabled();
            changed("Enabled");
        } else {
            requestPaint();
        }
        break;
    case QEvent::FontChange:
        // WA_SetFont is set for a font given to the button itself; one inherited from the parent
        // just leads to a repaint.
        if (!m_loading && testAttribute(Qt::WA_SetFont) && font() != m_announcedFont) {
            m_announcedFont = font();
            changed("Font");
        } else {
            requestPaint();
        }
        break;
    case QEvent::PaletteChange:
        requestPaint();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool ZedButton::event(QEvent* event)
{
    // Another window coming to the front, such as a dialog opened by a click handler.
    if (event->type() == QEvent::WindowDeactivate)
        cancelMouseMode();
    return QWidget::event(event);
}

void ZedButton::hideEvent(QHideEvent* event)
{
    cancelMouseMode();
    QWidget::hideEvent(event);
}
