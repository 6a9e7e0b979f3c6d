#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class TevoxSettingsPage;
}

// The page "Einstellung": EPG file, log file, clock synchronisation and the command run after
// each recording.
class TevoxSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit TevoxSettingsPage(QWidget* parent = nullptr);
    ~TevoxSettingsPage() override;

private:
    std::unique_ptr<Ui::TevoxSettingsPage> m_ui;
};
