/*
 * Reports which of the encoder's helper programs exist and copies their paths between two settings
 * files. CheckExecutables builds a German text line by line, and reportShowsFailure reads the
 * verdict back out of that text, so the wording and the check depend on each other.
 * ImportExecutables works from its own table of key pairs. nameFilter stands apart and only
 * rewrites a file dialog filter.
 */
#include "EncoderProgramCheck.h"

#include "basTevoxD2s.h"

using namespace basTevoxD2s;

namespace EncoderProgramCheck {

namespace {

const QString lineEnd = QStringLiteral("\r\n");
const QString found = QStringLiteral(" wurde erfolgreich gefunden");
// The "!" is what reportShowsFailure looks for; it must stay here and must not appear in the
// success text.
const QString notFound = QStringLiteral(" wurde nicht gefunden !!!");
const QString noValue = QStringLiteral(" ");

// The programs whose paths DVD2SVCD's own settings must name, in the order of the report.
constexpr const char* checkedKeys[] = {
    "DVD2AVI Executable",  "BeSweet Executable", "MPEG51 Executable", "VFAPI Executable",
    "Pulldown Executable", "SubMux Executable",  "bbMPEG Executable", "MPG2Dec DLL",
    "InverseTelecine DLL", "SimpleResize DLL",
};

// A pair of keys, so that one source entry can be written under a second name.
struct ImportRow
{
    const char* readKey;
    const char* writtenKey;
};

// DVD2SVCD reads the MPEG-2 decoder under two names.
constexpr ImportRow importRows[] = {
    {"DVD2AVI Executable", "DVD2AVI Executable"},
    {"BeSweet Executable", "BeSweet Executable"},
    {"MPEG51 Executable", "MPEG51 Executable"},
    {"VFAPI Executable", "VFAPI Executable"},
    {"Pulldown Executable", "Pulldown Executable"},
    {"SubMux Executable", "SubMux Executable"},
    {"bbMPEG Executable", "bbMPEG Executable"},
    {"MPG2Dec DLL", "MPG2Dec DLL"},
    {"MPG2Dec DLL", "Dividee MPEG2Dec"},
    {"InverseTelecine DLL", "InverseTelecine DLL"},
    {"SimpleResize DLL", "SimpleResize DLL"},
};

// A success stands apart by an empty line; a failure follows directly.
QString givenProgramLine(const QString& name, const QString& path)
{
    // For a found program the result is CR LF, the name, the success text and CR LF; for a missing
    // one the first CR LF is left out.
    return (!path.isEmpty() && FileExists(path) ? lineEnd + name + found : name + notFound) +
           lineEnd;
}

} // namespace

QString CheckExecutables(const QString& settingsFile, const QString& section,
                         const QString& demuxerPath, const QString& encoderPath)
{
    if (!FileExists(settingsFile))
        return QStringLiteral("DVD2SVCD.ini") + QStringLiteral(" nicht vorhanden !");
    QString report;
    for (const char* key : checkedKeys) {
        const QString name = QString::fromLatin1(key);
        // DVD2SVCD writes its helpers' paths as Windows sees them.
        const QString path = pathOnThisSystem(ReadIniValue(settingsFile, section, name, noValue));
        report += name + (FileExists(path) ? found : notFound) + lineEnd;
    }
    // These two paths are tested as given, without pathOnThisSystem, so the caller has to pass
    // them in this system's form.
    report += givenProgramLine(QStringLiteral("PVAStrumento"), demuxerPath);
    report += givenProgramLine(QStringLiteral("Ausführbare Encoder Datei"), encoderPath);
    return report;
}

bool reportShowsFailure(const QString& report)
{
    // Works on the whole report because only fixed names go into it; a path containing "!" never
    // gets there.
    return report.contains(u'!');
}

void ImportExecutables(const QString& dvd2svcdIniFile, const QString& d2sIniFile)
{
    // Values are copied untranslated, in the form DVD2SVCD wrote them. A key missing in the source
    // overwrites the target's entry with the blank default.
    for (const ImportRow& row : importRows)
        WriteIniValue(d2sIniFile, ExecutablesSection, QString::fromLatin1(row.writtenKey),
                      ReadIniValue(dvd2svcdIniFile, ExecutablesSection,
                                   QString::fromLatin1(row.readKey), noValue));
}

QString nameFilter(const QString& windowsFilter)
{
    // "Programme|*.exe; *.dll" becomes "Programme (*.exe *.dll)": the part before the bar is the
    // description, and the patterns are split at the semicolons and trimmed. Without a bar the
    // text is returned unchanged.
    const qsizetype bar = windowsFilter.indexOf(u'|');
    if (bar < 0)
        return windowsFilter;
    QStringList patterns = windowsFilter.mid(bar + 1).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        pattern = pattern.trimmed();
    return windowsFilter.left(bar) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace EncoderProgramCheck
