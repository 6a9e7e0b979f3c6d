#include "D2SSettingsPage.h"

#include "FolderChooser.h"
#include "ui_D2SSettingsPage.h"

D2SSettingsPage::D2SSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SSettingsPage>())
{
    m_ui->setupUi(this);
    m_folder = new FolderChooser(m_ui->DriveD2S, m_ui->DirD2S, m_ui->cmdNeuerOrdnerD2S);
}

D2SSettingsPage::~D2SSettingsPage() = default;

void D2SSettingsPage::setTargetFolder(const QString& folder)
{
    m_folder->setDirPath(folder);
}

QString D2SSettingsPage::targetFolder() const
{
    return m_folder->dirPath();
}
