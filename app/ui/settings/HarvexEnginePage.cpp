#include "HarvexEnginePage.h"

#include "ui_HarvexEnginePage.h"

#include <iterator>

namespace {

// The stream type each option button stands for: the buttons are not in the order of the values.
constexpr int StreamTypeOfButton[] = {1, 0, 2, 3};

} // namespace

HarvexEnginePage::HarvexEnginePage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::HarvexEnginePage>())
{
    m_ui->setupUi(this);
    m_ui->optStreamingArt->setId(m_ui->optStreamingArt_0, ProgramStreamFile);
    m_ui->optStreamingArt->setId(m_ui->optStreamingArt_1, AudioVideoPesFiles);
    m_ui->optStreamingArt->setId(m_ui->optStreamingArt_2, TransportStreamFile);
    m_ui->optStreamingArt->setId(m_ui->optStreamingArt_3, MatroskaFile);
    // Toggled, not clicked: setting a button from code runs the handling too.
    connect(m_ui->optStreamingArt, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optStreamingArt_Click(id);
    });
}

HarvexEnginePage::~HarvexEnginePage() = default;

void HarvexEnginePage::load(const clsZedParameterBag& settings)
{
    m_ui->txtExrasOptionenSplitGroesse->setText(bagText(settings, Setting::HarvexEngineSplitFile));
    const int streamType = bagNumber(settings, Setting::HarvexEngineStreamType);
    for (int button = 0; button < int(std::size(StreamTypeOfButton)); ++button)
        if (StreamTypeOfButton[button] == streamType)
            m_ui->optStreamingArt->button(button)->setChecked(true);
}

void HarvexEnginePage::store(clsZedParameterBag& settings) const
{
    // A size that is no valid number can only be in the disabled field, which is not checked: the
    // settings keep theirs.
    if (!numberProblem(Setting::HarvexEngineSplitFile, m_ui->txtExrasOptionenSplitGroesse))
        putNumber(settings, Setting::HarvexEngineSplitFile,
                  m_ui->txtExrasOptionenSplitGroesse->text().trimmed().toInt());
    const int checked = m_ui->optStreamingArt->checkedId();
    putNumber(settings, Setting::HarvexEngineStreamType,
              checked >= 0 ? StreamTypeOfButton[checked] : 0);
}

// A disabled field is not the user's to mend: it is not checked.
std::optional<PageProblem> HarvexEnginePage::check() const
{
    if (!m_ui->txtExrasOptionenSplitGroesse->isEnabled())
        return std::nullopt;
    return numberProblem(Setting::HarvexEngineSplitFile, m_ui->txtExrasOptionenSplitGroesse);
}

// The capture splits program streams, transport streams and Matroska.
void HarvexEnginePage::optStreamingArt_Click(int index)
{
    m_ui->txtExrasOptionenSplitGroesse->setEnabled(index != AudioVideoPesFiles);
}
