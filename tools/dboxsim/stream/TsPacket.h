#pragma once

#include <cstdint>

// Field access inside one 188-byte transport stream packet, for rewriting a looped stream.
namespace TsPacket {

constexpr int Size = 188;
constexpr std::uint8_t SyncByte = 0x47;
constexpr std::int64_t TimestampWrap = std::int64_t{1} << 33;

int pid(const std::uint8_t* packet);
bool hasPayload(const std::uint8_t* packet);
void setContinuityCounter(std::uint8_t* packet, int counter);

// Byte offsets of the time fields a packet carries; -1 where it carries none.
struct TimeFields
{
    short pcr = -1;
    short pts = -1;
    short dts = -1;
};
TimeFields timeFields(const std::uint8_t* packet);

// 33-bit PES timestamps (5 bytes with marker bits) and the 33-bit base of a PCR.
std::int64_t readTimestamp(const std::uint8_t* field);
void writeTimestamp(std::uint8_t* field, std::int64_t value);
std::int64_t readPcrBase(const std::uint8_t* field);
void writePcrBase(std::uint8_t* field, std::int64_t value);

} // namespace TsPacket
