#pragma once

#include <QString>

#include <optional>
#include <span>

// Which control of the encoder pages keeps which value of the two files the encoder chain hands
// to DVD2SVCD, in DVD2SVCD's key names, and the text forms the values take there. The settings
// window reads them in table order, because setting a control runs its handling.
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
    const char* control;
    Kind kind;
    const char* readDefault;
};

struct PathRow
{
    const char* key;
    const char* control;
};

// The settings copy's [Settings] keys, in the order they are read and written.
std::span<const Row> settingsRows();
// The seven program fields of the programs page, in the order they are read.
std::span<const PathRow> programPathRows();
// The order in which the program fields are written, after the encoder and the demultiplexer.
std::span<const PathRow> programPathWriteOrder();
// " ", but "1 " for the inverse telecine filter.
QString programPathDefault(const PathRow& row);

inline const QString PVAExecutableKey = QStringLiteral("PVA Executable");
// The executable key of the chosen encoder.
QString encoderExecutableKey(bool cinemaCraftSelected);

inline const QString AspectRatioKey = QStringLiteral("SelectedAspectRatio");
inline const QString AspectRatioDefault = QStringLiteral("0");
inline const QString TargetFolderKey = QStringLiteral("TargetFolder");

// The stored text as a whole number; nothing when it is none.
std::optional<int> wholeNumber(const QString& text);
// The stored text as a truth value: 0 false, any other number true; nothing for a non-number.
std::optional<bool> truthValue(const QString& text);
// The written form of a check box or option.
QString flagText(bool set);

} // namespace D2SSettingsTable
