/*
 * Handles the settings of two encoders, of which one is selected at a time. The selected option
 * decides which frame is visible, which key holds the program path and which file filter is
 * offered. Most values pass through m_fields; the aspect ratio is kept in the project instead, and
 * the encoder path is handled apart because its key depends on the selection. For that reason load
 * has to run before loadEncoderPath. Changes of encoder or path are reported by signals.
 */
#include "D2SVideoSettingsPage.h"

#include "ChoiceList.h"
#include "D2SSettingsFiles.h"
#include "FilePicker.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "ui_D2SVideoSettingsPage.h"

namespace {

// A list position is the value DVD2SVCD reads: order and count are part of its file format.
constexpr const char* aspectRatios[] = {"4:3 (Keine Ränder)", "16:9 (mit Ränder)"};
constexpr const char* rateControlModes[] = {"Constant Bitrate (CBR)", "2Pass VBR",
                                            "Constant Quality (CQ)"};
constexpr const char* motionPrecisions[] = {
    "Lowest Quality (Very Fast)", "Low Quality (Fast)",          "Normal",
    "High Quality (Slow)",        "Highest Quality (Very Slow)", "Motion estimate search (Fast)"};

// The id of optCCEVEM_2, the one mode that uses the number of passes.
constexpr int MultiPassMode = 2;
// The property under which an encoder option carries the frame that belongs to it.
const char* const frameTag = "tag";

} // namespace

using namespace D2SSettingsTable;

D2SVideoSettingsPage::D2SVideoSettingsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SVideoSettingsPage>())
{
    m_ui->setupUi(this);
    fillChoiceList(m_ui->comAspectRate, aspectRatios);
    fillChoiceList(m_ui->comRateControl, rateControlModes);
    fillChoiceList(m_ui->comMotion, motionPrecisions);
    // Stored as QWidget*, the type ShowOptionFrames reads back.
    m_ui->optEncoder_0->setProperty(frameTag,
                                    QVariant::fromValue<QWidget*>(m_ui->frmD2SCCESettings));
    m_ui->optEncoder_1->setProperty(frameTag,
                                    QVariant::fromValue<QWidget*>(m_ui->frmD2STMPGSettings));
    for (int index = 0; auto* button : {m_ui->optEncoder_0, m_ui->optEncoder_1})
        m_ui->optEncoder->setId(button, index++);
    // Without explicit ids the group would assign negative ones. Here optCCEVEM_2 gets 2, which
    // optCCEVEM_Click compares with MultiPassMode.
    for (int index = 0; auto* button : {m_ui->optCCEVEM_0, m_ui->optCCEVEM_1, m_ui->optCCEVEM_2})
        m_ui->optCCEVEM->setId(button, index++);
    // Both frames keep their place, so the page does not jump when the encoder changes.
    for (QWidget* frame : {static_cast<QWidget*>(m_ui->frmD2SCCESettings),
                           static_cast<QWidget*>(m_ui->frmD2STMPGSettings)}) {
        QSizePolicy policy = frame->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        frame->setSizePolicy(policy);
    }
    // Starts disabled; selecting the multi-pass option, by loading or by a click, enables it.
    m_ui->txtCCEVBR->setEnabled(false);
    // A count of passes, a few digits.
    m_ui->txtCCEVBR->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                     fontMetrics().height());
    m_ui->layCCE->setColumnStretch(2, 1);
    // Called directly because the toggle handler is not connected yet and the frames have to match
    // the initial selection.
    ShowOptionFrames();
    // Each option has a key of its own: with optCCEVEM_1 selected, "One Pass VBR" is stored as
    // set, "CBR" and "Multi Pass VBR" as not set.
    m_fields = {
        {settingsRow("Use CCE"), m_ui->optEncoder_0},
        {settingsRow("Use TMPGEnc"), m_ui->optEncoder_1},
        {settingsRow("CCE Safe Mode"), m_ui->chkSafeMode},
        {settingsRow("CBR"), m_ui->optCCEVEM_0},
        {settingsRow("One Pass VBR"), m_ui->optCCEVEM_1},
        {settingsRow("Multi Pass VBR"), m_ui->optCCEVEM_2},
        {settingsRow("NoOfpasses"), m_ui->txtCCEVBR},
        {settingsRow("TMPGEnc Rate Control Mode"), m_ui->comRateControl},
        {settingsRow("TMPGEnc Motion search precision"), m_ui->comMotion},
    };

    // Selecting by code runs the same handling as a click; clearing runs none.
    connect(m_ui->optEncoder, &QButtonGroup::idToggled, this, [this](int, bool selected) {
        // Changing the encoder toggles two buttons, one off and one on; skipping the first reports
        // the change once.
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
    // textChanged also follows setText, so a path loaded by code is reported like a typed one if
    // it differs from the text before.
    connect(m_ui->txtEncoderEXE, &QLineEdit::textChanged, this,
            &D2SVideoSettingsPage::encoderPathChanged);
}

D2SVideoSettingsPage::~D2SVideoSettingsPage() = default;

void D2SVideoSettingsPage::load(const D2SSettingsFiles& files)
{
    loadFields(m_fields, files);
    // The default serves twice, for a missing key and for a position outside the list: with two
    // ratios, a stored "2" shows the default.
    showListIndex(m_ui->comAspectRate,
                  files.project(SettingsSection, AspectRatioKey, AspectRatioDefault),
                  AspectRatioDefault);
}

// Takes the key from the option selected at this moment, so after a change of encoder another call
// fetches the other program's path.
void D2SVideoSettingsPage::loadEncoderPath(const D2SSettingsFiles& files)
{
    m_ui->txtEncoderEXE->setText(basTevoxD2s::pathOnThisSystem(
        files.executable(encoderExecutableKey(cinemaCraftSelected()), ExecutableReadDefault)));
}

void D2SVideoSettingsPage::store(D2SSettingsFiles& files) const
{
    files.setProject(SettingsSection, AspectRatioKey, listIndexText(m_ui->comAspectRate));
    storeFields(m_fields, files);
    // Only the selected encoder's path is stored; the key of the other one is not touched.
    files.setExecutable(encoderExecutableKey(cinemaCraftSelected()), m_ui->txtEncoderEXE->text());
}

QString D2SVideoSettingsPage::encoderPath() const
{
    return m_ui->txtEncoderEXE->text();
}

bool D2SVideoSettingsPage::cinemaCraftSelected() const
{
    return m_ui->optEncoder_0->isChecked();
}

// With optEncoder_1 checked, the TMPGEnc frame is shown and the CCE frame hidden.
void D2SVideoSettingsPage::ShowOptionFrames()
{
    for (QAbstractButton* option : m_ui->optEncoder->buttons())
        option->property(frameTag).value<QWidget*>()->setVisible(option->isChecked());
}

void D2SVideoSettingsPage::optCCEVEM_Click(int index)
{
    // Modes 0 and 1 only lock the field; its text stays and is still stored.
    m_ui->txtCCEVBR->setEnabled(index == MultiPassMode);
}

void D2SVideoSettingsPage::cmdEncoderEXE_Click()
{
    // In a filter the description stands before the bar and the file patterns after it, separated
    // by semicolons.
    browseInto(m_ui->txtEncoderEXE, cinemaCraftSelected()
                                        ? QStringLiteral("CCE (cctsp(t).exe)|cctsp.exe; cctspt.exe")
                                        : QStringLiteral("TMPGEnc (TMPGEnc.exe)|TMPGEnc.exe"));
}
