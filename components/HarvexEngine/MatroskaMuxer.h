#pragma once

#include "AccessUnitParser.h"
#include "OutputFile.h"

#include <QList>
#include <QString>

#include <cstdint>

struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;

// One Matroska file through libavformat's muxer, written into an output file. Every cluster (a
// second at most) reaches the file once it is complete and is never written again, so a file
// cut short plays up to its last cluster; the end adds the index and completes the header (the
// duration, the segment's size) in place.
class MatroskaMuxer
{
public:
    struct Track
    {
        const AVCodecParameters* parameters = nullptr;
        QString language; // ISO 639-2; empty: none
    };

    explicit MatroskaMuxer(OutputFile& file);
    ~MatroskaMuxer();
    MatroskaMuxer(const MatroskaMuxer&) = delete;
    MatroskaMuxer& operator=(const MatroskaMuxer&) = delete;

    // FFmpeg's result: 0, or a negative error after which the muxer is not used.
    int open(const QList<Track>& tracks);
    // `track`: the index in open()'s list. Timestamps from the part's beginning.
    int write(int track, const AccessUnit& unit, bool keyFrame);
    // What the muxer has finished goes to the file.
    void flush();
    // Writes what it holds and the file's end; FFmpeg's result.
    int close();

private:
    int start(const QList<Track>& tracks);
    void release();
    static int writeToFile(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence);
    bool writeAtPosition(const char* data, int size);

    OutputFile& m_file;
    AVFormatContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    qint64 m_position = 0; // where the muxer writes next
};
