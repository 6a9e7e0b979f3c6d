#pragma once

#include "MountedDrives.h"

#include <QGroupBox>

#include <functional>
#include <memory>

namespace Ui {
class TevoxPathsPage;
}
class QFileSystemModel;
class QModelIndex;

// The page "Grab Pfad": the grab folder, chosen in a drive list of the mounted file systems and
// a folder tree that follow each other.
class TevoxPathsPage : public QGroupBox
{
    Q_OBJECT

public:
    using DriveSource = std::function<QList<MountedDrive>()>;

    explicit TevoxPathsPage(QWidget* parent = nullptr, DriveSource drives = mountedDrives);
    ~TevoxPathsPage() override;

    // Shows the stored grab folder, created (one level) when it is missing. An empty path shows
    // the home folder; a folder that can be neither created nor shown shows its nearest existing
    // parent, and a line on the page says why. The page always opens.
    void openGrabPath(const QString& stored);
    // The folder shown, as the engine takes it: ending in "/".
    QString grabPath() const;

private:
    // False, changing nothing, when the path is no folder that can be listed.
    bool setDirPath(const QString& path);
    void showDriveOf(const QString& path);
    void fillDrives();
    void Drive1_Change(int index);
    void Dir1_Change(const QModelIndex& current);
    void cmdNeuerOrdner_Click();

    std::unique_ptr<Ui::TevoxPathsPage> m_ui;
    QFileSystemModel* m_folders = nullptr;
    DriveSource m_driveSource;
    QList<MountedDrive> m_drives;
    QString m_dirPath;
    bool m_settingPath = false;
};
