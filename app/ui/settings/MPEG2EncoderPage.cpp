#include "MPEG2EncoderPage.h"

#include "FilePicker.h"
#include "ui_MPEG2EncoderPage.h"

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
}

MPEG2EncoderPage::~MPEG2EncoderPage() = default;

void MPEG2EncoderPage::showCheckReport(const QString& report)
{
    m_report = report;
    m_ui->txtEncCheck->setPlainText(report);
}
