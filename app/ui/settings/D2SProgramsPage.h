#pragma once

#include <QGroupBox>

#include <array>
#include <memory>

namespace Ui {
class D2SProgramsPage;
}
class D2SSettingsFiles;
class QLineEdit;
class QToolButton;

// The page "Encoding Programme": the paths of seven programs DVD2SVCD uses.
class D2SProgramsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SProgramsPage(QWidget* parent = nullptr);
    ~D2SProgramsPage() override;

    // The seven paths from the settings copy's [Executables].
    void load(const D2SSettingsFiles& files);
    void store(D2SSettingsFiles& files) const;

private:
    struct ProgramPath
    {
        const char* key;
        QLineEdit* field;
        QToolButton* browse;
        const char* filter;
    };

    // In the order they are read.
    std::array<ProgramPath, 7> programPaths() const;

    std::unique_ptr<Ui::D2SProgramsPage> m_ui;
};
