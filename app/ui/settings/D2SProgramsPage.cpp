#include "D2SProgramsPage.h"

#include "FilePicker.h"
#include "ui_D2SProgramsPage.h"

namespace {

struct ProgramPicker
{
    const char* button;
    const char* field;
    const char* filter;
};

constexpr ProgramPicker pickers[] = {
    {"cmdbbmpeg", "txtbbMPEG", "bbMPEG StartDatei (RunbbMPEG.exe)|RunbbMPEG.exe"},
    {"cmdPulldown", "txtPulldown", "PullDown (pulldown.exe)|pulldown.exe"},
    {"cmdMPEG2Dec", "txtMPEG2Dec", "Mpeg2DEC (mpeg2dec.dll)|mpeg2dec.dll"},
    {"cmdInversTelecine", "txtInverse", "Inverse telecine (decomb.dll)|decomb.dll"},
    {"cmdSimpleResize", "txtSimpleResize", "SimpleResize (SimpleResize.dll)|SimpleResize.dll"},
    {"cmdBeSweet", "txtBeSweet", "BeSweet (BeSweet.exe)|BeSweet.exe"},
    {"cmdDVD2AVI", "txtDVD2AVI", "DVD2AVI (DVD2AVI.exe)|DVD2AVI.exe"},
};

} // namespace

D2SProgramsPage::D2SProgramsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SProgramsPage>())
{
    m_ui->setupUi(this);
    for (const ProgramPicker& picker : pickers) {
        auto* field = findChild<QLineEdit*>(picker.field);
        connect(
            findChild<QToolButton*>(picker.button), &QToolButton::clicked, this,
            [field, filter = QString::fromLatin1(picker.filter)] { browseInto(field, filter); });
    }
}

D2SProgramsPage::~D2SProgramsPage() = default;
