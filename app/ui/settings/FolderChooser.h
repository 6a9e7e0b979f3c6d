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

    // Shows the folder. False, changing nothing, when it is no folder that can be listed.
    bool setDirPath(const QString& path);
    // The folder shown; only a drive root ends in a separator.
    QString dirPath() const { return m_dirPath; }
    // The drive whose root is the longest beginning of the path.
    QString driveOf(const QString& path) const;

private:
    void fillDrives();
    void showDriveOf(const QString& path);
    void driveChosen(int index);
    void folderChosen(const QModelIndex& current);
    void makeNewFolder();

    QComboBox* m_driveList;
    QTreeView* m_tree;
    QFileSystemModel* m_folders;
    DriveSource m_driveSource;
    QList<MountedDrive> m_drives;
    QString m_dirPath;
    bool m_settingPath = false;
};
