#pragma once

#include "HarvexEngineExport.h"

#include "IHarvexProcess.h"
#include "IHarvexProcessCallback.h"

#include "ZedBasicObjects/ComObject.h"
#include "ZedBasicObjects/Variant.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

struct CaptureRequest;

// Records a programme from the receiver's TS stream server (port 31339) into an MPEG program stream
// in parts "<name>[01].m2p", "<name>[02].m2p", ..., into a video (.m2v) and an audio (.m2a)
// elementary stream, into a transport stream in parts "<name>[01].ts", ..., or into Matroska in
// parts "<name>[01].mkv", ... A programme the
// program stream or elementary streams cannot hold (H.264 or HEVC video, AAC or E-AC3 audio) is
// recorded as a transport stream beside their file instead ("<name>[01].ts" for "<name>.m2p"). Each
// start runs on a thread of its own until its process object is stopped or released; the callback
// must outlive the process object.
//
// The receiver address is "host" or "host:port", where the port is that of the receiver's web
// interface (the engine passes its setting unchanged): the stream comes from port 31339. PIDs are
// those of the receiver's record command: the video PID (0: none, the programme is radio) and the
// audio PIDs as decimal text, several separated by blanks (empty: video alone). A program stream
// takes every audio PID, elementary streams the first. Existing files are never overwritten: a
// start whose first file exists fails with ComError 58. Invalid arguments fail with ComError 5
// or 13.
class HARVEXENGINE_EXPORT HarvexCapture : public ComObject
{
public:
    static constexpr const char* ClassId = "9509ADD1-89F3-4D49-9533-87DC552451D3";
    static constexpr const char* InterfaceId = "71245F70-63D5-4D00-99D5-488E42E6ABCA";

    // lReserved and vReserved have no meaning (the engine passes 0 and false).
    std::unique_ptr<IHarvexProcess>
    StartElementaryStreams(const QString& sAddress, std::int32_t lVideoPid,
                           const Variant& vAudioPids, const QString& sVideoFile,
                           const Variant& vAudioFile, std::int32_t lReserved,
                           const Variant& vReserved, IHarvexProcessCallback* oCallback);

    // nSplitSize: megabytes per part; 0 or less: one part.
    std::unique_ptr<IHarvexProcess>
    StartProgramStream(const QString& sAddress, std::int32_t lVideoPid, const Variant& vAudioPids,
                       const QString& sProgramStreamFile, std::int16_t nSplitSize,
                       IHarvexProcessCallback* oCallback);

    // The typed starts, with the PIDs as numbers; the starts above read their Variants into these.
    // Elementary streams take the first audio PID.
    std::unique_ptr<IHarvexProcess> startElementaryStreams(const QString& address, int videoPid,
                                                           const QList<int>& audioPids,
                                                           const QString& videoFile,
                                                           const QString& audioFile,
                                                           IHarvexProcessCallback* callback);
    std::unique_ptr<IHarvexProcess> startProgramStream(const QString& address, int videoPid,
                                                       const QList<int>& audioPids,
                                                       const QString& programStreamFile,
                                                       std::int16_t splitSize,
                                                       IHarvexProcessCallback* callback);

    // The programme's packets as the receiver sent them; the PIDs as for the others.
    std::unique_ptr<IHarvexProcess> startTransportStream(const QString& address, int videoPid,
                                                         const QList<int>& audioPids,
                                                         const QString& transportStreamFile,
                                                         std::int16_t splitSize,
                                                         IHarvexProcessCallback* callback);

    // Picture, every sound track and DVB subtitles through libavformat's Matroska muxer; each part
    // plays alone, and a file cut short (Tevox killed) plays up to its last cluster.
    std::unique_ptr<IHarvexProcess> startMatroska(const QString& address, int videoPid,
                                                  const QList<int>& audioPids,
                                                  const QString& matroskaFile,
                                                  std::int16_t splitSize,
                                                  IHarvexProcessCallback* callback);

    // The path of part `part` (1, 2, ...) of a program stream: "[01]" before ".m2p".
    static QString partPath(const QString& programStreamFile, int part);

    // Timing of the connection to the receiver (defaults: 5 s without data is a stall; retries
    // after 1 s, doubling up to 30 s; OnDataFlow(false) after 10 s without data). For starts made
    // after the call.
    void setStallTimeout(int msecs) { m_timing.stallTimeoutMs = msecs; }
    void setDataFlowTimeout(int msecs) { m_timing.dataFlowTimeoutMs = msecs; }
    void setRetryDelays(int firstMsecs, int maxMsecs)
    {
        m_timing.firstRetryMs = firstMsecs;
        m_timing.maxRetryMs = maxMsecs;
    }

    struct Timing
    {
        int stallTimeoutMs = 5000;
        int firstRetryMs = 1000;
        int maxRetryMs = 30000;
        int dataFlowTimeoutMs = 10000;
    };

private:
    // The starts of a checked request.
    static std::unique_ptr<IHarvexProcess> elementaryStreams(CaptureRequest request,
                                                             const QString& videoFile,
                                                             const QString& audioFile,
                                                             IHarvexProcessCallback* callback);
    static std::unique_ptr<IHarvexProcess> programStream(const CaptureRequest& request,
                                                         const QString& programStreamFile,
                                                         std::int16_t splitSize,
                                                         IHarvexProcessCallback* callback);

    Timing m_timing;
};
