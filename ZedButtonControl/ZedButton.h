#pragma once

#include "TevoxButton10Export.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class PropertyBag;

// Flat push button with a small picture at its left and a caption beside it. It shows a raised
// frame while the mouse is over it and a sunken one while the left button is held on it.
//
// Back colour, fore colour, enabled state and font are the widget's own (palette roles Button
// and ButtonText, the enabled flag, the font). Every setter stores the value, announces it with
// propertyChanged and repaints at once; QWidget's setEnabled and setFont do the same, so the
// button behaves alike in code, in Designer forms and through the property system. The events carry
// Windows codes: buttons 1 left, 2 right, 4 middle; shift keys 1 shift, 2 control, 4 alt;
// virtual-key codes and ANSI characters.
class TEVOXBUTTON10_EXPORT ZedButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(QPixmap imageMouseOver READ imageMouseOver WRITE setImageMouseOver)
    Q_PROPERTY(QPixmap imageDisabled READ imageDisabled WRITE setImageDisabled)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool multiLine READ multiLine WRITE setMultiLine)

public:
    explicit ZedButton(QWidget* parent = nullptr);

    QColor backColor() const;
    void setBackColor(const QColor& color);
    QColor foreColor() const;
    void setForeColor(const QColor& color);
    bool enabled() const; // the button's own flag, whatever its parents say
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& picture);
    QPixmap imageMouseOver() const { return m_imageMouseOver; }
    void setImageMouseOver(const QPixmap& picture);
    QPixmap imageDisabled() const { return m_imageDisabled; }
    void setImageDisabled(const QPixmap& picture);
    bool multiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Repaints at once; while the left button holds the button down, the content stays as it is.
    void refresh();

    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

signals:
    void Click();
    void DblClick();
    void KeyDown(qint16 keyCode, qint16 shift);
    void KeyPress(qint16 keyAscii);
    void KeyUp(qint16 keyCode, qint16 shift);
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void propertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void changed(const char* propertyName);
    void setPaletteColor(QPalette::ColorRole role, const QColor& color);
    QFont ambientFont() const;

    // Drawing goes into m_surface, which stands for the window's content; paintEvent shows it.
    bool ensureSurface(); // false while the window has no area to draw into
    void requestPaint();
    void paintRequested();
    void paintContent(QPainter& dc, const QPixmap& picture);
    static void drawBorder(QPainter& dc, const QRect& rectangle, const QColor& colorTopLeft,
                           const QColor& colorBottomRight);
    void drawFrameNow(const QColor& colorTopLeft, const QColor& colorBottomRight);
    void showHover();
    void showPressed(qint16 button);
    void showReleased(qint16 button);
    void leaveHover();
    void cancelMouseMode();

    QPixmap m_image;
    QPixmap m_imageMouseOver;
    QPixmap m_imageDisabled;
    QColor m_highlightColor;
    QColor m_shadowColor;
    QString m_caption;
    bool m_pressed = false;
    bool m_multiLine = false;
    // What was last announced of the widget's own enabled flag and font; loading announces nothing.
    bool m_announcedEnabled = true;
    QFont m_announcedFont;
    bool m_loading = false;

    QPixmap m_surface;
    bool m_paintPending = true;
    bool m_clickArmed = false; // a left press began here and no double click took it
};
