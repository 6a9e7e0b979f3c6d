/*
 * Turns a widget's address into a number and back; the way back compares that number with the
 * application's live widgets, so a stale handle is never dereferenced.
 */
#include "WindowHandles.h"

#include <QApplication>
#include <QWidget>

WindowHandle windowHandle(const QWidget* widget)
{
    return reinterpret_cast<WindowHandle>(widget);
}

QWidget* widgetOf(WindowHandle handle)
{
    if (!handle)
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(), [handle](QWidget* widget) {
        return windowHandle(widget) == handle;
    });
    return found == widgets.end() ? nullptr : *found;
}
