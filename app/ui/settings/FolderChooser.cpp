/*
 * Keeps a drive list, a folder tree and m_dirPath on the same folder. Choices in either widget go
 * through takeUsersChoice() to showPath(), the one place that changes m_dirPath and moves both
 * widgets. Movements made by code are kept from looking like the user's. Beside the shown folder,
 * m_kept can hold a stored one that is out of reach, until setDirPath() or a choice by the user
 * succeeds.
 */
#include "FolderChooser.h"

#include "platform/NewFiles.h"
#include "platform/SystemErrorText.h"
#include "platform/UserNotifier.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QScopedValueRollback>
#include <QTreeView>

#include <cerrno>

FolderChooser::FolderChooser(QComboBox* drives, QTreeView* folders, QAbstractButton* newFolder,
                             DriveSource driveSource)
    : QObject(folders), m_driveList(drives), m_tree(folders),
      m_folders(new QFileSystemModel(folders)), m_driveSource(std::move(driveSource))
{
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    m_folders->setRootPath(QDir::rootPath());
    m_tree->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    // Long names scroll instead of being cut.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    fillDrives();
    setDirPath(QDir::homePath());
    // Connected last, so the start in the home folder does not count as the user's choice, and
    // after setModel(), which gives the tree a new selection model.
    connect(m_driveList, &QComboBox::activated, this, &FolderChooser::driveChosen);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderChooser::folderChosen);
    connect(newFolder, &QAbstractButton::clicked, this, &FolderChooser::makeNewFolder);
}

void FolderChooser::fillDrives()
{
    m_drives = m_driveSource();
    const QSignalBlocker quiet(m_driveList);
    m_driveList->clear();
    for (const MountedDrive& drive : std::as_const(m_drives))
        m_driveList->addItem(driveText(drive), drive.root);
}

QString FolderChooser::driveOf(const QString& path) const
{
    // The leading :: reaches the free function, which this member's name hides.
    return ::driveOf(path, m_drives);
}

bool FolderChooser::setDirPath(const QString& path)
{
    if (!showPath(path))
        return false;
    m_kept.clear();
    return true;
}

bool FolderChooser::showPath(const QString& path)
{
    const QFileInfo folder(path);
    // Listing a folder needs the right to read it and to enter it. All tests come before the first
    // change, so a refusal leaves everything as it was.
    if (path.isEmpty() || !folder.isDir() || !folder.isReadable() || !folder.isExecutable())
        return false;
    m_dirPath = QDir::cleanPath(folder.absoluteFilePath());
    const QModelIndex index = m_folders->index(m_dirPath);
    {
        // setCurrentIndex() calls folderChosen() through currentChanged; the flag makes it return.
        const QScopedValueRollback<bool> setting(m_settingPath, true);
        m_tree->setCurrentIndex(index);
    }
    m_tree->expand(index);
    m_tree->scrollTo(index);
    showDriveOf(m_dirPath);
    return true;
}

void FolderChooser::showDriveOf(const QString& path)
{
    const QString root = driveOf(path);
    int row = m_driveList->findData(root);
    if (row < 0) {
        // Mounted since the list was filled.
        fillDrives();
        row = m_driveList->findData(root);
    }
    const QSignalBlocker quiet(m_driveList);
    m_driveList->setCurrentIndex(row);
}

void FolderChooser::keep(const QString& stored)
{
    m_kept = stored;
    // Climbs until a folder can be shown: without the disk, /media/disk/films may end at /media.
    // It uses showPath() because setDirPath() would clear m_kept.
    QString shown = QDir::cleanPath(stored);
    while (!showPath(shown) && shown != u"/")
        shown = QFileInfo(shown).path();
}

QString FolderChooser::keptNote(const QString& folder, int error)
{
    if (error == 0) {
        const QFileInfo info(QDir::cleanPath(folder));
        // Nothing there gives ENOENT, a folder that exists but was refused gives EACCES, and a
        // plain file of that name gives ENOTDIR.
        error = !info.exists() ? ENOENT : info.isDir() ? EACCES : ENOTDIR;
    }
    return QStringLiteral("Der Ordner %1 ist jetzt nicht erreichbar (%2). Er bleibt eingestellt, "
                          "bis Sie einen anderen wählen.")
        .arg(folder, systemErrorText(error));
}

void FolderChooser::takeUsersChoice(const QString& path)
{
    if (!showPath(path)) {
        // The widget has already moved to the refused folder; showing the old one again brings
        // both back, without a signal and with m_kept intact.
        showPath(m_dirPath);
        return;
    }
    // Cleared before the signal, so a slot that asks kept() gets the new state.
    m_kept.clear();
    emit chosenByUser();
}

// A drive that is not ready cannot be shown: the list returns to the folder's drive.
void FolderChooser::driveChosen(int index)
{
    // activated also comes when the current drive is picked again, which leads back to its root.
    takeUsersChoice(m_driveList->itemData(index).toString());
}

// A folder that cannot be listed is not taken: the tree returns to the folder shown before.
void FolderChooser::folderChosen(const QModelIndex& current)
{
    if (m_settingPath || !current.isValid())
        return;
    takeUsersChoice(m_folders->filePath(current));
}

void FolderChooser::makeNewFolder()
{
    const QString title = QStringLiteral("Neuer Ordner");
    bool answered = false;
    const QString answer = QInputDialog::getText(m_tree->window(), title, title, QLineEdit::Normal,
                                                 m_dirPath, &answered);
    // The dialog starts with the shown folder's path; at the root that is "/", which names no new
    // folder.
    if (!answered || answer.isEmpty() || answer.endsWith(u'/'))
        return;
    // A relative answer names a folder inside the one shown.
    const QString folder = QDir::cleanPath(QDir(m_dirPath).absoluteFilePath(answer));
    // With /home/a shown, "films" becomes /home/a/films, while "/tmp/x" stays as typed. The shown
    // folder does not change.
    if (const int error = NewFiles::createFolder(folder); error != 0)
        UserNotifier::instance().showMessage(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                .arg(folder, systemErrorText(error)),
            title);
}
