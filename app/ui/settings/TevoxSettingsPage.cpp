#include "TevoxSettingsPage.h"

#include "ui_TevoxSettingsPage.h"

TevoxSettingsPage::TevoxSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::TevoxSettingsPage>())
{
    m_ui->setupUi(this);
}

TevoxSettingsPage::~TevoxSettingsPage() = default;
