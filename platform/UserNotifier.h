#pragma once

#include "TevoxPlatformExport.h"

#include <QString>

#include <memory>

// Stands in for the modal message box: libraries never open windows, the program decides how a
// message reaches the user (a dialog in the GUI, a line in headless mode).
class TEVOXPLATFORM_EXPORT UserNotifier
{
public:
    virtual ~UserNotifier() = default;

    enum class Icon
    {
        None,
        Critical
    };

    // Shows the text with an OK button and returns once the user has seen it.
    virtual void showMessage(const QString& text, const QString& title, Icon icon = Icon::None) = 0;

    static UserNotifier& instance();
    // Replaces the program-wide notifier; the default writes "title: text" to standard error.
    static void setInstance(std::unique_ptr<UserNotifier> notifier);
};
