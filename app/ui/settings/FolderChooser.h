#pragma once

#include "MountedDrives.h"

#include <QObject>

#include <functional>

class QAbstractButton;
class QComboBox;
class QFileSystemModel;
class QModelIndex;
class QTreeView;

// A folder chosen with a page's drive list and folder tree, which follow each other, and its
// "&Neuer Ordner" button. The widgets stay the page's; this keeps them in step.
class FolderChooser : public QObject
{
    Q_OBJECT

public:
    using DriveSource = std::function<QList<MountedDrive>()>;

    FolderChooser(QComboBox* drives, QTreeView* folders, QAbstractButton* newFolder,
                  DriveSource driveSource = mountedDrives);

    // Shows the folder and takes it as the chosen one. False, changing nothing, when it is no
    // folder that can be listed.
    bool setDirPath(const QString& path);
    // The folder shown; only a drive root ends in a separator.
    QString dirPath() const { return m_dirPath; }
    // A stored folder that cannot be shown now (a disk not plugged in) stays the chosen one, as
    // it was stored, until the user picks another; the nearest folder above it is shown.
    void keep(const QString& stored);
    // The kept folder; empty once the user picked one, or when none was kept.
    QString kept() const { return m_kept; }
    // The line a page shows while a folder is kept, with why it cannot be shown: `error`, or when
    // 0, what the folder is now.
    static QString keptNote(const QString& folder, int error = 0);
    // The drive whose root is the longest beginning of the path.
    QString driveOf(const QString& path) const;

signals:
    // The user went to another folder, with the drive list or the tree.
    void chosenByUser();

private:
    void fillDrives();
    // Shows the folder; false, changing nothing, when it cannot be listed.
    bool showPath(const QString& path);
    void showDriveOf(const QString& path);
    void driveChosen(int index);
    void folderChosen(const QModelIndex& current);
    // Goes to the user's folder; one that cannot be listed leaves the folder shown before.
    void takeUsersChoice(const QString& path);
    void makeNewFolder();

    QComboBox* m_driveList;
    QTreeView* m_tree;
    QFileSystemModel* m_folders;
    DriveSource m_driveSource;
    QList<MountedDrive> m_drives;
    QString m_dirPath;
    QString m_kept;
    bool m_settingPath = false;
};
