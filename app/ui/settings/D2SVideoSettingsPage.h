#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class D2SVideoSettingsPage;
}
class QButtonGroup;

// The page "Video Einstellugnen": aspect ratio, the MPEG-2 encoder with its executable, and the
// settings of the chosen encoder in one of two frames at the same place.
class D2SVideoSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SVideoSettingsPage(QWidget* parent = nullptr);
    ~D2SVideoSettingsPage() override;

    bool cinemaCraftSelected() const;
    // Each encoder option shows the frame its tag names while it is selected and hides it
    // otherwise.
    void ShowOptionFrames();

signals:
    // An encoder option became selected, by the user or by code.
    void encoderClicked();

private:
    void optCCEVEM_Click(int index);
    void cmdEncoderEXE_Click();

    std::unique_ptr<Ui::D2SVideoSettingsPage> m_ui;
};
