#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class TevoxFileExtensionsPage;
}
class clsZedParameterBag;

// The page "Erweiterungen der Grab-Dateien": the extensions shown for the five grab files.
class TevoxFileExtensionsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit TevoxFileExtensionsPage(QWidget* parent = nullptr);
    ~TevoxFileExtensionsPage() override;

    void load(const clsZedParameterBag& settings);
    void store(clsZedParameterBag& settings) const;

private:
    std::unique_ptr<Ui::TevoxFileExtensionsPage> m_ui;
};
