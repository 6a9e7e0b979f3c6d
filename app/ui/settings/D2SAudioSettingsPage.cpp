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

D2SAudioSettingsPage::D2SAudioSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SAudioSettingsPage>())
{
    m_ui->setupUi(this);
    fillChoiceList(m_ui->comAudioMode, audioModes);
    fillChoiceList(m_ui->comAudioBitrate, audioBitrates);
}

D2SAudioSettingsPage::~D2SAudioSettingsPage() = default;
