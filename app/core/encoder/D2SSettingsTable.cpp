/*
 * Supplies the write order and defaults of the program paths and converts stored texts to numbers
 * and truth values and back.
 */
#include "D2SSettingsTable.h"

namespace D2SSettingsTable {

namespace {

constexpr const char* executablesOrder[] = {
    "CCE Executable",      "TMPGEnc Executable",  "PVA Executable",    "DVD2AVI Executable",
    "BeSweet Executable",  "Pulldown Executable", "bbMPEG Executable", "MPG2Dec DLL",
    "InverseTelecine DLL", "SimpleResize DLL",
};

} // namespace

std::span<const char* const> executablesWriteOrder()
{
    return executablesOrder;
}

QString programPathDefault(const QString& key)
{
    // The blank after the 1 is part of the default, as it is in the plain " ".
    return key == u"InverseTelecine DLL" ? QStringLiteral("1 ") : ExecutableReadDefault;
}

QString encoderExecutableKey(bool cinemaCraftSelected)
{
    return cinemaCraftSelected ? QStringLiteral("CCE Executable")
                               : QStringLiteral("TMPGEnc Executable");
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the digits are allowed: "1 " gives 1. Empty text, "1.5" or a number too large
    // for int gives nothing.
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<bool> truthValue(const QString& text)
{
    // "-1" and "2" are true as well, but flagText writes only "1" or "0".
    if (const std::optional<int> number = wholeNumber(text))
        return *number != 0;
    return std::nullopt;
}

QString flagText(bool set)
{
    return set ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace D2SSettingsTable
