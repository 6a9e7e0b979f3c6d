#pragma once

#include "UserNotifier.h"

// A message box with an OK button.
class GuiNotifier : public UserNotifier
{
public:
    void showMessage(const QString& text, const QString& title, Icon icon) override;
};
