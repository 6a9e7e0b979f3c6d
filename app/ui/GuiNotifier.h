#pragma once

#include "platform/UserNotifier.h"

#include <QHash>
#include <QPointer>

class QMessageBox;

// A message box with an OK button that does not block its caller: messages come from socket,
// timer and process handlers, and a nested event loop there would let the handler run again
// under itself. The box shows and deletes itself when closed; the same message arriving again
// while its box is open counts up in that box ("(3×)") instead of stacking boxes. A box about
// what the user does in a window that ends when closed stands above that window.
class GuiNotifier : public UserNotifier
{
public:
    ~GuiNotifier() override;

    void showMessage(const QString& text, const QString& title, Icon icon) override;

private:
    struct OpenBox
    {
        QPointer<QMessageBox> box;
        int count = 0;
    };

    QHash<QString, OpenBox> m_open;
};
