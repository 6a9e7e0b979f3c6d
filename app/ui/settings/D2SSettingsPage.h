#pragma once

#include "MountedDrives.h"

#include <QGroupBox>

#include <memory>

namespace Ui {
class D2SSettingsPage;
}
class QFileSystemModel;
class QModelIndex;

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
    QString targetFolder() const { return m_dirPath; }

private:
    // False, changing nothing, when the path is no folder that can be listed.
    bool setDirPath(const QString& path);
    void showDriveOfFolder();
    void DriveD2S_Change(int index);
    void DirD2S_Change(const QModelIndex& current);
    void cmdNeuerOrdnerD2S_Click();

    std::unique_ptr<Ui::D2SSettingsPage> m_ui;
    QFileSystemModel* m_folders = nullptr;
    QList<MountedDrive> m_drives;
    QString m_dirPath;
};
