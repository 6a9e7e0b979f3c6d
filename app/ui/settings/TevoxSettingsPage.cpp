/*
 * Carries three switches and a command between the settings bag and the page. The autostart box is
 * apart from these: load reads its state from Autostart, store leaves it out, and only
 * storeAutostart applies it.
 */
#include "TevoxSettingsPage.h"

#include "BagValues.h"
#include "app/core/desktop/Autostart.h"
#include "ui_TevoxSettingsPage.h"

#include <array>

namespace {

std::array<BagField<QCheckBox>, 3> switches(const Ui::TevoxSettingsPage& ui)
{
    return {{{Setting::TevoxGrabEPG, ui.chkExtrasOptionenEPG},
             {Setting::TevoxWriteLog, ui.chkExtrasOptionenLOG},
             {Setting::TevoxSyncTime, ui.chkExtrasOptionenSyncTime}}};
}

} // namespace

TevoxSettingsPage::TevoxSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::TevoxSettingsPage>())
{
    m_ui->setupUi(this);
}

TevoxSettingsPage::~TevoxSettingsPage() = default;

void TevoxSettingsPage::load(const clsZedParameterBag& settings)
{
    // Only a stored 1 ticks a box; another value, such as 2, shows as off and is written back as
    // 0.
    for (const auto& [setting, box] : switches(*m_ui))
        box->setChecked(bagNumber(settings, setting) == 1);
    m_ui->txtAfterRecordingCommand->setText(bagText(settings, Setting::TevoxAfterRecordingCommand));
    m_ui->chkAutostart->setChecked(Autostart::isEnabled());
}

void TevoxSettingsPage::store(clsZedParameterBag& settings) const
{
    for (const auto& [setting, box] : switches(*m_ui))
        putNumber(settings, setting, box->isChecked() ? 1 : 0);
    putText(settings, Setting::TevoxAfterRecordingCommand, m_ui->txtAfterRecordingCommand->text());
}

QString TevoxSettingsPage::storeAutostart() const
{
    const bool wanted = m_ui->chkAutostart->isChecked();
    // The state is asked for again instead of remembered from load, so a change made elsewhere
    // meanwhile counts.
    return wanted == Autostart::isEnabled() ? QString() : Autostart::setEnabled(wanted);
}
