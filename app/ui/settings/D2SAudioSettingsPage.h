#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class D2SAudioSettingsPage;
}

// The page "Encoder Audio Einstellungen": audio mode, audio bitrate and resampling to 44.1 kHz.
class D2SAudioSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SAudioSettingsPage(QWidget* parent = nullptr);
    ~D2SAudioSettingsPage() override;

private:
    std::unique_ptr<Ui::D2SAudioSettingsPage> m_ui;
};
