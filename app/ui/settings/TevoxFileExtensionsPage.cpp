/*
 * Carries the file extensions between the settings bag and the page's line edits. load and store
 * walk the same table, so the two directions cannot differ in which setting belongs to which
 * field.
 */
#include "TevoxFileExtensionsPage.h"

#include "BagValues.h"
#include "ui_TevoxFileExtensionsPage.h"

#include <array>

namespace {

// The rows hold the widget pointers that setupUi fills in, so call this only afterwards. A further
// extension needs a row here and a larger array size.
std::array<BagField<QLineEdit>, 7> extensionFields(const Ui::TevoxFileExtensionsPage& ui)
{
    return {{{Setting::FileExtM2P, ui.txtM2P},
             {Setting::FileExtTXT, ui.txtTXT},
             {Setting::FileExtM2V, ui.txtM2V},
             {Setting::FileExtM2A, ui.txtM2A},
             {Setting::FileExtLOG, ui.txtLOG},
             {Setting::FileExtTS, ui.txtTS},
             {Setting::FileExtMKV, ui.txtMKV}}};
}

} // namespace

TevoxFileExtensionsPage::TevoxFileExtensionsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::TevoxFileExtensionsPage>())
{
    m_ui->setupUi(this);
}

TevoxFileExtensionsPage::~TevoxFileExtensionsPage() = default;

void TevoxFileExtensionsPage::load(const clsZedParameterBag& settings)
{
    for (const auto& [setting, field] : extensionFields(*m_ui))
        field->setText(bagText(settings, setting));
}

void TevoxFileExtensionsPage::store(clsZedParameterBag& settings) const
{
    for (const auto& [setting, field] : extensionFields(*m_ui))
        putText(settings, setting, field->text());
}
