#pragma once

#include "ToolTipWindowApi.h"

class QWidget;

// A widget's handle is its address: unlike QWidget::winId() it does not turn the widget and its
// siblings into native windows. A handle is found again only while its widget lives.
WindowHandle windowHandle(const QWidget* widget);
QWidget* widgetOf(WindowHandle handle);
