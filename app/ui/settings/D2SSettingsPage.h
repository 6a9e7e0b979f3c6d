#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class D2SSettingsPage;
}
class FolderChooser;

// The page "Allgemeine Encoder Einstellungen": the folder DVD2SVCD works and delivers in, chosen
// in a drive list and a folder tree that follow each other, and two switches of DVD2SVCD.
class D2SSettingsPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit D2SSettingsPage(QWidget* parent = nullptr);
    ~D2SSettingsPage() override;

    // Shows the folder; one that cannot be shown leaves the folder shown before, and the drive
    // list shows that folder's drive.
    void setTargetFolder(const QString& folder);
    // The folder shown; only a drive root ends in a separator.
    QString targetFolder() const;

private:
    std::unique_ptr<Ui::D2SSettingsPage> m_ui;
    FolderChooser* m_folder = nullptr;
};
