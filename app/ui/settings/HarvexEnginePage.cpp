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

void HarvexEnginePage::setStreamType(int value)
{
    if (value == 1)
        m_ui->optStreamingArt_0->setChecked(true);
    else if (value == 0)
        m_ui->optStreamingArt_1->setChecked(true);
}

int HarvexEnginePage::streamType() const
{
    return m_ui->optStreamingArt->checkedId() == ProgramStreamFile ? 1 : 0;
}

// The capture splits program streams only.
void HarvexEnginePage::optStreamingArt_Click(int index)
{
    m_ui->txtExrasOptionenSplitGroesse->setEnabled(index == ProgramStreamFile);
}
