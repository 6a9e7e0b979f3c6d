/*
 * Provides the file and path work beneath the encoder chain: reading and writing INI values,
 * preparing the D2S folder from built-in templates, and composing the job line, the command line
 * and the project. Paths are kept in this system's form and pass through pathForTool just before
 * they are written for a tool; pathOnThisSystem does the reverse for values read from such files.
 * ensureD2SFolder has to run before the project, settings or template files are used. The
 * functions keep no state between calls, so everything they need comes from their arguments and
 * the files.
 */
#include "basTevoxD2s.h"
#include "TevoxEngine/TevoxSettings.h"

#include "D2SSettingsTable.h"
#include "ZedBasicObjects/Variant.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/program/ProgramFolder.h"
#include "platform/CodePage.h"
#include "platform/NewFiles.h"
#include "platform/ProfileStrings.h"
#include "platform/Wine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Outside any namespace, as the resource system requires.
static void initD2STemplates()
{
    // Registers the templates by hand, which Qt needs when resources are linked in from a static
    // library; without it the ":/D2S/" paths may not be found.
    Q_INIT_RESOURCE(d2s);
}

namespace basTevoxD2s {

using D2SSettingsTable::FilenamesSection;
using D2SSettingsTable::SettingsSection;

namespace {

// The size of the buffer the value is read into, its terminating NUL included.
constexpr qsizetype IniValueBuffer = 1024;

const QChar separator = QDir::separator();

// Upper-cases a leading drive letter ("d:" becomes "D:"); other paths are left alone, since
// their case matters.
QString withUpperDriveLetter(QString path)
{
    // Tests the colon as well, so a relative path such as "data/x" keeps its small first letter.
    if (path.size() >= 2 && path[0].isLetter() && path[1] == u':')
        path[0] = path[0].toUpper();
    return path;
}

bool isNumberOne(const QString& text)
{
    const auto number = Variant(text).toCurrency();
    // Currency counts in ten-thousandths, so 1 is 10000 and 2 is 20000. Text that is no number
    // gives no value and counts as not one.
    return number && number->tenThousandths == 10000;
}

} // namespace

QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue)
{
    QString value = getPrivateProfileString(section, key, defaultValue, file);
    const qsizetype nul = value.indexOf(QChar(u'\0'));
    if (nul >= 0)
        value.truncate(nul);
    // One place of the buffer belongs to the terminating NUL, so at most 1023 characters are
    // returned and longer values are cut.
    return value.left(IniValueBuffer - 1);
}

void WriteIniValue(const QString& file, const QString& section, const QString& key,
                   const QString& value)
{
    writePrivateProfileString(section, key, value, file);
}

bool AppendTextLine(const QString& path, const QString& text)
{
    // The leading line break keeps the new text off a last line that has no line end of its own. A
    // result of 0 from appendToFile means success.
    return NewFiles::appendToFile(path, "\r\n" + toAnsi(text) + "\r\n") == 0;
}

bool WriteTextAt(const QString& path, std::int16_t position, const QString& text)
{
    // Positions count from 1, so position 1 is byte offset 0.
    if (position < 1)
        return false;
    QFile file(path);
    // ReadWrite keeps the existing content, so only the bytes under the new text change and
    // anything after them stays.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = toAnsi(text);
    const bool written = file.seek(position - 1) && file.write(bytes) == bytes.size();
    file.close();
    // Asked after close(), because buffered bytes may reach the disk only then and a full disk
    // shows up that late.
    return written && file.error() == QFileDevice::NoError;
}

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    // A folder does not count as a file, which lets callers use a folder as a "no program"
    // default.
    return !path.isEmpty() && info.exists() && !info.isDir();
}

std::int16_t OptionToFlag(std::int16_t value)
{
    // Only -1 counts as set; every other value, 1 included, gives 0.
    return value == -1 ? 1 : 0;
}

bool copyReplacing(const QString& source, const QString& target)
{
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

QString dvd2svcdIniPath(const QString& dvd2svcdExe)
{
    const QString path =
        QString(dvd2svcdExe)
            .replace(QStringLiteral("DVD2SVCD.EXE"), SettingsFileName, Qt::CaseInsensitive);
    // An unchanged path means the executable's name did not contain DVD2SVCD.EXE. The result is
    // then the executable itself, or empty, and WriteEncoderProject checks for that before it
    // writes.
    if (path == dvd2svcdExe || QFileInfo::exists(path))
        return path;
    // Windows does not mind the letter case: "dvd2svcd.ini" is the same file there.
    const QFileInfo wanted(path);
    // Looks for the same name in another letter case. When there is none, the name as first built
    // is returned although no such file exists.
    for (const QString& name : wanted.dir().entryList(QDir::Files))
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return wanted.dir().filePath(name);
    return path;
}

D2SPaths InitD2SPaths(const clsZedParameterBag& settings)
{
    return {dvd2svcdIniPath(settings.sItem(settingName(Setting::DVD2SVCDFile))),
            d2sFolder() + ProjectFileName, d2sFolder() + SettingsFileName};
}

QString d2sFolder()
{
    return writableDataFolder() + separator + QStringLiteral("D2S") + separator;
}

bool ensureD2SFolder()
{
    const QString folder = d2sFolder();
    // Templates are copied only into a newly created folder; an existing one is left alone, so
    // settings changed there are kept.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    initD2STemplates();
    // Files copied out of Qt resources are read-only, and the project and settings could not be
    // written later without these permissions.
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions runnable =
        QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    bool complete = true;
    for (const QString& name : {ProjectFileName, SettingsFileName, JobTemplateName}) {
        // "complete" stands last in the condition so that a failed file does not stop the
        // remaining ones from being copied, yet the failure is still returned.
        complete = QFile::copy(QStringLiteral(":/D2S/") + name, folder + name) &&
                   QFile::setPermissions(folder + name, readWrite) && complete;
    }
    // The batch file made from this template runs directly when no program opens it.
    complete =
        QFile::copy(QStringLiteral(":/D2S/") + BatchTemplateName, folder + BatchTemplateName) &&
        QFile::setPermissions(folder + BatchTemplateName, readWrite | runnable) && complete;
    return complete;
}

QString encodeTargetFolder(const QString& projectFile)
{
    // The stored folder may be in Windows form, as the default is, and is translated before
    // anything here uses it.
    return pathOnThisSystem(ReadIniValue(projectFile, FilenamesSection,
                                         D2SSettingsTable::TargetFolderKey,
                                         D2SSettingsTable::TargetFolderDefault));
}

EncodeTargets encodeTargets(const QString& targetFolder)
{
    const QString folder = withUpperDriveLetter(targetFolder);
    // "/enc" and "/enc/" both give "/enc/Video" and "/enc/Audio". These are base names without
    // extension; the users add .vob, .mpa and the rest.
    const QString base = folder.endsWith(separator) ? folder : folder + separator;
    return {folder, base + QStringLiteral("Video"), base + QStringLiteral("Audio")};
}

QString partText(std::int16_t partNumber)
{
    const QString digits = QString::number(partNumber);
    // Pads to two digits: 1 gives "01", 12 stays "12".
    return partNumber < 10 ? QStringLiteral("0") + digits : digits;
}

QString partFileName(const QString& recordedFile, const QString& partText)
{
    const QString extension = QStringLiteral(".m2p");
    // "film.m2p" with part "01" becomes "film[01].m2p". The extension is matched in any letter
    // case and written back in small letters; a name without it gets no part number.
    return withUpperDriveLetter(
        QString(recordedFile)
            .replace(extension, u'[' + partText + u']' + extension, Qt::CaseInsensitive));
}

QString pathForTool(const QString& tool, const QString& path)
{
    // Only a Windows program given a path of this system needs a translation. If that yields
    // nothing, the original path is passed on rather than an empty one.
    if (!Wine::isWindowsProgram(tool) || Wine::isWindowsPath(path))
        return path;
    const QString windows = Wine::windowsPath(path);
    return windows.isEmpty() ? path : windows;
}

QString pathOnThisSystem(const QString& path)
{
    const QString here = Wine::isWindowsPath(path) ? Wine::linuxPath(path) : QString();
    return here.isEmpty() ? path : here;
}

QString demuxJobLine(const QString& demuxerExe, const QString& partFile,
                     const EncodeTargets& targets)
{
    const auto quoted = [&](const QString& path) {
        return QStringLiteral(" \"") + pathForTool(demuxerExe, path) + u'"';
    };
    // For a native tool this gives: demux "/in/film[01].m2p" "/enc/Video.vob" "/enc/Audio.mpa".
    // The quotes keep paths with blanks together, and the order is input, video, audio.
    return QStringLiteral("demux") + quoted(partFile) +
           quoted(targets.VideoBaseName + QStringLiteral(".vob")) +
           quoted(targets.AudioBaseName + QStringLiteral(".mpa"));
}

QString dvd2svcdCommandLine(const QString& dvd2svcdExe, const QString& projectFile,
                            const QString& automaticShutdown)
{
    const Wine::Start start = Wine::startOf(dvd2svcdExe, {});
    // A start program other than the executable itself means that Wine has to be put in front of
    // it on the command line.
    const bool throughWine = !start.program.isEmpty() && start.program != dvd2svcdExe;
    const QString wine = throughWine ? u'"' + start.program + QStringLiteral("\" ") : QString();
    // Under Wine the line has the form "wine" "DVD2SVCD.EXE" -d2s:"project" -run -exit. The
    // executable keeps its path on this system, while the project file is passed in Windows form.
    // Any shutdown setting but the number 1 ends in -exit.
    return wine + u'"' + dvd2svcdExe + QStringLiteral("\" -d2s:\"") +
           pathForTool(dvd2svcdExe, projectFile) + QStringLiteral("\" -run") +
           (isNumberOne(automaticShutdown) ? QStringLiteral(" -shutdown")
                                           : QStringLiteral(" -exit"));
}

void WriteEncoderProject(const D2SPaths& paths, const EncodeTargets& targets,
                         const QString& dvd2svcdExe)
{
    const auto read = [&](const QString& path) { return pathForTool(dvd2svcdExe, path); };
    const QString& project = paths.D2SProjectFile;
    // The .mpa here and the .vob below are the files demuxJobLine tells the demultiplexer to
    // write, so the names must be changed in both places together.
    WriteIniValue(project, FilenamesSection, QStringLiteral("DVDAudioFileName0"),
                  read(targets.AudioBaseName + QStringLiteral(".mpa")));
    WriteIniValue(project, FilenamesSection, QStringLiteral("MP2FileName0"),
                  read(targets.AudioBaseName + QStringLiteral(".mp2")));
    WriteIniValue(project, FilenamesSection, QStringLiteral("FinalMPVName"),
                  read(targets.VideoBaseName + QStringLiteral(".mpv")));
    WriteIniValue(project, FilenamesSection, QStringLiteral("MPVFileName"),
                  read(targets.VideoBaseName + QStringLiteral(".mpv")));
    WriteIniValue(project, FilenamesSection, QStringLiteral("FinalbbMPEGFileName"),
                  read(targets.VideoBaseName + QStringLiteral(".mpg")));
    WriteIniValue(project, FilenamesSection, QStringLiteral("DVD2SVCD INI File"),
                  read(paths.D2SIniFile));
    WriteIniValue(project, QStringLiteral("VOBFiles"), QStringLiteral("VobName_0"),
                  read(targets.VideoBaseName + QStringLiteral(".vob")));

    // Written as a folder: in Windows form it ends in a backslash.
    const QString folder = read(targets.EncodeTargetFolder + separator);
    // All working folders point to the one target folder. They go into the settings copy, whose
    // path was entered in the project above.
    for (const char* key : {"PVA Folder", "DVD2AVI Folder", "vStrip Folder", "Audio Folder",
                            "CCE Folder", "TMPGEnc Folder", "Pulldown Folder", "bbMPEG Folder"})
        WriteIniValue(paths.D2SIniFile, QStringLiteral("Folders"), QString::fromLatin1(key),
                      folder);

    // Without DVD2SVCD.ini in its name the path is the executable itself (or empty), which
    // must never be written into.
    if (paths.DVD2SVCDIniFile.endsWith(SettingsFileName, Qt::CaseInsensitive))
        WriteIniValue(paths.DVD2SVCDIniFile, SettingsSection, QStringLiteral("FirstRun"),
                      QStringLiteral("0"));
}

} // namespace basTevoxD2s
