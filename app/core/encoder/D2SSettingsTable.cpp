#include "D2SSettingsTable.h"

#include <QByteArrayView>

namespace D2SSettingsTable {

namespace {

constexpr Row rows[] = {
    {"Automatic Shutdown", "chkAutoShutdown", Kind::CheckBox, "0"},
    {"Dont Delete Files", "chkNoDelete", Kind::CheckBox, "0"},
    {"Use CCE", "optEncoder_0", Kind::Option, "1"},
    {"Use TMPGEnc", "optEncoder_1", Kind::Option, "0"},
    {"tooLame Mode", "comAudioMode", Kind::ListIndex, "0"},
    {"Audio1BitRate", "comAudioBitrate", Kind::ListIndex, "7"},
    {"Add ResampleAudio", "chkAudioDownsample", Kind::CheckBox, "1"},
    {"CCE Safe Mode", "chkSafeMode", Kind::CheckBox, "0"},
    {"CBR", "optCCEVEM_0", Kind::Option, "1"},
    {"One Pass VBR", "optCCEVEM_1", Kind::Option, "0"},
    {"Multi Pass VBR", "optCCEVEM_2", Kind::Option, "0"},
    {"NoOfpasses", "txtCCEVBR", Kind::Text, "2"},
    {"TMPGEnc Rate Control Mode", "comRateControl", Kind::ListIndex, "0"},
    {"TMPGEnc Motion search precision", "comMotion", Kind::ListIndex, "0"},
    {"MaxBitrate", "txtMaxBitrate", Kind::Text, "2530"},
    {"MinBitrate", "txtMinBitrate", Kind::Text, "300"},
    {"MaxAvg", "txtMaxAvg", Kind::Text, "2230"},
    {"MinAvg", "txtMinAvg", Kind::Text, "1600"},
    {"MinsHigh1", "txtUnd1", Kind::Text, "0"},
    {"MinsHigh2", "txtUnd2", Kind::Text, "0"},
    {"MinsHigh3", "txtUnd3", Kind::Text, "0"},
    {"MinsHigh4", "txtUnd4", Kind::Text, "0"},
    {"MinsHigh5", "txtUnd5", Kind::Text, "0"},
    {"NumCd1", "txtCD1", Kind::Text, "0"},
    {"NumCd2", "txtCD2", Kind::Text, "0"},
    {"NumCd3", "txtCD3", Kind::Text, "0"},
    {"NumCd4", "txtCD4", Kind::Text, "0"},
    {"NumCd5", "txtCD5", Kind::Text, "0"},
    {"NumCd6", "txtCD6", Kind::Text, "0"},
    {"CDSize 1", "comCDSize1", Kind::ComboText, "0"},
    {"CDSize 2", "comCDSize2", Kind::ComboText, "0"},
    {"CDSize 3", "comCDSize3", Kind::ComboText, "0"},
    {"CDSize 4", "comCDSize4", Kind::ComboText, "0"},
    {"CDSize 5", "comCDSize5", Kind::ComboText, "0"},
    {"CDSize 6", "comCDSize6", Kind::ComboText, "0"},
};

constexpr PathRow bbMPEG{"bbMPEG Executable", "txtbbMPEG"};
constexpr PathRow pulldown{"Pulldown Executable", "txtPulldown"};
constexpr PathRow mpeg2Dec{"MPG2Dec DLL", "txtMPEG2Dec"};
constexpr PathRow inverse{"InverseTelecine DLL", "txtInverse"};
constexpr PathRow simpleResize{"SimpleResize DLL", "txtSimpleResize"};
constexpr PathRow beSweet{"BeSweet Executable", "txtBeSweet"};
constexpr PathRow dvd2avi{"DVD2AVI Executable", "txtDVD2AVI"};

constexpr PathRow readOrder[] = {bbMPEG,       pulldown, mpeg2Dec, inverse,
                                 simpleResize, beSweet,  dvd2avi};
constexpr PathRow writeOrder[] = {dvd2avi,  beSweet, pulldown,    bbMPEG,
                                  mpeg2Dec, inverse, simpleResize};

} // namespace

std::span<const Row> settingsRows()
{
    return rows;
}

std::span<const PathRow> programPathRows()
{
    return readOrder;
}

std::span<const PathRow> programPathWriteOrder()
{
    return writeOrder;
}

QString programPathDefault(const PathRow& row)
{
    return qstrcmp(row.key, inverse.key) == 0 ? QStringLiteral("1 ") : QStringLiteral(" ");
}

QString encoderExecutableKey(bool cinemaCraftSelected)
{
    return cinemaCraftSelected ? QStringLiteral("CCE Executable")
                               : QStringLiteral("TMPGEnc Executable");
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<bool> truthValue(const QString& text)
{
    if (const std::optional<int> number = wholeNumber(text))
        return *number != 0;
    return std::nullopt;
}

QString flagText(bool set)
{
    return set ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace D2SSettingsTable
