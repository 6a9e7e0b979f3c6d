#include "TevoxPathsPage.h"

#include "BagValues.h"
#include "app/core/settings/FirstStart.h"
#include "platform/NewFiles.h"
#include "ui_TevoxPathsPage.h"

#include <QDir>

TevoxPathsPage::TevoxPathsPage(QWidget* parent, FolderChooser::DriveSource drives)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::TevoxPathsPage>())
{
    m_ui->setupUi(this);
    m_ui->lblPathMessage->hide();
    m_folder = new FolderChooser(m_ui->Drive1, m_ui->Dir1, m_ui->cmdNeuerOrdner, std::move(drives));
    connect(m_folder, &FolderChooser::chosenByUser, m_ui->lblPathMessage, &QWidget::hide);
}

TevoxPathsPage::~TevoxPathsPage() = default;

void TevoxPathsPage::load(const clsZedParameterBag& settings)
{
    openGrabPath(bagText(settings, Setting::TevoxGrabPath));
}

void TevoxPathsPage::store(clsZedParameterBag& settings) const
{
    putText(settings, Setting::TevoxGrabPath, grabPath());
}

void TevoxPathsPage::openGrabPath(const QString& stored)
{
    m_ui->lblPathMessage->hide();
    if (stored.trimmed().isEmpty()) {
        showUsualFolder();
        return;
    }
    const QString wanted = QDir::cleanPath(stored);
    const QFileInfo folder(wanted);
    int problem = 0;
    // A drive root is never created: a missing mount must not become a folder on the system disk.
    const bool driveRoot = m_folder->driveOf(wanted) == wanted;
    if (!driveRoot && !folder.exists())
        problem = NewFiles::createFolder(wanted);
    if (problem == 0 && m_folder->setDirPath(wanted))
        return;
    m_folder->keep(stored);
    m_ui->lblPathMessage->setEnabled(true);
    m_ui->lblPathMessage->setText(FolderChooser::keptNote(stored, problem));
    m_ui->lblPathMessage->show();
}

// No folder chosen yet: the videos folder, if there is one, and a grey line that suggests the
// usual grab folder in it. Nothing is made before the user asks for it.
void TevoxPathsPage::showUsualFolder()
{
    const QString usual = FirstStart::usualGrabFolder();
    const QString parent = QFileInfo(QDir::cleanPath(usual)).path();
    if (!m_folder->setDirPath(parent))
        m_folder->setDirPath(QDir::homePath());
    m_ui->lblPathMessage->setText(
        QStringLiteral("Noch kein Grab-Ordner gewählt. Üblich ist %1: mit „Neuer Ordner“ "
                       "anlegen, oder einen anderen Ordner wählen.")
            .arg(usual));
    m_ui->lblPathMessage->setEnabled(false);
    m_ui->lblPathMessage->show();
}

QString TevoxPathsPage::grabPath() const
{
    if (!m_folder->kept().isEmpty())
        return m_folder->kept();
    const QString folder = m_folder->dirPath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
