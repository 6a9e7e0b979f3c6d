#include "D2SSettingsPage.h"

#include "FolderTree.h"
#include "platform/NewFiles.h"
#include "platform/SystemErrorText.h"
#include "platform/UserNotifier.h"
#include "ui_D2SSettingsPage.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>

D2SSettingsPage::D2SSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SSettingsPage>())
{
    m_ui->setupUi(this);
    m_folders = showFoldersIn(m_ui->DirD2S);
    m_drives = mountedDrives();
    for (const MountedDrive& drive : std::as_const(m_drives))
        m_ui->DriveD2S->addItem(driveText(drive), drive.root);
    setDirPath(QDir::homePath());
    connect(m_ui->DriveD2S, &QComboBox::activated, this, &D2SSettingsPage::DriveD2S_Change);
    connect(m_ui->DirD2S->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &D2SSettingsPage::DirD2S_Change);
    connect(m_ui->cmdNeuerOrdnerD2S, &QPushButton::clicked, this,
            &D2SSettingsPage::cmdNeuerOrdnerD2S_Click);
}

D2SSettingsPage::~D2SSettingsPage() = default;

void D2SSettingsPage::setTargetFolder(const QString& folder)
{
    if (!setDirPath(folder))
        showDriveOfFolder();
}

bool D2SSettingsPage::setDirPath(const QString& path)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir() || !folder.isReadable() || !folder.isExecutable())
        return false;
    m_dirPath = QDir::cleanPath(folder.absoluteFilePath());
    const QModelIndex index = m_folders->index(m_dirPath);
    {
        const QSignalBlocker quiet(m_ui->DirD2S->selectionModel());
        m_ui->DirD2S->setCurrentIndex(index);
    }
    m_ui->DirD2S->expand(index);
    m_ui->DirD2S->scrollTo(index);
    showDriveOfFolder();
    return true;
}

void D2SSettingsPage::showDriveOfFolder()
{
    const QSignalBlocker quiet(m_ui->DriveD2S);
    m_ui->DriveD2S->setCurrentIndex(m_ui->DriveD2S->findData(driveOf(m_dirPath, m_drives)));
}

// A drive that is not ready cannot be shown: the list returns to the folder's drive.
void D2SSettingsPage::DriveD2S_Change(int index)
{
    if (!setDirPath(m_ui->DriveD2S->itemData(index).toString()))
        showDriveOfFolder();
}

// A folder that cannot be listed is not taken: the tree returns to the folder shown before.
void D2SSettingsPage::DirD2S_Change(const QModelIndex& current)
{
    if (current.isValid() && !setDirPath(m_folders->filePath(current)))
        setDirPath(m_dirPath);
}

void D2SSettingsPage::cmdNeuerOrdnerD2S_Click()
{
    const QString title = QStringLiteral("Neuer Ordner");
    bool answered = false;
    const QString answer =
        QInputDialog::getText(this, title, title, QLineEdit::Normal, m_dirPath, &answered);
    if (!answered || answer.isEmpty() || answer.endsWith(QDir::separator()))
        return;
    const QString folder = QDir::cleanPath(QDir(m_dirPath).absoluteFilePath(answer));
    if (const int error = NewFiles::createFolder(folder); error != 0)
        UserNotifier::instance().showMessage(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                .arg(folder, systemErrorText(error)),
            title);
}
