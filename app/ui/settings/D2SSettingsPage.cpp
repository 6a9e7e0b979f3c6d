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
    m_fields = {
        {settingsRow("Automatic Shutdown"), m_ui->chkAutoShutdown},
        {settingsRow("Dont Delete Files"), m_ui->chkNoDelete},
    };
}

D2SSettingsPage::~D2SSettingsPage() = default;

void D2SSettingsPage::load(const D2SSettingsFiles& files)
{
    loadFields(m_fields, files);
    m_folder->setDirPath(basTevoxD2s::pathOnThisSystem(
        files.project(FilenamesSection, TargetFolderKey, TargetFolderDefault)));
}

void D2SSettingsPage::store(D2SSettingsFiles& files) const
{
    files.setProject(FilenamesSection, TargetFolderKey, files.forDVD2SVCD(m_folder->dirPath()));
    storeFields(m_fields, files);
}
