#include "TeletextPage.h"

#include <array>
#include <cstdint>

namespace {

constexpr int Magazine = 1;
constexpr char DataUnitEbuTeletext = 0x02;
constexpr char DataUnitStuffing = char(0xFF);
constexpr int DataUnitLength = 44;

// Hamming 8/4 code words, bits in transmission order (the first transmitted bit lowest).
constexpr std::array<std::uint8_t, 16> Hamming84 = {0x15, 0x02, 0x49, 0x5E, 0x64, 0x73, 0x38, 0x2F,
                                                    0xD0, 0xC7, 0x8C, 0x9B, 0xA1, 0xB6, 0xFD, 0xEA};

std::uint8_t oddParity(char character)
{
    std::uint8_t byte = std::uint8_t(character) & 0x7F;
    int ones = 0;
    for (std::uint8_t bits = byte; bits; bits >>= 1)
        ones += bits & 1;
    return ones % 2 ? byte : byte | 0x80;
}

std::uint8_t reversed(std::uint8_t byte)
{
    std::uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit)
        result |= ((byte >> bit) & 1) << (7 - bit);
    return result;
}

// One teletext line: the packet address of `row` and 40 bytes of data. DVB sends every byte
// after the line number with the first transmitted bit highest, so all are reversed.
QByteArray dataUnit(int row, const QByteArray& data)
{
    QByteArray line;
    line.append(char(0x27)); // framing code
    line.append(char(Hamming84[Magazine | (row & 1) << 3]));
    line.append(char(Hamming84[row >> 1]));
    line += data;
    for (char& byte : line)
        byte = char(reversed(std::uint8_t(byte)));
    // Field parity set (first field), line 7.
    return DataUnitEbuTeletext + QByteArray(1, char(DataUnitLength)) + char(0xE0 | 7) + line;
}

// `characters` in `width` display bytes, each with odd parity.
QByteArray text(const char* characters, int width)
{
    QByteArray bytes = QByteArray(characters).leftJustified(width, ' ', true);
    for (char& byte : bytes)
        byte = char(oddParity(byte));
    return bytes;
}

} // namespace

QByteArray teletextPesData()
{
    // Page 100, subcode 0, erase page (C4), magazine serial (C11).
    QByteArray header;
    for (const int nibble : {0, 0, 0, 0x8, 0, 0, 0, 0x1})
        header.append(char(Hamming84[nibble]));
    header += text("dboxsim 100 Testseite", 32);
    QByteArray data(1, char(0x10)); // EBU data
    data += dataUnit(0, header);
    data += dataUnit(1, text("Teletext des simulierten Empfaengers", 40));
    data += DataUnitStuffing + QByteArray(1, char(DataUnitLength)) +
            QByteArray(DataUnitLength, char(0xFF));
    return data;
}
