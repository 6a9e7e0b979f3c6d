#include "TevoxSettings.h"

#include <array>

namespace {

constexpr std::int32_t NoMinimum = 1;
constexpr std::int32_t NoMaximum = 0;

constexpr std::array<SettingDefinition, 23> settings = {{
    {Setting::DBoxIPAdress, "DBoxIPAdress", SettingKind::Text, SettingKind::Text, NoMinimum,
     NoMaximum, "IP-Adresse Ihrer dBox"},
    // 32 bits: every TCP port up to 65535 fits, and an out-of-range value stays visible.
    {Setting::DBoxPort, "DBoxPort", SettingKind::Long, SettingKind::Long, 1, 65535,
     "Port (Listen-Grab)"},
    {Setting::TevoxGrabPath, "TevoxGrabPath", SettingKind::Text, SettingKind::Text, NoMinimum,
     NoMaximum, "Grab Pfad"},
    {Setting::TevoxSyncTime, "TevoxSyncTime", SettingKind::Integer, SettingKind::Integer, 0, 1,
     "Systemzeit mit der dBox syncronisieren"},
    {Setting::TevoxWriteLog, "TevoxWriteLog", SettingKind::Integer, SettingKind::Integer, 0, 1,
     "LOG speichern"},
    {Setting::TevoxGrabEPG, "TevoxGrabEPG", SettingKind::Integer, SettingKind::Integer, 0, 1,
     "EPG Information speichern"},
    {Setting::HarvexEngineSplitFile, "HarvexEngineSplitFile", SettingKind::Integer,
     SettingKind::Integer, 0, 32767, "Split-Größe (Datei):"},
    // Loaded as text but written as a number: the listener reads it as text either way.
    {Setting::StartMPEG2Encoder, "StartMPEG2Encoder", SettingKind::Text, SettingKind::Integer, 0, 1,
     "Encoder nach Grabvorgang starten"},
    {Setting::DVD2SVCDFile, "DVD2SVCDFile", SettingKind::Text, SettingKind::Text, NoMinimum,
     NoMaximum, "DVD2SVCD Startdatei:"},
    {Setting::FileExtM2P, "FileExtM2P", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "Program Stream Datei"},
    {Setting::FileExtTXT, "FileExtTXT", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "EPG Informations Datei"},
    {Setting::FileExtM2V, "FileExtM2V", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "Video PES Datei"},
    {Setting::FileExtM2A, "FileExtM2A", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "Audio PES Datei"},
    {Setting::FileExtLOG, "FileExtLOG", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "Log Datei"},
    {Setting::HarvexEngineStreamType, "HarvexEngineStreamType", SettingKind::Integer,
     SettingKind::Integer, 0, 3, "Streaming-Typ"},
    // A program and its arguments, run without a shell after each recording; empty: none.
    {Setting::TevoxAfterRecordingCommand, "TevoxAfterRecordingCommand", SettingKind::Text,
     SettingKind::Text, NoMinimum, NoMaximum, "Nach der Aufnahme ausführen:"},
    // The command port's IP address; empty: every interface.
    {Setting::TevoxListenAddress, "TevoxListenAddress", SettingKind::Text, SettingKind::Text,
     NoMinimum, NoMaximum, "Adresse (Listen-Grab)"},
    // Added with the transport stream: settings files written before have none.
    {Setting::FileExtTS, "FileExtTS", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "Transport Stream Datei", "ts"},
    // Added with Matroska: settings files written before have none.
    {Setting::FileExtMKV, "FileExtMKV", SettingKind::Text, SettingKind::Text, NoMinimum, NoMaximum,
     "Matroska Datei", "mkv"},
    // The web page: off until switched on, on this machine only until a password is set.
    {Setting::TevoxWebEnabled, "TevoxWebEnabled", SettingKind::Integer, SettingKind::Integer, 0, 1,
     "Webseite einschalten"},
    {Setting::TevoxWebAddress, "TevoxWebAddress", SettingKind::Text, SettingKind::Text, NoMinimum,
     NoMaximum, "Adresse (Webseite)", "127.0.0.1"},
    // 8080, 8086 and 8096 belong to other home-server programs too often.
    {Setting::TevoxWebPort, "TevoxWebPort", SettingKind::Long, SettingKind::Long, 1, 65535,
     "Port (Webseite)", "9780"},
    // A salted PBKDF2 hash, set by "--set-web-password" only; empty: none.
    {Setting::TevoxWebPassword, "TevoxWebPassword", SettingKind::Text, SettingKind::Text, NoMinimum,
     NoMaximum, "Kennwort (Webseite)"},
}};

constexpr bool tableInEnumOrder()
{
    for (std::size_t i = 0; i < settings.size(); ++i)
        if (std::size_t(settings[i].setting) != i)
            return false;
    return true;
}
static_assert(tableInEnumOrder(), "definition() looks settings up by their enum value");

} // namespace

QString settingsKeyPath()
{
    return QStringLiteral("Software\\Tevox\\");
}

std::span<const SettingDefinition> allSettings()
{
    return settings;
}

const SettingDefinition& definition(Setting setting)
{
    return settings[std::size_t(setting)];
}

QString settingName(Setting setting)
{
    return QString::fromLatin1(definition(setting).name);
}

QString settingLabel(Setting setting)
{
    QString label = QString::fromUtf8(definition(setting).label);
    if (label.endsWith(u':'))
        label.chop(1);
    return label;
}

bool inRange(Setting setting, std::int64_t value)
{
    const SettingDefinition& row = definition(setting);
    return value >= row.minimum && value <= row.maximum;
}
