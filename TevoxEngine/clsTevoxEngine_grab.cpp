// Starting a recording: programme values from the receiver's command, grab folder, file names,
// capture, EPG text.
#include "TevoxSettings.h"
#include "clsTevoxEngine.h"

#include "NewTextFile.h"
#include "ReceiverText.h"
#include "RecordingNames.h"
#include "ZedBasicObjects/ComError.h"
#include "ZedBasicObjects/Variant.h"
#include "components/HarvexEngine/CaptureRequest.h"
#include "platform/NewFiles.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

using namespace TevoxEngine10;

namespace {

constexpr int ElementaryStreams = 0;
constexpr int ProgramStream = 1;

bool isCaptured(int streamType)
{
    return streamType == ProgramStream || streamType == ElementaryStreams;
}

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

// Taken by anything, a dangling link included: the files are created anew and never through a
// link.
bool isTaken(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

bool recordingFileIsTaken(const QString& path)
{
    // A program stream is written in parts: "<name>[01].m2p", "<name>[02].m2p", ...
    if (path.endsWith(".m2p") && isTaken(HarvexCapture::partPath(path, 1)))
        return true;
    return isTaken(path);
}

} // namespace

void clsTevoxEngine::GrabStart(const QString& sXMLData)
{
    requireInit();
    // Everything that can refuse the command does so before a running recording is touched.
    const ProgrammeValues programme = ProgrammeValues::read(sXMLData);
    const int streamType = m_settings->nItem(settingName(Setting::HarvexEngineStreamType));
    checkCapture(programme, streamType);
    const QString folder = grabFolder();

    if (m_process) {
        OnMessage(QStringLiteral("Neue Aufnahme: %1 (%2) beendet")
                      .arg(m_programme.epgTitle, m_programme.channelName));
        finishRecording();
    }

    m_programme = programme;
    m_recordingStart = QDateTime::currentDateTime();
    publishProgramme();
    nameFiles(folder, streamType, m_recordingStart);
    m_capture = std::make_unique<HarvexCapture>();
    publishFiles();

    // The stream first: a slow EPG answer must not cost the programme's beginning.
    startCapture(streamType);
    WriteEPGFile(m_programme.epgId, m_files.epg);
    announce(Streaming);
}

void clsTevoxEngine::checkCapture(const ProgrammeValues& programme, int streamType) const
{
    if (!isCaptured(streamType))
        return;
    const auto videoPid = Variant(programme.videoPid).toLong();
    if (!videoPid)
        throw ComError(TypeMismatch, QStringLiteral("Typen unverträglich: Video-PID \"%1\"")
                                         .arg(ReceiverText::oneLine(programme.videoPid)));
    // The capture's own check of its arguments, made before anything is stopped.
    CaptureRequest::parse(m_settings->sItem(settingName(Setting::DBoxIPAdress)),
                          std::int32_t(*videoPid), Variant(programme.audioPids),
                          HarvexCapture::Timing{});
}

QString clsTevoxEngine::grabFolder() const
{
    QString folder = m_settings->sItem(settingName(Setting::TevoxGrabPath));
    if (folder.isEmpty())
        return folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QFileInfo existing(QDir::cleanPath(folder));
    if (existing.isDir())
        return folder;
    // One level only: a folder on a disk that is not mounted must not appear on the system disk.
    const int error = existing.exists() ? ENOTDIR : NewFiles::createFolder(folder);
    if (error != 0)
        throw ComError(PathAccessError,
                       QStringLiteral("Der Aufnahmeordner %1 kann nicht angelegt werden: %2")
                           .arg(folder, systemErrorText(error)));
    return folder;
}

void clsTevoxEngine::nameFiles(const QString& folder, int streamType, const QDateTime& start)
{
    const QString base = RecordingNames::freeBaseName(
        folder, RecordingNames::baseName(m_programme.epgTitle, m_programme.channelName, start),
        builtEndings(streamType), recordingFileIsTaken);
    const auto path = [&](const char* ending) { return folder + base + ending; };
    m_files = {};
    if (streamType == ProgramStream) {
        m_files.programStream = path(").m2p");
    } else if (streamType == ElementaryStreams) {
        m_files.video = path(").m2v");
        m_files.audio = path(").m2a");
    }
    m_files.epg = path(").txt");
    m_files.log = path(").log");
}

void clsTevoxEngine::publishProgramme()
{
    m_streamTable->setSItem(tableKey(ChannelName), m_programme.channelName);
    m_streamTable->setSItem(tableKey(EPGTitle), m_programme.epgTitle);
    m_streamTable->setSItem(tableKey(EPGID), m_programme.epgId);
    m_streamTable->setSItem(tableKey(ONIDSID), m_programme.onidSid);
    m_streamTable->setSItem(tableKey(VideoPID), m_programme.videoPid);
    m_streamTable->setSItem(tableKey(AudioPID), m_programme.audioPids);
}

void clsTevoxEngine::publishFiles()
{
    const std::pair<TevoxEngine10::FileSystemInfo, const QString*> files[] = {
        {M2PFile, &m_files.programStream}, {M2AFile, &m_files.audio}, {M2VFile, &m_files.video},
        {LOGFile, &m_files.log},           {EPGFile, &m_files.epg},
    };
    for (const auto& [member, path] : files)
        if (!path->isEmpty())
            m_fileTable->setSItem(tableKey(member), *path);
}

void clsTevoxEngine::startCapture(int streamType)
{
    if (!isCaptured(streamType))
        return;
    const std::int32_t videoPid = std::int32_t(*Variant(m_programme.videoPid).toLong());
    const QString address = m_settings->sItem(settingName(Setting::DBoxIPAdress));
    if (streamType == ProgramStream) {
        m_process = m_capture->StartProgramStream(
            address, videoPid, Variant(m_programme.audioPids), m_files.programStream,
            m_settings->nItem(settingName(Setting::HarvexEngineSplitFile)), this);
    } else {
        m_process = m_capture->StartElementaryStreams(
            address, videoPid, Variant(m_programme.audioPids), m_files.video,
            Variant(m_files.audio), 0, Variant(false), this);
    }
}

void clsTevoxEngine::WriteEPGFile(const QString& epgId, const QString& path)
{
    QString answer;
    try {
        answer =
            getPage("/control/epg?eventid=" + QString::fromLatin1(QUrl::toPercentEncoding(epgId)));
    } catch (const ComError& error) {
        // The recording matters more than its description.
        OnMessage(
            QStringLiteral("EPG-Daten konnten nicht geholt werden: %1").arg(error.description()));
        return;
    }
    if (m_settings->nItem(settingName(Setting::TevoxGrabEPG)) != 1)
        return;
    const qsizetype first = answer.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : answer.indexOf('\n', first + 1);
    const qsizetype third = second < 0 ? -1 : answer.indexOf('\n', second + 1);
    if (third < 0) {
        OnMessage(ReceiverText::isNoEpgAnswer(answer)
                      ? QStringLiteral("Keine EPG-Daten vom Receiver: kein EPG-Text geschrieben")
                      : QStringLiteral("EPG-Daten des Receivers unvollständig: kein EPG-Text "
                                       "geschrieben"));
        return;
    }
    const QString title = answer.left(first + 1);
    const QString genre = answer.mid(first + 1, second - first);
    const QString description = answer.mid(second + 1);
    const NewTextFile::Result written =
        NewTextFile::write(path, "Titel: " + title + "\r\n\r\n" + "Genre: " + genre + "\r\n\r\n" +
                                     "Beschreibung: " + description + "\r\n\r\n");
    if (written.error != 0) {
        OnMessage(QStringLiteral("EPG-Text %1 nicht geschrieben: %2")
                      .arg(written.path, systemErrorText(written.error)));
        return;
    }
    m_files.epg = written.path;
    publishFiles();
}
