/*
 * Assembles a display set byte by byte: each segment is 0x0F, its type, the page id and the data
 * length as 16-bit big-endian values, then the data.
 */
#include "SubtitleDisplaySet.h"

namespace {

constexpr int PageId = 1;

QByteArray segment(int type, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(char(0x0F));
    bytes.append(char(type));
    for (const int value : {PageId, int(data.size())}) {
        bytes.append(char(value >> 8));
        bytes.append(char(value));
    }
    return bytes + data;
}

} // namespace

QByteArray subtitleDisplaySet(int version, int width, int height)
{
    QByteArray display(1, char(0x07)); // version 0, no window
    // Sizes are sent less one: a width of 352 becomes 351, bytes 01 5F.
    for (const int size : {width - 1, height - 1}) {
        display.append(char(size >> 8));
        display.append(char(size));
    }
    // Time-out 10 s; page state "mode change": the page stands alone.
    QByteArray page(1, char(10));
    // Version 3 gives 0x30 | 0x08 | 0x03 = 0x3B; version 16 wraps to 0.
    page.append(char((version & 0x0F) << 4 | 2 << 2 | 0x03));
    return segment(0x14, display) + segment(0x10, page) + segment(0x80, {});
}
