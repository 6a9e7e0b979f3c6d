/*
 * Derives a finished recording's path stem and fault text on request.
 */
#include "RecordingResult.h"

#include "components/HarvexEngine/CaptureTexts.h"

#include <QFileInfo>

QString RecordingResult::basePath() const
{
    const QString path = !files.programStream.isEmpty() ? files.programStream
                         : !files.video.isEmpty()       ? files.video
                                                        : files.transportStream;
    const QFileInfo file(path);
    const qsizetype dot = file.fileName().lastIndexOf(u'.');
    // The dot is sought in the file name only: "D:/v1.5/film" stays whole, as does ".ts", while
    // "D:/a/film.m2v" gives "D:/a/film".
    return dot <= 0 ? path : path.left(path.size() - file.fileName().size() + dot);
}

QString RecordingResult::faults() const
{
    return CaptureTexts::faults(capture);
}
