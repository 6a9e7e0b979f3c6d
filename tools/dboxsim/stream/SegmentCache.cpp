/*
 * Looks up a finished segment by a hash of all the settings that shape it, and makes and stores it
 * when there is no usable file. segmentKey() writes those settings as text, and cachedSegment()
 * turns the text into a file name. A setting that alters the segment's bytes has to go into the
 * key, or a stale file would be served for it.
 */
#include "SegmentCache.h"

#include "SyntheticSegment.h"
#include "TsPacket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

QByteArray segmentKey(const StreamServerOptions& options)
{
    // Raising the version gives every segment a new name, so files made by older code are no
    // longer found.
    QByteArray text = "v" + QByteArray::number(SyntheticSegmentVersion);
    // The blank keeps neighbouring numbers apart: 1 and 23 must not read like 12 and 3.
    const auto add = [&text](auto value) { text += ' ' + QByteArray::number(value); };
    add(int(options.videoCodec));
    for (const int value :
         {options.videoPid, options.width, options.height, options.videoBitRate,
          options.teletextPid, options.subtitlePid, options.serviceId, options.pmtPid})
        add(value);
    QList<StreamServerOptions::AudioTrack> tracks = options.audioTracks;
    if (options.addedAudioTrack)
        tracks << *options.addedAudioTrack;
    // The wording sets a track that is added later apart from one that is there from the start,
    // though the lists look alike.
    text += options.addedAudioTrack ? " audio, added last:" : " audio:";
    for (const auto& track : tracks) {
        add(track.pid);
        add(int(track.codec));
    }
    if (options.radio)
        text += " radio";
    text += " languages:";
    for (auto language = options.languages.begin(); language != options.languages.end();
         ++language) {
        add(language.key());
        text += '=' + language.value();
    }
    return text;
}

QByteArray cachedSegment(const StreamServerOptions& options,
                         const std::function<QByteArray()>& synthesize)
{
    if (options.cacheFolder.isEmpty())
        return synthesize();
    const QString path = QDir(options.cacheFolder)
                             .filePath(QStringLiteral("segment-%1.ts")
                                           .arg(QCryptographicHash::hash(segmentKey(options),
                                                                         QCryptographicHash::Sha256)
                                                    .toHex()
                                                    .left(32)));
    QFile cached(path);
    if (cached.open(QIODevice::ReadOnly)) {
        const QByteArray segment = cached.readAll();
        // An empty file or one that ends inside a packet is passed over, made again and replaced.
        if (!segment.isEmpty() && segment.size() % TsPacket::Size == 0)
            return segment;
    }
    const QByteArray segment = synthesize();
    // Written whole or not at all: simulators started side by side may write the same file.
    QDir().mkpath(options.cacheFolder);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(segment);
        // Failing to open or commit only costs the cache entry, as the segment is returned from
        // memory.
        file.commit();
    }
    return segment;
}
