#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class MPEG2EncoderPage;
}

// The page "MPEG2 Encoder": where DVD2SVCD and PVAStrumento are, the report of the program
// check and the switch that starts the encoder chain after a recording.
class MPEG2EncoderPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit MPEG2EncoderPage(QWidget* parent = nullptr);
    ~MPEG2EncoderPage() override;

    // The report as built, CR LF line ends included.
    QString checkReport() const { return m_report; }
    void showCheckReport(const QString& report);

private:
    std::unique_ptr<Ui::MPEG2EncoderPage> m_ui;
    QString m_report;
};
