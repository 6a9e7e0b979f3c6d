/*
 * Exchanges the values of six pages with the D2S project file and ini file, and ties the start box
 * to the program check. Controls are found by object name across all pages, so a table row need
 * not know its page. setD2SFiles() has to come before reading or writing. Changing one of the
 * three checked path fields, by hand or by code, runs CheckEncoderFiles(), which locks the start
 * box on failure and otherwise takes over the program paths and shows them.
 */
#include "EncoderPages.h"

#include "D2SAudioSettingsPage.h"
#include "D2SBitratePage.h"
#include "D2SProgramsPage.h"
#include "D2SSettingsPage.h"
#include "D2SVideoSettingsPage.h"
#include "MPEG2EncoderPage.h"
#include "app/core/encoder/EncoderProgramCheck.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "platform/UserNotifier.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

using namespace D2SSettingsTable;
using namespace EncoderProgramCheck;
using basTevoxD2s::pathOnThisSystem;
using basTevoxD2s::ReadIniValue;
using basTevoxD2s::WriteIniValue;

namespace {

const QString noValue = QStringLiteral(" ");

// Gives the button exactly the stored state, even if its group is then left without a selection.
// Exclusiveness is back afterwards, so of two buttons in a group both stored as true, the one set
// last stays selected.
void setOption(QAbstractButton* option, bool selected)
{
    QButtonGroup* group = option->group();
    // An exclusive group refuses to clear its selected button.
    const bool exclusive = group && group->exclusive();
    if (exclusive && !selected)
        group->setExclusive(false);
    option->setChecked(selected);
    if (exclusive)
        group->setExclusive(true);
}

// The selected position, or -1 when the shown text was typed rather than chosen.
int listIndex(const QComboBox* list)
{
    // An editable list keeps its index while other text is typed: with item 1 chosen and its text
    // altered, currentIndex() is still 1, and only the comparison of the texts yields -1.
    const int index = list->currentIndex();
    return index >= 0 && list->currentText() == list->itemText(index) ? index : -1;
}

} // namespace

EncoderPages::EncoderPages(QObject* parent) : QObject(parent)
{
    m_encoderPage = new MPEG2EncoderPage;
    m_videoPage = new D2SVideoSettingsPage;
    m_generalPage = new D2SSettingsPage;
    // Has to be filled before the first field() call below, because control() searches this list.
    m_pages = {m_encoderPage,      new D2SProgramsPage, m_videoPage, new D2SAudioSettingsPage,
               new D2SBitratePage, m_generalPage};
    m_startEncoder = m_encoderPage->findChild<QCheckBox*>(QStringLiteral("chkStartEnc"));
    for (const char* checked : {"txtDVD2SVCDEXE", "txtPVAStrumento", "txtEncoderEXE"})
        connect(field(checked), &QLineEdit::textChanged, this, &EncoderPages::CheckEncoderFiles);
    connect(m_videoPage, &D2SVideoSettingsPage::encoderClicked, this,
            &EncoderPages::ReadEncoderPath);
    connect(m_startEncoder, &QCheckBox::toggled, this, &EncoderPages::chkStartEnc_Click);
}

QLineEdit* EncoderPages::dvd2svcdField() const
{
    return field("txtDVD2SVCDEXE");
}

// DVD2SVCD reads the project and its settings copy; the window shows the paths as picked.
QString EncoderPages::forDVD2SVCD(const QString& path) const
{
    return basTevoxD2s::pathForTool(dvd2svcdField()->text(), path);
}

void EncoderPages::setD2SFiles(const QString& projectFile, const QString& iniFile)
{
    m_projectFile = projectFile;
    m_iniFile = iniFile;
}

void EncoderPages::setStartEncoder(int stored)
{
    // A stored 1 passes through chkStartEnc_Click(), which clears the box again while the report
    // shows a failure; startEncoder() then returns 0.
    m_startEncoder->setChecked(stored == 1);
}

int EncoderPages::startEncoder() const
{
    return m_startEncoder->isChecked() ? 1 : 0;
}

void EncoderPages::ShowOptionFrames()
{
    m_videoPage->ShowOptionFrames();
}

QWidget* EncoderPages::control(const char* name) const
{
    // The first page in list order that has the name wins, so object names must be unique across
    // the pages.
    for (QWidget* page : m_pages)
        if (auto* found = page->findChild<QWidget*>(QString::fromLatin1(name)))
            return found;
    return nullptr;
}

QLineEdit* EncoderPages::field(const char* name) const
{
    // Null when no page has the name or the control is no line edit. Callers use the result at
    // once, so a name changed in a form must change in the code and the tables too.
    return qobject_cast<QLineEdit*>(control(name));
}

QString EncoderPages::readSetting(const QString& key, const QString& defaultValue) const
{
    return ReadIniValue(m_iniFile, SettingsSection, key, defaultValue);
}

// A stored value that does not fit its control shows the control's default.
void EncoderPages::showStored(const Row& row, const QString& stored)
{
    QWidget* widget = control(row.control);
    const QString fallback = QString::fromLatin1(row.readDefault);
    switch (row.kind) {
    case Kind::CheckBox: {
        std::optional<int> value = wholeNumber(stored);
        // An empty optional differs from both numbers, so text without a number takes the default
        // just as a stored 2 does.
        if (value != 0 && value != 1)
            value = wholeNumber(fallback);
        qobject_cast<QCheckBox*>(widget)->setChecked(value == 1);
        break;
    }
    case Kind::Option:
        // The default is evaluated even when the stored value is good, so each option row needs a
        // default that truthValue() can read.
        setOption(qobject_cast<QAbstractButton*>(widget),
                  truthValue(stored).value_or(*truthValue(fallback)));
        break;
    case Kind::ListIndex: {
        auto* list = qobject_cast<QComboBox*>(widget);
        std::optional<int> index = wholeNumber(stored);
        // A list of three entries accepts 0 to 2; a 3, or the -1 written for typed text, falls
        // back. The default itself is not checked against the list and must be a number.
        if (!index || *index < 0 || *index >= list->count())
            index = wholeNumber(fallback);
        list->setCurrentIndex(*index);
        break;
    }
    case Kind::ComboText:
        qobject_cast<QComboBox*>(widget)->setEditText(stored);
        break;
    case Kind::Text:
        qobject_cast<QLineEdit*>(widget)->setText(stored);
        break;
    }
}

QString EncoderPages::shownValue(const Row& row) const
{
    QWidget* widget = control(row.control);
    switch (row.kind) {
    case Kind::CheckBox:
    case Kind::Option:
        return flagText(qobject_cast<QAbstractButton*>(widget)->isChecked());
    case Kind::ListIndex:
        return QString::number(listIndex(qobject_cast<QComboBox*>(widget)));
    case Kind::ComboText:
        return qobject_cast<QComboBox*>(widget)->currentText();
    case Kind::Text:
        return qobject_cast<QLineEdit*>(widget)->text();
    }
    return {};
}

void EncoderPages::ReadD2SSettings()
{
    // The rows go first because ReadEncoderPath() chooses its key by the encoder selected on the
    // video page, and showing the rows may change that selection.
    for (const Row& row : settingsRows())
        showStored(row,
                   readSetting(QString::fromLatin1(row.key), QString::fromLatin1(row.readDefault)));
    field("txtPVAStrumento")
        ->setText(pathOnThisSystem(
            ReadIniValue(m_iniFile, ExecutablesSection, PVAExecutableKey, noValue)));
    ReadEncoderPath();
    ReadProgramPaths();
    // The aspect ratio comes from the project file, not the ini file. The row made up here lends
    // it the range check of the other lists; showStored() does not look at the key.
    showStored({"", "comAspectRate", Kind::ListIndex, "0"},
               ReadIniValue(m_projectFile, SettingsSection, AspectRatioKey, AspectRatioDefault));
    m_generalPage->setTargetFolder(basTevoxD2s::encodeTargetFolder(m_projectFile));
}

void EncoderPages::WriteD2SSettings()
{
    // Comes before the first write, since both files belong to that folder.
    basTevoxD2s::ensureD2SFolder();
    WriteIniValue(m_projectFile, FilenamesSection, TargetFolderKey,
                  forDVD2SVCD(m_generalPage->targetFolder()));
    WriteIniValue(m_projectFile, SettingsSection, AspectRatioKey,
                  QString::number(listIndex(qobject_cast<QComboBox*>(control("comAspectRate")))));
    for (const Row& row : settingsRows())
        WriteIniValue(m_iniFile, SettingsSection, QString::fromLatin1(row.key), shownValue(row));
    // Same choice of key as in ReadEncoderPath(), so the path returns to where it was read from
    // and the other encoder's entry stays untouched.
    WriteIniValue(m_iniFile, ExecutablesSection,
                  encoderExecutableKey(m_videoPage->cinemaCraftSelected()),
                  forDVD2SVCD(field("txtEncoderEXE")->text()));
    WriteIniValue(m_iniFile, ExecutablesSection, PVAExecutableKey,
                  forDVD2SVCD(field("txtPVAStrumento")->text()));
    for (const PathRow& row : programPathWriteOrder())
        WriteIniValue(m_iniFile, ExecutablesSection, QString::fromLatin1(row.key),
                      forDVD2SVCD(field(row.control)->text()));
}

void EncoderPages::CheckEncoderFiles()
{
    m_dvd2svcdIniFile = basTevoxD2s::dvd2svcdIniPath(dvd2svcdField()->text());
    m_encoderPage->showCheckReport(CheckExecutables(m_dvd2svcdIniFile, ExecutablesSection,
                                                    field("txtPVAStrumento")->text(),
                                                    field("txtEncoderEXE")->text()));
    if (reportShowsFailure(m_encoderPage->checkReport())) {
        m_startEncoder->setEnabled(false);
        // The toggled signal this raises ends at the first test in chkStartEnc_Click(), so a
        // failed check shows no message.
        m_startEncoder->setChecked(false);
        return;
    }
    // Passing only unlocks the box: one cleared by an earlier failure, even halfway through
    // reading the pages, stays cleared.
    m_startEncoder->setEnabled(true);
    // Before the D2S files are known (opening), there is nowhere to take the paths to.
    if (m_iniFile.isEmpty())
        return;
    basTevoxD2s::ensureD2SFolder();
    // The import comes first because the fields are filled from m_iniFile, replacing what they
    // showed.
    ImportExecutables(m_dvd2svcdIniFile, m_iniFile);
    ReadProgramPaths();
}

void EncoderPages::ReadEncoderPath()
{
    // Also runs when another encoder is selected: a path typed for the previous one and not yet
    // written gives way to the stored path.
    field("txtEncoderEXE")
        ->setText(pathOnThisSystem(
            ReadIniValue(m_iniFile, ExecutablesSection,
                         encoderExecutableKey(m_videoPage->cinemaCraftSelected()), noValue)));
}

void EncoderPages::ReadProgramPaths()
{
    // A row that fills a checked field can start CheckEncoderFiles() and so lead back here.
    // QLineEdit reports no change for equal text, which ends the nesting once fields and file
    // agree.
    for (const PathRow& row : programPathRows())
        field(row.control)
            ->setText(ReadIniValue(m_iniFile, ExecutablesSection, QString::fromLatin1(row.key),
                                   programPathDefault(row)));
}

void EncoderPages::chkStartEnc_Click()
{
    if (!m_startEncoder->isChecked() || !reportShowsFailure(m_encoderPage->checkReport()))
        return;
    // Raises toggled again; that nested call returns at once because the box is now clear.
    m_startEncoder->setChecked(false);
    UserNotifier::instance().showMessage(
        QStringLiteral("Es wurden nicht alle benötigten Angaben gemacht!"),
        QCoreApplication::applicationName());
}
