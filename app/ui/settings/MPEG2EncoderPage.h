#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class MPEG2EncoderPage;
}
class D2SSettingsFiles;
class clsZedParameterBag;

// The page "MPEG2 Encoder": where DVD2SVCD and PVAStrumento are, the report of the program
// check and the switch that starts the encoder chain after a recording, which only a passing
// check allows.
class MPEG2EncoderPage : public QGroupBox
{
    Q_OBJECT

public:
    explicit MPEG2EncoderPage(QWidget* parent = nullptr);
    ~MPEG2EncoderPage() override;

    // Where DVD2SVCD is.
    void load(const clsZedParameterBag& settings);
    // The stored start switch, after the check has run: a tick it does not allow is taken back
    // with a message.
    void loadStartEncoder(const clsZedParameterBag& settings);
    void store(clsZedParameterBag& settings) const;
    // Where PVAStrumento is, from the settings copy's [Executables].
    void load(const D2SSettingsFiles& files);
    void store(D2SSettingsFiles& files) const;

    QString dvd2svcdPath() const;
    QString demuxerPath() const;
    // The report as built, CR LF line ends included.
    QString checkReport() const { return m_report; }
    // Shows the report; one that names something missing disables and clears the start switch,
    // any other enables it. True for a passing check.
    bool showCheckReport(const QString& report);

signals:
    // The path of DVD2SVCD or PVAStrumento changed.
    void checkedPathChanged();

private:
    void chkStartEnc_Click();

    std::unique_ptr<Ui::MPEG2EncoderPage> m_ui;
    QString m_report;
};
