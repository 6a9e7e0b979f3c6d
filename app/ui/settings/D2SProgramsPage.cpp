/*
 * Shows and stores program paths through one table, programPaths(), which joins each key with its
 * field, browse button and file filter. The constructor, load and store all walk this table, so a
 * further program needs only its widgets and an entry there. Paths are turned into this system's
 * form on loading and into DVD2SVCD's form when they are handed to the settings files.
 */
#include "D2SProgramsPage.h"

#include "D2SSettingsFiles.h"
#include "FilePicker.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "ui_D2SProgramsPage.h"

D2SProgramsPage::D2SProgramsPage(QWidget* parent)
    : QGroupBox(parent), m_ui(std::make_unique<Ui::D2SProgramsPage>())
{
    m_ui->setupUi(this);
    // The table is a temporary that ends with the loop, so the handler keeps its own copies of the
    // field pointer and the filter.
    for (const ProgramPath& path : programPaths())
        connect(path.browse, &QToolButton::clicked, this,
                [field = path.field, filter = QString::fromLatin1(path.filter)] {
                    browseInto(field, filter);
                });
}

D2SProgramsPage::~D2SProgramsPage() = default;

// Built anew at each call from the form's widgets, so setupUi has to run first. The array size has
// to match the entries: a surplus element would hold null pointers.
std::array<D2SProgramsPage::ProgramPath, 7> D2SProgramsPage::programPaths() const
{
    return {{
        {"bbMPEG Executable", m_ui->txtbbMPEG, m_ui->cmdbbmpeg,
         "bbMPEG StartDatei (RunbbMPEG.exe)|RunbbMPEG.exe"},
        {"Pulldown Executable", m_ui->txtPulldown, m_ui->cmdPulldown,
         "PullDown (pulldown.exe)|pulldown.exe"},
        {"MPG2Dec DLL", m_ui->txtMPEG2Dec, m_ui->cmdMPEG2Dec,
         "Mpeg2DEC (mpeg2dec.dll)|mpeg2dec.dll"},
        {"InverseTelecine DLL", m_ui->txtInverse, m_ui->cmdInversTelecine,
         "Inverse telecine (decomb.dll)|decomb.dll"},
        {"SimpleResize DLL", m_ui->txtSimpleResize, m_ui->cmdSimpleResize,
         "SimpleResize (SimpleResize.dll)|SimpleResize.dll"},
        {"BeSweet Executable", m_ui->txtBeSweet, m_ui->cmdBeSweet,
         "BeSweet (BeSweet.exe)|BeSweet.exe"},
        {"DVD2AVI Executable", m_ui->txtDVD2AVI, m_ui->cmdDVD2AVI,
         "DVD2AVI (DVD2AVI.exe)|DVD2AVI.exe"},
    }};
}

void D2SProgramsPage::load(const D2SSettingsFiles& files)
{
    for (const ProgramPath& path : programPaths()) {
        const QString key = QString::fromLatin1(path.key);
        // Shown as the other program paths are: the way this system names the file.
        path.field->setText(basTevoxD2s::pathOnThisSystem(
            files.executable(key, D2SSettingsTable::programPathDefault(key))));
    }
}

void D2SProgramsPage::store(D2SSettingsFiles& files) const
{
    // This only queues the paths; the file changes when write() runs.
    for (const ProgramPath& path : programPaths())
        files.setExecutable(QString::fromLatin1(path.key), path.field->text());
}
