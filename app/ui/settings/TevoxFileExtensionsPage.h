#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class TevoxFileExtensionsPage;
}

// The page "Erweiterungen der Grab-Dateien": the extensions shown for the five grab files.
class TevoxFileExtensionsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit TevoxFileExtensionsPage(QWidget* parent = nullptr);
    ~TevoxFileExtensionsPage() override;

private:
    std::unique_ptr<Ui::TevoxFileExtensionsPage> m_ui;
};
