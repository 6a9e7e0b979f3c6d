#include "D2SVideoSettingsPage.h"

#include "ChoiceList.h"
#include "FilePicker.h"
#include "ui_D2SVideoSettingsPage.h"

namespace {

// A list position is the value DVD2SVCD reads: order and count are part of its file format.
constexpr const char* aspectRatios[] = {"4:3 (Keine Ränder)", "16:9 (mit Ränder)"};
constexpr const char* rateControlModes[] = {"Constant Bitrate (CBR)", "2Pass VBR",
                                            "Constant Quality (CQ)"};
constexpr const char* motionPrecisions[] = {
    "Lowest Quality (Very Fast)", "Low Quality (Fast)",          "Normal",
    "High Quality (Slow)",        "Highest Quality (Very Slow)", "Motion estimate search (Fast)"};

constexpr int MultiPassMode = 2;
const char* const frameTag = "tag";

} // namespace

D2SVideoSettingsPage::D2SVideoSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SVideoSettingsPage>())
{
    m_ui->setupUi(this);
    fillChoiceList(m_ui->comAspectRate, aspectRatios);
    fillChoiceList(m_ui->comRateControl, rateControlModes);
    fillChoiceList(m_ui->comMotion, motionPrecisions);
    m_ui->optEncoder_0->setProperty(frameTag, QStringLiteral("frmD2SCCESettings"));
    m_ui->optEncoder_1->setProperty(frameTag, QStringLiteral("frmD2STMPGSettings"));
    for (int index = 0; auto* button : {m_ui->optEncoder_0, m_ui->optEncoder_1})
        m_ui->optEncoder->setId(button, index++);
    for (int index = 0; auto* button : {m_ui->optCCEVEM_0, m_ui->optCCEVEM_1, m_ui->optCCEVEM_2})
        m_ui->optCCEVEM->setId(button, index++);
    // Both frames keep their place, so the page does not jump when the encoder changes.
    for (QWidget* frame : {static_cast<QWidget*>(m_ui->frmD2SCCESettings),
                           static_cast<QWidget*>(m_ui->frmD2STMPGSettings)}) {
        QSizePolicy policy = frame->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        frame->setSizePolicy(policy);
    }
    m_ui->txtCCEVBR->setEnabled(false);
    // A count of passes, a few digits.
    m_ui->txtCCEVBR->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                     fontMetrics().height());
    m_ui->layCCE->setColumnStretch(2, 1);
    ShowOptionFrames();

    // Selecting by code runs the same handling as a click; clearing runs none.
    connect(m_ui->optEncoder, &QButtonGroup::idToggled, this, [this](int, bool selected) {
        if (!selected)
            return;
        ShowOptionFrames();
        emit encoderClicked();
    });
    connect(m_ui->optCCEVEM, &QButtonGroup::idToggled, this, [this](int index, bool selected) {
        if (selected)
            optCCEVEM_Click(index);
    });
    connect(m_ui->cmdEncoderEXE, &QToolButton::clicked, this,
            &D2SVideoSettingsPage::cmdEncoderEXE_Click);
}

D2SVideoSettingsPage::~D2SVideoSettingsPage() = default;

bool D2SVideoSettingsPage::cinemaCraftSelected() const
{
    return m_ui->optEncoder_0->isChecked();
}

void D2SVideoSettingsPage::ShowOptionFrames()
{
    for (QAbstractButton* option : m_ui->optEncoder->buttons())
        findChild<QWidget*>(option->property(frameTag).toString())->setVisible(option->isChecked());
}

void D2SVideoSettingsPage::optCCEVEM_Click(int index)
{
    m_ui->txtCCEVBR->setEnabled(index == MultiPassMode);
}

void D2SVideoSettingsPage::cmdEncoderEXE_Click()
{
    browseInto(m_ui->txtEncoderEXE, cinemaCraftSelected()
                                        ? QStringLiteral("CCE (cctsp(t).exe)|cctsp.exe; cctspt.exe")
                                        : QStringLiteral("TMPGEnc (TMPGEnc.exe)|TMPGEnc.exe"));
}
