#pragma once

#include "D2SField.h"

#include <QGroupBox>

#include <memory>
#include <vector>

namespace Ui {
class D2SAudioSettingsPage;
}
class D2SSettingsFiles;

// The page "Encoder Audio Einstellungen": audio mode, audio bitrate and resampling to 44.1 kHz.
class D2SAudioSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SAudioSettingsPage(QWidget* parent = nullptr);
    ~D2SAudioSettingsPage() override;

    void load(const D2SSettingsFiles& files);
    void store(D2SSettingsFiles& files) const;

private:
    std::unique_ptr<Ui::D2SAudioSettingsPage> m_ui;
    std::vector<D2SField> m_fields;
};
