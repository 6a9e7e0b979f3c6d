/*
 * Moves two program paths and the start switch between the page's widgets and two stores: the
 * settings bag holds the DVD2SVCD path and the switch, the D2S settings files hold the
 * PVAStrumento path. An edit to either path goes out as checkedPathChanged, and showCheckReport
 * takes in a report, keeps it in m_report and decides whether the switch may be ticked. The
 * switch's handler judges a tick by that kept report, so loadStartEncoder has to come after
 * showCheckReport.
 */
#include "MPEG2EncoderPage.h"

#include "BagValues.h"
#include "D2SSettingsFiles.h"
#include "FilePicker.h"
#include "app/core/encoder/EncoderProgramCheck.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "platform/UserNotifier.h"
#include "ui_MPEG2EncoderPage.h"

#include <QCoreApplication>

using namespace D2SSettingsTable;

MPEG2EncoderPage::MPEG2EncoderPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::MPEG2EncoderPage>())
{
    m_ui->setupUi(this);
    // A report to read, not a field to fill in.
    m_ui->txtEncCheck->viewport()->setBackgroundRole(QPalette::Window);
    m_ui->txtEncCheck->setFocusPolicy(Qt::NoFocus);
    connect(m_ui->cmdDVD2SVCDEXE, &QToolButton::clicked, this, [this] {
        browseInto(m_ui->txtDVD2SVCDEXE, QStringLiteral("DVD2SVCD (dvd2svcd.exe)|dvd2svcd.exe"));
    });
    connect(m_ui->cmdPVAStrumentoEXE, &QToolButton::clicked, this, [this] {
        browseInto(m_ui->txtPVAStrumento,
                   QStringLiteral("PVAStrumento StartDatei (cPVAS.EXE)|cPVAS.EXE"));
    });
    // setText emits textChanged too, so loading a different path announces it just as typing does;
    // loading the same text again announces nothing.
    for (QLineEdit* checked : {m_ui->txtDVD2SVCDEXE, m_ui->txtPVAStrumento})
        connect(checked, &QLineEdit::textChanged, this, &MPEG2EncoderPage::checkedPathChanged);
    // Toggled, not clicked: setting the switch from code runs the handling too.
    connect(m_ui->chkStartEnc, &QCheckBox::toggled, this, &MPEG2EncoderPage::chkStartEnc_Click);
}

MPEG2EncoderPage::~MPEG2EncoderPage() = default;

void MPEG2EncoderPage::load(const clsZedParameterBag& settings)
{
    m_ui->txtDVD2SVCDEXE->setText(bagText(settings, Setting::DVD2SVCDFile));
}

void MPEG2EncoderPage::loadStartEncoder(const clsZedParameterBag& settings)
{
    m_ui->chkStartEnc->setChecked(bagNumber(settings, Setting::StartMPEG2Encoder) == 1);
}

void MPEG2EncoderPage::store(clsZedParameterBag& settings) const
{
    putText(settings, Setting::DVD2SVCDFile, m_ui->txtDVD2SVCDEXE->text());
    putNumber(settings, Setting::StartMPEG2Encoder, m_ui->chkStartEnc->isChecked() ? 1 : 0);
}

void MPEG2EncoderPage::load(const D2SSettingsFiles& files)
{
    // The path is converted on reading only; store writes the field's text as it stands.
    m_ui->txtPVAStrumento->setText(
        basTevoxD2s::pathOnThisSystem(files.executable(PVAExecutableKey, ExecutableReadDefault)));
}

void MPEG2EncoderPage::store(D2SSettingsFiles& files) const
{
    files.setExecutable(PVAExecutableKey, m_ui->txtPVAStrumento->text());
}

QString MPEG2EncoderPage::dvd2svcdPath() const
{
    return m_ui->txtDVD2SVCDEXE->text();
}

QString MPEG2EncoderPage::demuxerPath() const
{
    return m_ui->txtPVAStrumento->text();
}

bool MPEG2EncoderPage::showCheckReport(const QString& report)
{
    m_report = report;
    m_ui->txtEncCheck->setPlainText(report);
    const bool passed = !EncoderProgramCheck::reportShowsFailure(report);
    m_ui->chkStartEnc->setEnabled(passed);
    // Disabling a check box leaves its tick, so without this store would still write 1 after a
    // failing report.
    if (!passed)
        m_ui->chkStartEnc->setChecked(false);
    return passed;
}

void MPEG2EncoderPage::chkStartEnc_Click()
{
    // A disabled box takes no clicks, but setChecked still ticks it: this catches a stored 1
    // loaded after a failing report.
    if (!m_ui->chkStartEnc->isChecked() || !EncoderProgramCheck::reportShowsFailure(m_report))
        return;
    // This emits toggled again; the nested call finds the box unticked and returns, so the message
    // appears once.
    m_ui->chkStartEnc->setChecked(false);
    UserNotifier::instance().showMessage(
        QStringLiteral("Es wurden nicht alle benötigten Angaben gemacht!"),
        QCoreApplication::applicationName());
}
