// Starting a recording: programme values from the receiver's command, file names, EPG text,
// capture.
#include "clsTevoxEngine.h"

#include "ComError.h"
#include "RecordingNames.h"
#include "Variant.h"
#include "basTevoxEngineFunctions.h"

#include <QFileInfo>
#include <QUrl>

using namespace TevoxEngine10;
using basTevoxEngineFunctions::GetXMLValue;

namespace {

// Stream type values that GrabStart reads from the settings and startCapture compares again.
constexpr int ElementaryStreams = 0;
constexpr int ProgramStream = 1;

// The whole value of selected="...": decimal PIDs of any length, several separated by blanks.
QString selectedAudioPids(const QString& command)
{
    // The match is literal: one blank between the tag name and selected, which has to be the first
    // attribute.
    const QString marker = QStringLiteral("<audiopids selected=\"");
    const qsizetype markerAt = command.indexOf(marker);
    if (markerAt < 0)
        return {};
    const qsizetype start = markerAt + marker.size();
    const qsizetype end = command.indexOf('"', start);
    // A missing closing quote gives an empty string, the same as a missing element. simplified()
    // trims the ends and folds runs of blanks, so " 256  257 " becomes "256 257".
    return end < 0 ? QString() : command.mid(start, end - start).simplified();
}

// The endings for which a base name has to be free. Each one brings its own closing parenthesis,
// because GrabStart appends it straight to the base name.
QStringList builtEndings(int streamType)
{
    QStringList endings;
    if (streamType == ProgramStream)
        endings << ").m2p";
    else if (streamType == ElementaryStreams)
        endings << ").m2v"
                << ").m2a";
    endings << ").txt"
            << ").log";
    return endings;
}

// The test that freeBaseName uses for a taken name. A program stream has to be looked up by its
// first part as well, since the plain ".m2p" name need not exist on disk.
bool recordingFileExists(const QString& path)
{
    // A program stream is written in parts: "<name>[01].m2p", "<name>[02].m2p", ...
    if (path.endsWith(".m2p") && QFileInfo::exists(HarvexCapture::partPath(path, 1)))
        return true;
    return QFileInfo::exists(path);
}

} // namespace

// Works in a fixed order: read the values, fill the stream table, choose the file names, write the
// EPG text, fill the file table, start the capture, announce it. A ComError from startCapture
// leaves before Streaming is announced, but by then the fields and both tables already hold the
// new programme.
void clsTevoxEngine::GrabStart(const QString& sXMLData)
{
    requireInit();

    m_onidSid = GetXMLValue(sXMLData, "onidsid");
    m_epgId = GetXMLValue(sXMLData, "epgid");
    m_channelName = GetXMLValue(sXMLData, "channelname");
    m_videoPid = GetXMLValue(sXMLData, "videopid");
    if (m_videoPid == "0")
        m_videoPid = "000";
    m_epgTitle = GetXMLValue(sXMLData, "epgtitle");
    m_audioPid = selectedAudioPids(sXMLData);

    m_streamTable->setSItem(tableKey(ChannelName), m_channelName);
    m_streamTable->setSItem(tableKey(EPGTitle), m_epgTitle);
    m_streamTable->setSItem(tableKey(EPGID), m_epgId);
    m_streamTable->setSItem(tableKey(ONIDSID), m_onidSid);
    m_streamTable->setSItem(tableKey(VideoPID), m_videoPid);
    m_streamTable->setSItem(tableKey(AudioPID), m_audioPid);

    const int streamType = m_settings->nItem("HarvexEngineStreamType");
    const QString folder = m_settings->sItem("TevoxGrabPath");
    // One base name serves every file of the recording, so it is chosen once against all the
    // endings together; testing each file alone could give them different names.
    const QString base = RecordingNames::freeBaseName(
        folder, RecordingNames::baseName(m_epgTitle, m_channelName, QDateTime::currentDateTime()),
        builtEndings(streamType), recordingFileExists);
    // Cleaning covers the name and its ending but not the folder, whose separators must survive.
    // No separator is inserted, so the folder setting has to end with one.
    const auto path = [&](const char* ending) {
        return folder + RecordingNames::CleanFileName(base + ending);
    };
    if (streamType == ProgramStream) {
        m_programStreamPath = path(").m2p");
    } else if (streamType == ElementaryStreams) {
        m_videoPath = path(").m2v");
        m_audioPath = path(").m2a");
    }
    m_epgPath = path(").txt");
    m_logPath = path(").log");

    // The EPG request is finished before the capture begins. WriteEPGFile catches a ComError of
    // the request itself, so an unanswered question does not stop the recording.
    WriteEPGFile(m_epgId, m_epgPath);

    m_capture = std::make_unique<HarvexCapture>();

    m_fileTable->setSItem(tableKey(M2PFile), m_programStreamPath);
    m_fileTable->setSItem(tableKey(M2AFile), m_audioPath);
    m_fileTable->setSItem(tableKey(M2VFile), m_videoPath);
    m_fileTable->setSItem(tableKey(LOGFile), m_logPath);
    m_fileTable->setSItem(tableKey(EPGFile), m_epgPath);

    startCapture(streamType);
    announce(Streaming);
}

void clsTevoxEngine::startCapture(int streamType)
{
    if (streamType != ProgramStream && streamType != ElementaryStreams)
        return;
    const auto videoPid = Variant(m_videoPid).toLong();
    // This asks whether the text gave a number at all, not whether the number is zero: a PID of 0
    // means no video and has to pass.
    if (!videoPid)
        throw ComError(13, QStringLiteral("Typen unverträglich: Video-PID \"%1\"").arg(m_videoPid));
    const QString address = m_settings->sItem("DBoxIPAdress");
    // The previous process object is replaced; releasing it finishes its files.
    if (streamType == ProgramStream) {
        // The right-hand side runs first, so the new capture has been started by the time the
        // assignment lets the old process go.
        m_process = m_capture->StartProgramStream(address, *videoPid, Variant(m_audioPid),
                                                  m_programStreamPath,
                                                  m_settings->nItem("HarvexEngineSplitFile"), this);
    } else {
        m_process =
            m_capture->StartElementaryStreams(address, *videoPid, Variant(m_audioPid), m_videoPath,
                                              Variant(m_audioPath), 0, Variant(false), this);
    }
}

void clsTevoxEngine::WriteEPGFile(const QString& epgId, const QString& path)
{
    QString answer;
    try {
        // Percent-encoding leaves plain ASCII, so the conversion through Latin-1 loses nothing.
        answer =
            getPage("/control/epg?eventid=" + QString::fromLatin1(QUrl::toPercentEncoding(epgId)));
    } catch (const ComError& error) {
        // The recording matters more than its description.
        OnMessage(
            QStringLiteral("EPG-Daten konnten nicht geholt werden: %1").arg(error.description()));
        return;
    }
    // Each search starts behind the previous hit, and a miss is passed on as -1. "A\nB\nC\n" gives
    // 1, 3 and 5; with fewer than three line ends no file is written.
    const qsizetype first = answer.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : answer.indexOf('\n', first + 1);
    const qsizetype third = second < 0 ? -1 : answer.indexOf('\n', second + 1);
    if (third < 0)
        return;
    // The setting decides about the file alone; the request above has been made by now, and its
    // failure reported.
    if (m_settings->nItem("TevoxGrabEPG") != 1)
        return;
    // The pieces keep their own line ends: for "A\nB\nC\n" they are "A\n", "B\n" and "C\n". The CR
    // LF added below therefore leaves an empty line after each.
    const QString title = answer.left(first + 1);
    const QString genre = answer.mid(first + 1, second - first);
    const QString description = answer.mid(second + 1);
    for (const QString& line : {"Titel: " + title + "\r\n", "Genre: " + genre + "\r\n",
                                "Beschreibung: " + description + "\r\n"}) {
        // A failed write is reported and the loop goes on with the next piece.
        if (!AppendToFile(path, line))
            reportWriteFailure();
    }
}
