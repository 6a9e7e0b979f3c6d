#pragma once

#include "D2SField.h"

#include <QGroupBox>

#include <memory>
#include <vector>

namespace Ui {
class D2SVideoSettingsPage;
}
class D2SSettingsFiles;

// The page "Video Einstellugnen": aspect ratio, the MPEG-2 encoder with its executable, and the
// settings of the chosen encoder in one of two frames at the same place.
class D2SVideoSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SVideoSettingsPage(QWidget* parent = nullptr);
    ~D2SVideoSettingsPage() override;

    // The encoder, its mode and settings, then the aspect ratio. The encoder's executable comes
    // with loadEncoderPath().
    void load(const D2SSettingsFiles& files);
    // The executable stored for the selected encoder, the TMPGEnc one when none is selected.
    void loadEncoderPath(const D2SSettingsFiles& files);
    // The executable under the selected encoder's key only; the other keeps its value.
    void store(D2SSettingsFiles& files) const;

    QString encoderPath() const;
    // Each encoder option shows the frame its tag names while it is selected and hides it
    // otherwise.
    void ShowOptionFrames();

signals:
    // An encoder option became selected, by the user or by code.
    void encoderClicked();
    void encoderPathChanged();

private:
    bool cinemaCraftSelected() const;
    void optCCEVEM_Click(int index);
    void cmdEncoderEXE_Click();

    std::unique_ptr<Ui::D2SVideoSettingsPage> m_ui;
    std::vector<D2SField> m_fields;
};
