#include "D2SAudioSettingsPage.h"

#include "ChoiceList.h"
#include "ui_D2SAudioSettingsPage.h"

namespace {

// A list position is the value DVD2SVCD reads: order and count are part of its file format.
constexpr const char* audioModes[] = {"Stereo", "Dual Channel", "Joint Stereo", "MPEG 5.1"};
// The bitrates of MPEG-1 Audio Layer II, kbit/s.
constexpr const char* audioBitrates[] = {"32",  "48",  "56",  "64",  "80",  "96",  "112",
                                         "128", "160", "192", "224", "256", "320", "384"};

} // namespace

using D2SSettingsTable::settingsRow;

D2SAudioSettingsPage::D2SAudioSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SAudioSettingsPage>())
{
    m_ui->setupUi(this);
    fillChoiceList(m_ui->comAudioMode, audioModes);
    fillChoiceList(m_ui->comAudioBitrate, audioBitrates);
    m_fields = {
        {settingsRow("tooLame Mode"), m_ui->comAudioMode},
        {settingsRow("Audio1BitRate"), m_ui->comAudioBitrate},
        {settingsRow("Add ResampleAudio"), m_ui->chkAudioDownsample},
    };
}

D2SAudioSettingsPage::~D2SAudioSettingsPage() = default;

void D2SAudioSettingsPage::load(const D2SSettingsFiles& files)
{
    loadFields(m_fields, files);
}

void D2SAudioSettingsPage::store(D2SSettingsFiles& files) const
{
    storeFields(m_fields, files);
}
