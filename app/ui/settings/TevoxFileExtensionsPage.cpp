#include "TevoxFileExtensionsPage.h"

#include "ui_TevoxFileExtensionsPage.h"

TevoxFileExtensionsPage::TevoxFileExtensionsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::TevoxFileExtensionsPage>())
{
    m_ui->setupUi(this);
}

TevoxFileExtensionsPage::~TevoxFileExtensionsPage() = default;
