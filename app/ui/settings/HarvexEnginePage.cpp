#include "HarvexEnginePage.h"

#include "ui_HarvexEnginePage.h"

HarvexEnginePage::HarvexEnginePage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::HarvexEnginePage>())
{
    m_ui->setupUi(this);
    m_ui->optStreamingArt->setId(m_ui->optStreamingArt_0, ProgramStreamFile);
    m_ui->optStreamingArt->setId(m_ui->optStreamingArt_1, AudioVideoPesFiles);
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
    if (streamType == 1)
        m_ui->optStreamingArt_0->setChecked(true);
    else if (streamType == 0)
        m_ui->optStreamingArt_1->setChecked(true);
}

void HarvexEnginePage::store(clsZedParameterBag& settings) const
{
    putNumber(settings, Setting::HarvexEngineSplitFile,
              m_ui->txtExrasOptionenSplitGroesse->text().trimmed().toInt());
    putNumber(settings, Setting::HarvexEngineStreamType,
              m_ui->optStreamingArt->checkedId() == ProgramStreamFile ? 1 : 0);
}

std::optional<PageProblem> HarvexEnginePage::check() const
{
    return numberProblem(Setting::HarvexEngineSplitFile, m_ui->txtExrasOptionenSplitGroesse);
}

// The capture splits program streams only.
void HarvexEnginePage::optStreamingArt_Click(int index)
{
    m_ui->txtExrasOptionenSplitGroesse->setEnabled(index == ProgramStreamFile);
}
