#pragma once

#include <QString>

#include <cstdint>

class clsZedParameterBag;

// The files through which the program drives the demultiplexer PVAStrumento and the encoding
// front end DVD2SVCD, with the small INI and text-file operations that the encoder chain and the
// settings window share. INI files go through the profile-string functions, text in the ANSI
// code page.
namespace basTevoxD2s {

inline const QString ProjectFileName = QStringLiteral("dvd2svcd project file.d2s");
inline const QString SettingsFileName = QStringLiteral("DVD2SVCD.ini");
inline const QString JobTemplateName = QStringLiteral("PVA.TXT");
inline const QString JobFileName = QStringLiteral("PVA_JOB.TXT");
inline const QString BatchTemplateName = QStringLiteral("d2s_batch.bat");
inline const QString BatchFileName = QStringLiteral("dvd2svcd batch.bat");
// The job line starts at this byte of the job file, counted from 1.
constexpr std::int16_t JobLinePosition = 120;

// The value, cut to 1023 characters; the default when the file, section or key is missing, ""
// for a key with an empty value.
QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue);
// A value that cannot be written is simply missing later.
void WriteIniValue(const QString& file, const QString& section, const QString& key,
                   const QString& value);
// Appends CR LF, the text and CR LF, creating the file when missing; false on any error.
bool AppendTextLine(const QString& path, const QString& text);
// Writes the text's bytes from byte position (counted from 1) on, creating the file when missing
// and leaving every other byte alone; false on any error.
bool WriteTextAt(const QString& path, std::int16_t position, const QString& text);
// An existing path that is no folder.
bool FileExists(const QString& path);
// 1 for the true value -1 of a selected option button, else 0.
std::int16_t OptionToFlag(std::int16_t value);
// Replaces the target with a byte-for-byte copy of the source; false when that fails.
bool copyReplacing(const QString& source, const QString& target);

// The three INI files of the chain.
struct D2SPaths
{
    QString DVD2SVCDIniFile; // DVD2SVCD's own settings, beside its executable
    QString D2SProjectFile;  // the project in the D2S folder
    QString D2SIniFile;      // the settings copy in the D2S folder
};

// DVD2SVCD's settings file for its executable: every "DVD2SVCD.EXE", in any case, becomes
// "DVD2SVCD.ini"; a path without that name is taken unchanged.
QString dvd2svcdIniPath(const QString& dvd2svcdExe);
// From the setting DVD2SVCDFile and the program folder.
D2SPaths InitD2SPaths(const clsZedParameterBag& settings);
// The program's D2S folder, ending in a separator.
QString d2sFolder();
// Makes a missing D2S folder anew from the templates built into the program; an existing folder
// is left as it is, even with files missing. False when the folder cannot be made.
bool ensureD2SFolder();

// Where the demultiplexer and DVD2SVCD put their files.
struct EncodeTargets
{
    QString EncodeTargetFolder;
    QString VideoBaseName; // without extension
    QString AudioBaseName; // without extension
};

// The project's "TargetFolder" as it lies on this system; without one "C:\\", the default of
// DVD2SVCD, which is the Wine prefix's drive_c.
QString encodeTargetFolder(const QString& projectFile);
// The target folder as the project names it, with its drive letter upper-cased.
EncodeTargets encodeTargets(const QString& targetFolder);
// "01" for 1, "12" for 12.
QString partText(std::int16_t partNumber);
// The recording's part file: "[<partText>]" goes before every ".m2p", in any case, and the
// extension becomes ".m2p"; a drive letter is upper-cased.
QString partFileName(const QString& recordedFile, const QString& partText);
// A path as `tool` reads it: for a Windows program the form Wine gives it ("Z:\\home\\…"), unless
// it has that form already or no Wine drive covers it; for any other tool the path as it is.
QString pathForTool(const QString& tool, const QString& path);
// A path a Windows program reads or wrote ("C:\\Programme\\…") as it lies on this system, through
// Wine's drives; any other path, or one no drive covers, as it is.
QString pathOnThisSystem(const QString& path);
// demux "<part file>" "<video base>.vob" "<audio base>.mpa", without line end, the paths as the
// demultiplexer reads them.
QString demuxJobLine(const QString& demuxerExe, const QString& partFile,
                     const EncodeTargets& targets);
// The DVD2SVCD call of the batch file: the executable as the setting DVD2SVCDFile names it, quoted
// because install folders hold blanks, run through wine when it is a Windows program (with the
// project in Windows form); automaticShutdown is the settings value "Automatic Shutdown": the
// number 1 ends the call in " -shutdown", anything else in " -exit".
QString dvd2svcdCommandLine(const QString& dvd2svcdExe, const QString& projectFile,
                            const QString& automaticShutdown);
// The output names into the project, the working folders into the settings copy and the
// first-run mark into DVD2SVCD's own settings; the paths as DVD2SVCD reads them.
void WriteEncoderProject(const D2SPaths& paths, const EncodeTargets& targets,
                         const QString& dvd2svcdExe);

} // namespace basTevoxD2s
