#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class TevoxSettingsPage;
}
class clsZedParameterBag;

// The page "Einstellung": EPG file, log file, clock synchronisation, the command run after each
// recording, and whether the program starts with the desktop session.
class TevoxSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit TevoxSettingsPage(QWidget* parent = nullptr);
    ~TevoxSettingsPage() override;

    // The autostart switch shows the desktop's autostart entry, not a setting of the store.
    void load(const clsZedParameterBag& settings);
    void store(clsZedParameterBag& settings) const;
    // Writes or removes the desktop's autostart entry when the switch differs from it; empty
    // when done, else why not, in German.
    QString storeAutostart() const;

private:
    std::unique_ptr<Ui::TevoxSettingsPage> m_ui;
};
