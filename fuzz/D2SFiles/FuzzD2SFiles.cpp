// The encoder chain's D2S files as DVD2SVCD or a person leaves them: any bytes as the settings copy
// and as the project file, read as the settings pages and the encoder chain read them, and the
// program paths taken over into a copy of their own.
#include "app/core/encoder/D2SSettingsTable.h"
#include "app/core/encoder/EncoderProgramCheck.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "fuzz/FuzzFolder.h"

#include <QFile>

#include <cstdint>

namespace {

void writeFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
}

void readSettings(const QString& iniFile)
{
    using namespace D2SSettingsTable;
    for (const Row& row : settingsTable) {
        const QString value =
            basTevoxD2s::ReadIniValue(iniFile, SettingsSection, QString::fromLatin1(row.key),
                                      QString::fromLatin1(row.readDefault));
        wholeNumber(value);
        truthValue(value);
    }
    for (const char* key : executablesWriteOrder()) {
        const QString name = QString::fromLatin1(key);
        basTevoxD2s::pathOnThisSystem(basTevoxD2s::ReadIniValue(
            iniFile, EncoderProgramCheck::ExecutablesSection, name, programPathDefault(name)));
    }
    EncoderProgramCheck::reportShowsFailure(EncoderProgramCheck::CheckExecutables(
        iniFile, EncoderProgramCheck::ExecutablesSection, QString(), QString()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QDir& folder = fuzzFolder();
    const QString file = folder.filePath(basTevoxD2s::SettingsFileName);
    writeFile(file, data, size);
    readSettings(file);
    basTevoxD2s::encodeTargets(basTevoxD2s::encodeTargetFolder(file));

    const QString copy = folder.filePath(basTevoxD2s::ProjectFileName);
    EncoderProgramCheck::ImportExecutables(file, copy);
    QFile::remove(copy);
    return 0;
}
