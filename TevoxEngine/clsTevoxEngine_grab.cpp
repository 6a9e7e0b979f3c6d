// Starting a recording: the programme from the receiver's command, grab folder, file names,
// capture, EPG text.
#include "TevoxSettings.h"
#include "clsTevoxEngine.h"

#include "NewTextFile.h"
#include "ReceiverCommand.h"
#include "ReceiverQuestions.h"
#include "ReceiverText.h"
#include "RecordingNames.h"
#include "ZedBasicObjects/ComError.h"
#include "components/HarvexEngine/CaptureRequest.h"
#include "components/ReceiverWeb/ReceiverRequests.h"
#include "platform/NewFiles.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

using namespace TevoxEngine10;

namespace {

// Every format names its transport stream: a programme it cannot hold is recorded there.
QStringList builtEndings(Recording::Format format)
{
    // Each ending starts with the parenthesis that the base name leaves open after the time, so a
    // counter fits in between: "T (C) (01Jan2001 0000" plus ").log", or "T (C) (01Jan2001 0000)
    // (2" plus ").log".
    QStringList endings;
    if (format == Recording::Format::ProgramStream)
        endings << ").m2p";
    else if (format == Recording::Format::ElementaryStreams)
        endings << ").m2v"
                << ").m2a";
    else if (format == Recording::Format::Matroska)
        endings << ").mkv";
    endings << ").ts"
            << ").txt"
            << ").log";
    return endings;
}

// Taken by anything, a dangling link included: the files are created anew and never through a
// link.
bool isTaken(const QString& path)
{
    // exists() follows a link and is false when the target is missing, so the link itself has to
    // be asked for as well.
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

bool recordingFileIsTaken(const QString& path)
{
    // Program and transport streams and Matroska are written in parts: "<name>[01].m2p",
    // "<name>[02].m2p", ...
    if ((path.endsWith(".m2p") || path.endsWith(".ts") || path.endsWith(".mkv")) &&
        isTaken(HarvexCapture::partPath(path, 1)))
        return true;
    // Texts, logs and elementary streams have only the plain name; for the split kinds a file
    // under the plain name blocks it too.
    return isTaken(path);
}

// All files of a recording share one base name. Paths the format does not use stay empty, and
// publishFiles() relies on that to skip them.
RecordingFiles nameFiles(const QString& folder, Recording::Format format,
                         const Programme& programme, const QDateTime& start)
{
    // The name must be free under every ending of the format at once: a leftover ").log" alone
    // moves the stream, the text and the log together to the next number.
    const QString base = RecordingNames::freeBaseName(
        folder, RecordingNames::baseName(programme.epgTitle, programme.channelName, start),
        builtEndings(format), recordingFileIsTaken);
    // Folder and name are joined without a separator, so the folder must be empty or end in a
    // slash, as grabFolder() returns it.
    const auto path = [&](const char* ending) { return folder + base + ending; };
    RecordingFiles files;
    if (format == Recording::Format::ProgramStream) {
        files.programStream = path(").m2p");
    } else if (format == Recording::Format::ElementaryStreams) {
        files.video = path(").m2v");
        files.audio = path(").m2a");
    } else if (format == Recording::Format::Matroska) {
        files.matroska = path(").mkv");
    }
    files.transportStream = path(").ts");
    files.epg = path(").txt");
    files.log = path(").log");
    return files;
}

} // namespace

void clsTevoxEngine::GrabStart(const QString& sXMLData)
{
    // The command is read completely before record() is entered, so an exception while reading it
    // leaves a running recording as it was.
    requireInit();
    record(ReceiverCommand::programmeOf(sXMLData));
}

void clsTevoxEngine::record(const Programme& programme)
{
    requireInit();
    // Everything that can refuse the programme does so before a running recording is touched.
    const Recording::Format format = captureFormat();
    checkCapture(programme);
    const QString folder = grabFolder();

    // The message names the programme that ends, so it is put together while m_recording still
    // holds it.
    if (m_recording) {
        OnMessage(
            QStringLiteral("Neue Aufnahme: %1 (%2) beendet")
                .arg(m_recording->programme().epgTitle, m_recording->programme().channelName));
        finishRecording();
    }
    // The old recording has been ended by now and is not resumed if the new one fails: the state
    // falls back from Streaming to Connected and the caller gets the exception.
    try {
        startRecording(programme, folder, format);
    } catch (...) {
        // The recording this command ended is over; nothing is recorded now.
        if (m_connectionState == Streaming)
            announce(Connected);
        throw;
    }
    announce(Streaming);
}

Recording::Format clsTevoxEngine::captureFormat() const
{
    // The number is compared with each known format instead of being cast, so an unknown value
    // ends in the exception below and not in a format that no branch handles.
    const int streamType = m_settings->nItem(settingName(Setting::HarvexEngineStreamType));
    if (streamType == int(Recording::Format::ProgramStream))
        return Recording::Format::ProgramStream;
    if (streamType == int(Recording::Format::ElementaryStreams))
        return Recording::Format::ElementaryStreams;
    if (streamType == int(Recording::Format::TransportStream))
        return Recording::Format::TransportStream;
    if (streamType == int(Recording::Format::Matroska))
        return Recording::Format::Matroska;
    throw ComError(
        InvalidArgument,
        QStringLiteral("Streaming-Typ %1 ist unbekannt: keine Aufnahme gestartet").arg(streamType));
}

// The capture's own check of its arguments, made before anything is stopped.
void clsTevoxEngine::checkCapture(const Programme& programme) const
{
    // The result is dropped; the call is made only for the refusal it may raise. startRecording()
    // reads the address from the settings again.
    CaptureRequest::make(m_settings->sItem(settingName(Setting::DBoxIPAdress)), programme.videoPid,
                         programme.audioPids, HarvexCapture::Timing{});
}

QString clsTevoxEngine::grabFolder() const
{
    QString folder = m_settings->sItem(settingName(Setting::TevoxGrabPath));
    // An empty setting is passed on as it is: the file names then carry no folder and are relative
    // to the working directory.
    if (folder.isEmpty())
        return folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // cleanPath() takes the final slash off again. With it, a plain file of that name would look
    // as if nothing existed, and ENOTDIR would not be reported for it.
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

void clsTevoxEngine::startRecording(const Programme& programme, const QString& folder,
                                    Recording::Format format)
{
    // One time serves both the file names and the recording, so the two cannot fall into different
    // minutes.
    const QDateTime start = QDateTime::currentDateTime();
    auto recording = std::make_unique<Recording>(
        programme, nameFiles(folder, format, programme, start), start, *this);
    // The tables are filled before the capture starts, so they already describe the new recording
    // when its first reports come in.
    publishProgramme(programme);
    publishFiles(recording->files());
    // The rows of a recording are its own: an ended capture's last states are not shown again.
    m_stateTable = std::make_shared<clsZedParameterBag>();
    // The stream first: a slow EPG answer must not cost the programme's beginning.
    recording->start(m_settings->sItem(settingName(Setting::DBoxIPAdress)), format,
                     m_settings->nItem(settingName(Setting::HarvexEngineSplitFile)));
    // The member takes the recording only after start() has returned. If start() throws, the local
    // pointer destroys the new recording and m_recording is not set to it.
    m_recording = std::move(recording);
    // The answer's handler goes through m_recording, so the request has to come after the
    // assignment.
    requestEpgText(programme.epgId);
}

void clsTevoxEngine::publishProgramme(const Programme& programme)
{
    m_streamTable->setSItem(tableKey(ChannelName), programme.channelName);
    m_streamTable->setSItem(tableKey(EPGTitle), programme.epgTitle);
    m_streamTable->setSItem(tableKey(EPGID), programme.epgId);
    m_streamTable->setSItem(tableKey(ONIDSID), programme.onidSid);
    m_streamTable->setSItem(tableKey(VideoPID), programme.videoPidText());
    m_streamTable->setSItem(tableKey(AudioPID), programme.audioPidsText());
}

// Called when a recording starts and again by WriteEPGFile(), when the name of the written text is
// known. An empty path leaves its row untouched.
void clsTevoxEngine::publishFiles(const RecordingFiles& files)
{
    const std::pair<TevoxEngine10::FileSystemInfo, const QString*> paths[] = {
        {M2PFile, &files.programStream}, {M2AFile, &files.audio}, {M2VFile, &files.video},
        {LOGFile, &files.log},           {EPGFile, &files.epg},
    };
    for (const auto& [member, path] : paths)
        if (!path->isEmpty())
            m_fileTable->setSItem(tableKey(member), *path);
}

void clsTevoxEngine::requestEpgText(const QString& epgId)
{
    // The question takes copies of the address and the id and so needs nothing from the engine
    // while it waits. The handler uses m_recording without asking whether it is set, so a request
    // under way must not outlast its recording.
    m_epgRequest = ReceiverRequests::instance().run<ReceiverQuestions::Answer>(
        this,
        [address = receiverAddress(), epgId](const ReceiverRequests::Cancelled& cancelled) {
            return ReceiverQuestions::epg(address, epgId, cancelled);
        },
        [this](const ReceiverQuestions::Answer& answer) {
            // Zero stands for no request under way; it is set first, whatever the answer turns out
            // to be.
            m_epgRequest = 0;
            // The recording matters more than its description.
            if (answer.error)
                OnMessage(QStringLiteral("EPG-Daten konnten nicht geholt werden: %1")
                              .arg(answer.error->description()));
            else
                WriteEPGFile(answer.body, m_recording->files().epg);
        });
}

void clsTevoxEngine::WriteEPGFile(const QString& answer, const QString& path)
{
    // Any value but 1 means no text file and no message; the receiver has been asked all the same.
    if (m_settings->nItem(settingName(Setting::TevoxGrabEPG)) != 1)
        return;
    const std::optional<ReceiverText::EpgText> text = ReceiverText::epgTextOf(answer);
    if (!text) {
        // Two different outcomes without a text: the receiver said that it has none, or its answer
        // could not be read as a whole.
        OnMessage(ReceiverText::isNoEpgAnswer(answer)
                      ? QStringLiteral("Keine EPG-Daten vom Receiver: kein EPG-Text geschrieben")
                      : QStringLiteral("EPG-Daten des Receivers unvollständig: kein EPG-Text "
                                       "geschrieben"));
        return;
    }
    const NewTextFile::Result written = NewTextFile::write(
        path, "Titel: " + text->title + "\r\n\r\n" + "Genre: " + text->genre + "\r\n\r\n" +
                  "Beschreibung: " + text->description + "\r\n\r\n");
    if (written.error != 0) {
        OnMessage(QStringLiteral("EPG-Text %1 nicht geschrieben: %2")
                      .arg(written.path, systemErrorText(written.error)));
        return;
    }
    // The path reported by the write counts, not the one asked for, so the recording and the file
    // table both get the name the text really has.
    m_recording->setEpgFile(written.path);
    publishFiles(m_recording->files());
}
