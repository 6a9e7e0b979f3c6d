/*
 * Turns each start call into a running capture: it builds a CaptureRequest and gives
 * HarvexProcess::start() a factory that creates the writer for the chosen format. The Variant
 * starts and the typed starts differ only in how the request is made, by parse() or make(), and
 * then meet in elementaryStreams() and programStream(). These two also pass a path and a split
 * size for the transport stream that replaces their format when it cannot hold the programme. The
 * transport stream and Matroska starts pass no such path, and their factories receive the stream
 * survey.
 */
#include "HarvexCapture.h"

#include "CaptureRequest.h"
#include "ElementaryStreamWriter.h"
#include "HarvexProcess.h"
#include "MatroskaWriter.h"
#include "ProgramStreamWriter.h"
#include "TransportStreamWriter.h"
#include "ZedBasicObjects/ComError.h"

#include <QFileInfo>

namespace {

constexpr qint64 Megabyte = 1024 * 1024;

// Negative sizes become 0, which stands for a single part. The product needs 64 bits: the largest
// size, 32767, gives 34358689792 bytes.
qint64 splitBytes(std::int16_t splitSize)
{
    return std::max<qint64>(splitSize, 0) * Megabyte;
}

// Where a programme the chosen format cannot hold goes: "<name>.ts" beside "<name>.m2p".
QString transportStreamBeside(const QString& path)
{
    const QFileInfo file(path);
    // The dot is searched in the file name alone, so a dot in a directory name does not count.
    // With no dot, or only a leading one, ".ts" is added to the whole path. For "/rec/a.b.m2p" the
    // path has 12 characters, the name 7 and the last dot is at 3, so left(12 - 7 + 3) keeps
    // "/rec/a.b".
    const qsizetype dot = file.fileName().lastIndexOf('.');
    const QString base = dot <= 0 ? path : path.left(path.size() - file.fileName().size() + dot);
    return base + QStringLiteral(".ts");
}

} // namespace

std::unique_ptr<IHarvexProcess>
HarvexCapture::StartElementaryStreams(const QString& sAddress, std::int32_t lVideoPid,
                                      const Variant& vAudioPids, const QString& sVideoFile,
                                      const Variant& vAudioFile, std::int32_t, const Variant&,
                                      IHarvexProcessCallback* oCallback)
{
    CaptureRequest request = CaptureRequest::parse(sAddress, lVideoPid, vAudioPids, m_timing);
    // An empty Variant means that no audio file is wanted and becomes an empty path, which still
    // counts as a value. Only a Variant that toText() cannot turn into text leaves the optional
    // unset and ends in the type mismatch below.
    const std::optional<QString> audioFile = vAudioFile.isEmpty() ? QString() : vAudioFile.toText();
    if (!audioFile)
        throw ComError(TypeMismatch, QStringLiteral("Typen unverträglich: Audiodatei"));
    return elementaryStreams(std::move(request), sVideoFile, *audioFile, oCallback);
}

std::unique_ptr<IHarvexProcess>
HarvexCapture::StartProgramStream(const QString& sAddress, std::int32_t lVideoPid,
                                  const Variant& vAudioPids, const QString& sProgramStreamFile,
                                  std::int16_t nSplitSize, IHarvexProcessCallback* oCallback)
{
    return programStream(CaptureRequest::parse(sAddress, lVideoPid, vAudioPids, m_timing),
                         sProgramStreamFile, nSplitSize, oCallback);
}

std::unique_ptr<IHarvexProcess>
HarvexCapture::startElementaryStreams(const QString& address, int videoPid,
                                      const QList<int>& audioPids, const QString& videoFile,
                                      const QString& audioFile, IHarvexProcessCallback* callback)
{
    return elementaryStreams(CaptureRequest::make(address, videoPid, audioPids, m_timing),
                             videoFile, audioFile, callback);
}

std::unique_ptr<IHarvexProcess>
HarvexCapture::startProgramStream(const QString& address, int videoPid, const QList<int>& audioPids,
                                  const QString& programStreamFile, std::int16_t splitSize,
                                  IHarvexProcessCallback* callback)
{
    return programStream(CaptureRequest::make(address, videoPid, audioPids, m_timing),
                         programStreamFile, splitSize, callback);
}

std::unique_ptr<IHarvexProcess> HarvexCapture::elementaryStreams(CaptureRequest request,
                                                                 const QString& videoFile,
                                                                 const QString& audioFile,
                                                                 IHarvexProcessCallback* callback)
{
    // The audio file holds one stream: the first audio PID.
    request.audioPids = request.audioPids.mid(0, 1);
    // With no audio PID this yields 0, which the writer takes as "no audio file". The request was
    // cut to the same single PID, so the capture and the writer agree on the stream; it is a copy,
    // so the caller's list is untouched.
    const int audioPid = request.audioPids.value(0, 0);
    // The factory captures parameters and locals of this call by reference, so it must not be kept
    // or called after the call has returned. The replacement transport stream is named after the
    // video file, or after the audio file when there is no video path, and its split size of 0
    // keeps it in one part, as elementary streams are not split either.
    return HarvexProcess::start(
        request, callback,
        [&](ReportSink& reports) {
            return std::make_unique<ElementaryStreamWriter>(request.videoPid, videoFile, audioPid,
                                                            audioFile, reports);
        },
        transportStreamBeside(videoFile.isEmpty() ? audioFile : videoFile), 0);
}

std::unique_ptr<IHarvexProcess> HarvexCapture::programStream(const CaptureRequest& request,
                                                             const QString& programStreamFile,
                                                             std::int16_t splitSize,
                                                             IHarvexProcessCallback* callback)
{
    // The writer and the replacement transport stream get the same split size, so the parts have
    // the same limit whichever of the two is used.
    return HarvexProcess::start(
        request, callback,
        [&](ReportSink& reports) {
            return std::make_unique<ProgramStreamWriter>(programStreamFile, splitBytes(splitSize),
                                                         reports);
        },
        transportStreamBeside(programStreamFile), splitBytes(splitSize));
}

std::unique_ptr<IHarvexProcess>
HarvexCapture::startTransportStream(const QString& address, int videoPid,
                                    const QList<int>& audioPids, const QString& transportStreamFile,
                                    std::int16_t splitSize, IHarvexProcessCallback* callback)
{
    // This factory takes a StreamSurvey, so the streams have to be surveyed before the writer can
    // be made; the program stream and elementary stream writers need only paths, PIDs or sizes.
    return HarvexProcess::start(CaptureRequest::make(address, videoPid, audioPids, m_timing),
                                callback, [&](const StreamSurvey& survey, ReportSink& reports) {
                                    return std::make_unique<TransportStreamWriter>(
                                        transportStreamFile, splitBytes(splitSize), videoPid,
                                        survey, reports);
                                });
}

std::unique_ptr<IHarvexProcess> HarvexCapture::startMatroska(const QString& address, int videoPid,
                                                             const QList<int>& audioPids,
                                                             const QString& matroskaFile,
                                                             std::int16_t splitSize,
                                                             IHarvexProcessCallback* callback)
{
    return HarvexProcess::start(CaptureRequest::make(address, videoPid, audioPids, m_timing),
                                callback, [&](const StreamSurvey& survey, ReportSink& reports) {
                                    // The video PID goes to the writer as well as into the
                                    // request, because the survey is passed on as it is and the
                                    // writer is told separately which PID is the picture.
                                    return std::make_unique<MatroskaWriter>(
                                        matroskaFile, splitBytes(splitSize), videoPid, survey,
                                        reports);
                                });
}

QString HarvexCapture::partPath(const QString& programStreamFile, int part)
{
    // The number is padded to at least two digits but never cut: part 1 gives "[01]", part 12
    // "[12]" and part 100 "[100]".
    const QString number = QStringLiteral("[%1]").arg(part, 2, 10, QLatin1Char('0'));
    const QString name = QFileInfo(programStreamFile).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // A name without a dot, or with only a leading one as in ".m2p", has no extension to keep
    // last, so the number goes at the end.
    if (dot <= 0)
        return programStreamFile + number;
    // Converts the dot's position in the name into one in the whole path: "/rec/news.m2p" has 13
    // characters, its name 8 and the dot is at 4, so 13 - 8 + 4 = 9 and part 1 becomes
    // "/rec/news[01].m2p".
    const qsizetype at = programStreamFile.size() - name.size() + dot;
    return programStreamFile.left(at) + number + programStreamFile.mid(at);
}
