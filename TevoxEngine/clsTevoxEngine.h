#pragma once

#include "TevoxEngine10Export.h"

#include "TevoxEngineTypes.h"

#include "ProgrammeValues.h"
#include "RecordingFiles.h"
#include "ZedBasicObjects/ComObject.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "components/HarvexEngine/HarvexCapture.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

// The grab engine: connects to the receiver, starts and stops recordings, owns the output file
// names and the information tables, and reports its state.
class TEVOXENGINE10_EXPORT clsTevoxEngine : public QObject,
                                            public ComObject,
                                            public IHarvexProcessCallback
{
    Q_OBJECT

public:
    static constexpr const char* ClassId = "ED694751-F0EA-478B-AE01-AA92CF63EF87";
    static constexpr const char* InterfaceId = "CAA15B6C-9B98-407F-982A-7B928C991F39";
    static constexpr const char* EventInterfaceId = "86D9B280-AEE4-4CCD-AFD7-27249F97A4EF";

    using Bag = std::shared_ptr<clsZedParameterBag>;

    clsTevoxEngine();
    ~clsTevoxEngine() override;

    QString Messages();
    Bag StateMessages() const { return m_stateTable; }
    Bag StreamInfo() const { return m_streamTable; }
    Bag FileSystemInfo() const { return m_fileTable; }
    Bag dBoxInfo() const { return m_receiverTable; }

    bool Init(Bag oSettings);
    TevoxEngine10::ConnectionState ConnectionState() const { return m_connectionState; }
    bool Connect();
    // The receiver stopped answering between recordings: forgets what it reported and
    // announces Disconnected.
    void ReceiverLost();
    void GrabStart(const QString& sXMLData);
    void GrabStop();
    // The summary line of the recording stopped last (duration, size, errors); empty before.
    QString LastSummary() const { return m_lastSummary; }
    // The files of the running recording, or of the one stopped last.
    const RecordingFiles& recordingFiles() const { return m_files; }
    // When the running recording, or the one stopped last, started.
    QDateTime recordingStart() const { return m_recordingStart; }
    // The programme of the running recording, or of the one stopped last.
    const ProgrammeValues& programme() const { return m_programme; }

    // IHarvexProcessCallback
    void OnMessage(const QString& sMessage) override;
    void OnStateChange(const QString& sName, const QString& sState) override;
    void OnDataFlow(bool flowing) override;

signals:
    // Delivered directly: the handler runs before the announcing operation goes on.
    void ConnectionStateChanged(int nConnectionState);
    // What spoils the running recording, in short ("Aufnahme gestört: keine Daten vom
    // Receiver"); an empty text once it is over.
    void RecordingProblem(const QString& problem);
    // A recording is over and its log written (by a stop, a new record command or the end).
    void RecordingFinished();

private:
    void announce(TevoxEngine10::ConnectionState state);
    void requireInit() const;
    QString receiverUrl(const QString& path) const;
    QString getPage(const QString& path) const;
    QDateTime GetDBoxDateTime() const;
    void sayFarewell();
    QString grabFolder() const;
    void checkCapture(const ProgrammeValues& programme, int streamType) const;
    void nameFiles(const QString& folder, int streamType, const QDateTime& start);
    void publishProgramme();
    // The files this recording writes; kinds it does not write keep an earlier recording's.
    void publishFiles();
    void WriteEPGFile(const QString& epgId, const QString& path);
    void startCapture(int streamType);
    // Stops the running capture, takes its last reports into the log and writes the log.
    void finishRecording();
    void writeLog();
    void setProblem(const QString& problem);

    Bag m_settings;
    Bag m_stateTable;
    Bag m_streamTable;
    Bag m_fileTable;
    Bag m_receiverTable;
    std::unique_ptr<HarvexCapture> m_capture;
    std::unique_ptr<IHarvexProcess> m_process;
    QString m_pendingMessages;
    // The message lines of the running recording; emptied when its log is written.
    QString m_logText;
    QString m_lastMessage;
    QString m_lastSummary;
    QString m_problem;

    ProgrammeValues m_programme;
    RecordingFiles m_files;
    QDateTime m_recordingStart;

    TevoxEngine10::ConnectionState m_connectionState{};
};
