#pragma once

#include "BagValues.h"

#include <QGroupBox>
#include <QTimer>

#include <memory>

namespace Ui {
class DBoxSettingsPage;
}
class clsZedParameterBag;

// The page "DBox-Einstellungen": the receiver's address, the command port, what the receiver
// reported about itself and what it offers for recording. Every change of the address is announced
// at once; asking the receiver waits until typing pauses, so one address typed is one connection
// attempt.
class DBoxSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    // A pause in typing this long settles the address.
    static constexpr int TypingPauseMs = 700;

    explicit DBoxSettingsPage(QWidget* parent = nullptr);
    ~DBoxSettingsPage() override;

    // The address, announced and settled at once, then the port.
    void load(const clsZedParameterBag& settings);
    void store(clsZedParameterBag& settings) const;
    // A port out of its range.
    std::optional<PageProblem> check() const;

    // Settles the address now, changed or not.
    void settleAddress();
    // Rebuilds tvDBoxInfo from the engine's dBoxInfo table.
    void FillDBoxInfo(const clsZedParameterBag& dBoxInfo);
    // While the receiver at `address` is asked: no information yet, "verbinde mit …" instead.
    void showConnecting(const QString& address);
    // What the receiver offers for recording, as found from its answers; empty when not known.
    void showOffers(const QString& text);

signals:
    // Every change of txtdBoxIPAdress, trimmed.
    void addressEdited(const QString& address);
    // Typing paused, Enter was pressed or the field lost focus after a change: time to connect.
    void addressSettled();

private:
    void settleTyping();

    std::unique_ptr<Ui::DBoxSettingsPage> m_ui;
    QTimer m_typingPause;
    bool m_typed = false;
};
