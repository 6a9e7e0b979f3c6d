#include "ProgramStreamTail.h"

#include <QFile>

namespace {

constexpr qint64 PackSize = 2048; // the "vob" muxer writes packs of this size
constexpr int MaxPacksBack = 512;

bool startCodeAt(const QByteArray& data, qsizetype at)
{
    return at + 4 <= data.size() && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1;
}

uchar byteAt(const QByteArray& data, qsizetype at)
{
    return static_cast<uchar>(data[at]);
}

// Where a picture starts (sequence header, GOP header or picture header) in [from, to), or -1.
qsizetype pictureStart(const QByteArray& data, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at + 4 <= to; ++at) {
        if (startCodeAt(data, at)) {
            const uchar code = byteAt(data, at + 3);
            if (code == 0x00 || code == 0xB3 || code == 0xB8)
                return at;
        }
    }
    return -1;
}

struct VideoPes
{
    qsizetype start = -1; // in the pack
    qsizetype payload = -1;
    qsizetype end = -1;
};

// The video PES of a pack that carries a PTS, if any.
VideoPes timedVideoPes(const QByteArray& pack)
{
    if (!startCodeAt(pack, 0) || byteAt(pack, 3) != 0xBA || pack.size() < 14)
        return {};
    qsizetype at = 14 + (byteAt(pack, 13) & 7);
    while (startCodeAt(pack, at) && at + 6 <= pack.size()) {
        const qsizetype end = at + 6 + ((byteAt(pack, at + 4) << 8) | byteAt(pack, at + 5));
        if (byteAt(pack, at + 3) == 0xE0 && at + 9 <= pack.size() && (byteAt(pack, at + 7) & 0x80))
            return VideoPes{at, at + 9 + byteAt(pack, at + 8), std::min(end, pack.size())};
        at = end;
    }
    return {};
}

} // namespace

bool endAfterLastWholePicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 packs = file.size() / PackSize;
    for (qint64 pack = packs - 1; pack >= std::max<qint64>(0, packs - MaxPacksBack); --pack) {
        const qint64 packStart = pack * PackSize;
        if (!file.seek(packStart))
            return false;
        QByteArray data = file.read(PackSize);
        const VideoPes pes = timedVideoPes(data);
        if (pes.start < 0)
            continue;
        const qsizetype cut = pictureStart(data, pes.payload, pes.end);
        if (cut < 0 || cut == pes.payload)
            return file.resize(packStart +
                               pes.start); // the PES holds nothing of the picture before
        // The PES keeps the end of the picture before; its PTS belonged to the cut picture.
        const qsizetype length = cut - pes.start - 6;
        data[pes.start + 4] = static_cast<char>(length >> 8);
        data[pes.start + 5] = static_cast<char>(length);
        if ((byteAt(data, pes.start + 7) & 0x3F) == 0) {
            data[pes.start + 7] = 0;
            data.replace(pes.start + 9, byteAt(data, pes.start + 8),
                         QByteArray(byteAt(data, pes.start + 8), char(0xFF)));
        }
        return file.seek(packStart) && file.write(data.left(cut)) == cut &&
               file.resize(packStart + cut);
    }
    return true;
}
