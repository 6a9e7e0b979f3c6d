#pragma once

#include "TevoxEngine10Export.h"

#include "TevoxEngineTypes.h"

#include "MessageLine.h"
#include "Recording.h"
#include "RecordingResult.h"
#include "ZedBasicObjects/ComObject.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "components/HarvexEngine/HarvexCapture.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace ReceiverQuestions {
struct ConnectAnswers;
}

// The grab engine: connects to the receiver and runs one Recording at a time for the receiver's
// record and stop commands, with the information tables the program shows, and reports its state.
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

    // The messages since the last call, as lines of the messages box.
    QString Messages();
    // The same messages, each with its time, for a view that writes the time its own way.
    QList<TimedMessage> takeMessages();
    Bag StateMessages() const { return m_stateTable; }
    Bag StreamInfo() const { return m_streamTable; }
    Bag FileSystemInfo() const { return m_fileTable; }
    Bag dBoxInfo() const { return m_receiverTable; }

    bool Init(Bag oSettings);
    TevoxEngine10::ConnectionState ConnectionState() const { return m_connectionState; }
    // Asks the receiver on ReceiverRequests' worker and returns at once; a Connect still under
    // way is dropped. The answers are taken in later, in the design's order: the information
    // texts, the greeting's refusal, the clock, then Connected; or, when the receiver does not
    // answer them all, its information cleared and Disconnected. An error ending the steps comes
    // as ConnectFailed. A recording that started meanwhile keeps its Streaming and the clock.
    void Connect();
    // A Connect is under way.
    bool isConnecting() const { return m_connectRequest != 0; }
    // The receiver stopped answering: forgets what it reported and announces Disconnected (not
    // over a running recording, whose stream tells its state).
    void ReceiverLost();
    // The receiver's record command, read into its programme for record().
    void GrabStart(const QString& sXMLData);
    // Records `programme`. A running recording is ended first; when the new capture then fails
    // to start, Connected is announced before the error goes to the caller.
    void record(const Programme& programme);
    void GrabStop();
    // The running recording; none between recordings.
    const Recording* recording() const { return m_recording.get(); }

    // IHarvexProcessCallback
    void OnMessage(const QString& sMessage) override;
    void OnStateChange(const QString& sName, const QString& sState) override;
    void OnDataFlow(bool flowing) override;

signals:
    // Delivered directly: the handler runs before the announcing operation goes on.
    void ConnectionStateChanged(int nConnectionState);
    // A Connect began (true) or its answers have been taken in (false).
    void ConnectingChanged(bool connecting);
    // The error that ended a Connect's steps; what came before it stays.
    void ConnectFailed(const QString& description);
    // What spoils the running recording, in short ("Aufnahme gestört: keine Daten vom
    // Receiver"); an empty text once it is over.
    void RecordingProblem(const QString& problem);
    // Data comes again after the receiver sent none for a while; the recording goes on.
    void DataFlowResumed();
    // A recording is over and its log written, whatever ended it (a stop, a new record command,
    // the program's end).
    void RecordingFinished(const RecordingResult& result);

private:
    void announce(TevoxEngine10::ConnectionState state);
    void requireInit() const;
    QString receiverAddress() const;
    void finishConnect(const ReceiverQuestions::ConnectAnswers& answers,
                       std::optional<long> syncTime);
    void takeConnectAnswers(const ReceiverQuestions::ConnectAnswers& answers,
                            std::optional<long> syncTime);
    void sayFarewell();
    QString grabFolder() const;
    Recording::Format captureFormat() const;
    void checkCapture(const Programme& programme) const;
    void startRecording(const Programme& programme, const QString& folder,
                        Recording::Format format);
    void publishProgramme(const Programme& programme);
    // The files this recording writes; kinds it does not write keep an earlier recording's.
    void publishFiles(const RecordingFiles& files);
    // Asks for the EPG text of the recording just started; its answer is written for that
    // recording only.
    void requestEpgText(const QString& epgId);
    void WriteEPGFile(const QString& answer, const QString& path);
    // Stops the running capture, takes its last reports into the log and writes the log.
    void finishRecording();
    void writeLog(Recording& recording);
    void setProblem(const QString& problem);

    Bag m_settings;
    Bag m_stateTable;
    Bag m_streamTable;
    Bag m_fileTable;
    Bag m_receiverTable;
    std::unique_ptr<Recording> m_recording;
    QList<TimedMessage> m_pendingMessages;
    QString m_problem;
    quint64 m_connectRequest = 0;
    quint64 m_epgRequest = 0;

    TevoxEngine10::ConnectionState m_connectionState{};
};
