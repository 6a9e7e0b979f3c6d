#include "TevoxPathsPage.h"

#include "FolderTree.h"
#include "platform/NewFiles.h"
#include "platform/SystemErrorText.h"
#include "platform/UserNotifier.h"
#include "ui_TevoxPathsPage.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QScopedValueRollback>

#include <cerrno>

namespace {

const QString newFolderTitle = QStringLiteral("Neuer Ordner");

bool isListableFolder(const QFileInfo& folder)
{
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

// Why a folder cannot be shown.
int showProblem(const QFileInfo& folder)
{
    if (!folder.exists())
        return ENOENT;
    return folder.isDir() ? EACCES : ENOTDIR;
}

} // namespace

TevoxPathsPage::TevoxPathsPage(QWidget* parent, DriveSource drives)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::TevoxPathsPage>()),
      m_driveSource(std::move(drives))
{
    m_ui->setupUi(this);
    m_ui->lblPathMessage->hide();
    m_folders = showFoldersIn(m_ui->Dir1);
    fillDrives();
    connect(m_ui->Drive1, &QComboBox::activated, this, &TevoxPathsPage::Drive1_Change);
    connect(m_ui->Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TevoxPathsPage::Dir1_Change);
    connect(m_ui->cmdNeuerOrdner, &QPushButton::clicked, this,
            &TevoxPathsPage::cmdNeuerOrdner_Click);
}

TevoxPathsPage::~TevoxPathsPage() = default;

void TevoxPathsPage::fillDrives()
{
    m_drives = m_driveSource();
    const QSignalBlocker quiet(m_ui->Drive1);
    m_ui->Drive1->clear();
    for (const MountedDrive& drive : m_drives)
        m_ui->Drive1->addItem(driveText(drive), drive.root);
}

void TevoxPathsPage::openGrabPath(const QString& stored)
{
    m_ui->lblPathMessage->hide();
    if (stored.trimmed().isEmpty()) {
        setDirPath(QDir::homePath());
        return;
    }
    const QString wanted = QDir::cleanPath(stored);
    const QFileInfo folder(wanted);
    int problem = 0;
    // A drive root is never created: a missing mount must not become a folder on the system disk.
    const bool driveRoot = driveOf(wanted, m_drives) == wanted;
    if (!driveRoot && !folder.exists())
        problem = NewFiles::createFolder(wanted);
    if (problem == 0 && setDirPath(wanted))
        return;
    if (problem == 0)
        problem = showProblem(QFileInfo(wanted));
    QString shown = wanted;
    while (!setDirPath(shown) && shown != u"/")
        shown = QFileInfo(shown).path();
    m_ui->lblPathMessage->setText(
        QStringLiteral("Der Grab-Ordner %1 kann nicht angelegt oder gezeigt werden: %2. "
                       "Gezeigt wird %3.")
            .arg(wanted, systemErrorText(problem), m_dirPath));
    m_ui->lblPathMessage->show();
}

QString TevoxPathsPage::grabPath() const
{
    return m_dirPath.endsWith(u'/') ? m_dirPath : m_dirPath + u'/';
}

bool TevoxPathsPage::setDirPath(const QString& path)
{
    const QFileInfo folder(path);
    if (!isListableFolder(folder))
        return false;
    m_dirPath = QDir::cleanPath(folder.absoluteFilePath());
    const QModelIndex index = m_folders->index(m_dirPath);
    {
        const QScopedValueRollback<bool> setting(m_settingPath, true);
        m_ui->Dir1->setCurrentIndex(index);
    }
    m_ui->Dir1->expand(index);
    m_ui->Dir1->scrollTo(index);
    showDriveOf(m_dirPath);
    return true;
}

void TevoxPathsPage::showDriveOf(const QString& path)
{
    const QString root = driveOf(path, m_drives);
    int row = m_ui->Drive1->findData(root);
    if (row < 0) {
        // Mounted since the list was filled.
        fillDrives();
        row = m_ui->Drive1->findData(root);
    }
    const QSignalBlocker quiet(m_ui->Drive1);
    m_ui->Drive1->setCurrentIndex(row);
}

// A drive that is not ready cannot be shown: the list returns to the folder's drive.
void TevoxPathsPage::Drive1_Change(int index)
{
    if (!setDirPath(m_ui->Drive1->itemData(index).toString()))
        showDriveOf(m_dirPath);
}

// A folder that cannot be listed is not taken: the tree returns to the folder shown before.
void TevoxPathsPage::Dir1_Change(const QModelIndex& current)
{
    if (m_settingPath || !current.isValid())
        return;
    if (!setDirPath(m_folders->filePath(current)))
        setDirPath(m_dirPath);
}

void TevoxPathsPage::cmdNeuerOrdner_Click()
{
    bool answered = false;
    const QString answer = QInputDialog::getText(this, newFolderTitle, newFolderTitle,
                                                 QLineEdit::Normal, m_dirPath, &answered);
    if (!answered || answer.isEmpty() || answer.endsWith(u'/'))
        return;
    // A relative answer names a folder inside the one shown.
    const QString folder = QDir::cleanPath(QDir(m_dirPath).absoluteFilePath(answer));
    if (const int error = NewFiles::createFolder(folder); error != 0)
        UserNotifier::instance().showMessage(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                .arg(folder, systemErrorText(error)),
            newFolderTitle);
}
