#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string_view>

// The values of the two files the encoder chain hands to DVD2SVCD, in DVD2SVCD's key names, the
// text forms they take there and the order in which the settings window writes them: a key
// missing from a file is added at the end of its section, so the order shows in the file.
namespace D2SSettingsTable {

inline const QString SettingsSection = QStringLiteral("Settings");
inline const QString FilenamesSection = QStringLiteral("Filenames");

enum class Kind
{
    CheckBox,  // "0" clear, "1" ticked
    Option,    // "1" selected, "0" not; read: any number but 0 selects
    ListIndex, // the selected position, "-1" for none
    ComboText, // the text as shown
    Text,      // the text as shown, not trimmed
};

struct Row
{
    const char* key;
    Kind kind;
    const char* readDefault;
};

// The settings copy's [Settings] keys, in the order they are written.
inline constexpr Row settingsTable[] = {
    {"Automatic Shutdown", Kind::CheckBox, "0"},
    {"Dont Delete Files", Kind::CheckBox, "0"},
    {"Use CCE", Kind::Option, "1"},
    {"Use TMPGEnc", Kind::Option, "0"},
    {"tooLame Mode", Kind::ListIndex, "0"},
    {"Audio1BitRate", Kind::ListIndex, "7"},
    {"Add ResampleAudio", Kind::CheckBox, "1"},
    {"CCE Safe Mode", Kind::CheckBox, "0"},
    {"CBR", Kind::Option, "1"},
    {"One Pass VBR", Kind::Option, "0"},
    {"Multi Pass VBR", Kind::Option, "0"},
    {"NoOfpasses", Kind::Text, "2"},
    {"TMPGEnc Rate Control Mode", Kind::ListIndex, "0"},
    {"TMPGEnc Motion search precision", Kind::ListIndex, "0"},
    {"MaxBitrate", Kind::Text, "2530"},
    {"MinBitrate", Kind::Text, "300"},
    {"MaxAvg", Kind::Text, "2230"},
    {"MinAvg", Kind::Text, "1600"},
    {"MinsHigh1", Kind::Text, "0"},
    {"MinsHigh2", Kind::Text, "0"},
    {"MinsHigh3", Kind::Text, "0"},
    {"MinsHigh4", Kind::Text, "0"},
    {"MinsHigh5", Kind::Text, "0"},
    {"NumCd1", Kind::Text, "0"},
    {"NumCd2", Kind::Text, "0"},
    {"NumCd3", Kind::Text, "0"},
    {"NumCd4", Kind::Text, "0"},
    {"NumCd5", Kind::Text, "0"},
    {"NumCd6", Kind::Text, "0"},
    {"CDSize 1", Kind::ComboText, "0"},
    {"CDSize 2", Kind::ComboText, "0"},
    {"CDSize 3", Kind::ComboText, "0"},
    {"CDSize 4", Kind::ComboText, "0"},
    {"CDSize 5", Kind::ComboText, "0"},
    {"CDSize 6", Kind::ComboText, "0"},
};

// The row of a [Settings] key; a key the table does not have fails the build.
consteval const Row& settingsRow(std::string_view key)
{
    for (const Row& row : settingsTable)
        if (std::string_view(row.key) == key)
            return row;
    throw "not a key of the settings table";
}

// The settings copy's [Executables] keys the settings window writes, in the order it writes them.
std::span<const char* const> executablesWriteOrder();
// The read default of a program path: a single blank.
inline const QString ExecutableReadDefault = QStringLiteral(" ");
// " ", but "1 " for the inverse telecine filter.
QString programPathDefault(const QString& key);

inline const QString PVAExecutableKey = QStringLiteral("PVA Executable");
// The executable key of the chosen encoder.
QString encoderExecutableKey(bool cinemaCraftSelected);

inline const QString AspectRatioKey = QStringLiteral("SelectedAspectRatio");
inline const QString AspectRatioDefault = QStringLiteral("0");
inline const QString TargetFolderKey = QStringLiteral("TargetFolder");
// DVD2SVCD's own choice when the project names none.
inline const QString TargetFolderDefault = QStringLiteral("C:\\");

// The stored text as a whole number; nothing when it is none.
std::optional<int> wholeNumber(const QString& text);
// The stored text as a truth value: 0 false, any other number true; nothing for a non-number.
std::optional<bool> truthValue(const QString& text);
// The written form of a check box or option.
QString flagText(bool set);

} // namespace D2SSettingsTable
