/*
 * Loads and stores the output folder and two switches, with care for a folder that can't be shown
 * here. In that case the chooser keeps the stored text, a message appears, and store writes that
 * text back instead of the folder on display. The message goes away once the user chooses a
 * folder.
 */
#include "D2SSettingsPage.h"

#include "D2SSettingsFiles.h"
#include "FolderChooser.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "ui_D2SSettingsPage.h"

using namespace D2SSettingsTable;

D2SSettingsPage::D2SSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SSettingsPage>())
{
    m_ui->setupUi(this);
    m_folder = new FolderChooser(m_ui->DriveD2S, m_ui->DirD2S, m_ui->cmdNeuerOrdnerD2S);
    m_ui->lblFolderMessageD2S->hide();
    connect(m_folder, &FolderChooser::chosenByUser, m_ui->lblFolderMessageD2S, &QWidget::hide);
    m_fields = {
        {settingsRow("Automatic Shutdown"), m_ui->chkAutoShutdown},
        {settingsRow("Dont Delete Files"), m_ui->chkNoDelete},
    };
}

D2SSettingsPage::~D2SSettingsPage() = default;

void D2SSettingsPage::load(const D2SSettingsFiles& files)
{
    loadFields(m_fields, files);
    const QString stored = files.project(FilenamesSection, TargetFolderKey, TargetFolderDefault);
    const QString folder = basTevoxD2s::pathOnThisSystem(stored);
    // Hidden first, so a message from an earlier load doesn't outlast a successful one.
    m_ui->lblFolderMessageD2S->hide();
    if (m_folder->setDirPath(folder))
        return;
    // Keeps the text as stored, not the converted path, while the note names the folder in this
    // system's form.
    m_folder->keep(stored);
    m_ui->lblFolderMessageD2S->setText(FolderChooser::keptNote(folder));
    m_ui->lblFolderMessageD2S->show();
}

void D2SSettingsPage::store(D2SSettingsFiles& files) const
{
    // A kept folder is written back as it was read.
    const QString kept = m_folder->kept();
    // Only a folder taken from the display needs converting; a kept one is already in its stored
    // form.
    files.setProject(FilenamesSection, TargetFolderKey,
                     kept.isEmpty() ? files.forDVD2SVCD(m_folder->dirPath()) : kept);
    storeFields(m_fields, files);
}
