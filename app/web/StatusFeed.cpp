/*
 * Samples the recording server at a fixed interval, derives a bit rate from the bytes gained since
 * the previous sample, and emits the state as JSON through updated(). report() reads the server
 * afresh but takes the rate and its history from the last sample, so calling it between samples
 * changes nothing.
 */
#include "StatusFeed.h"

#include "TevoxEngine/TevoxSettings.h"
#include "app/core/recording/RecordingServer.h"

using namespace TevoxEngine10;

namespace {

// The connecting flag counts only when the state is neither Streaming nor Connected.
QString stateName(int state, bool connecting)
{
    switch (state) {
    case Streaming:
        return QStringLiteral("nimmt auf");
    case Connected:
        return QStringLiteral("verbunden");
    default:
        return connecting ? QStringLiteral("verbinde") : QStringLiteral("nicht erreichbar");
    }
}

// Without a bag the text is empty, so the receiver object keeps the same keys.
QString bagText(const std::shared_ptr<clsZedParameterBag>& bag, int member)
{
    return bag ? bag->sItem(tableKey(member)) : QString();
}

} // namespace

StatusFeed::StatusFeed(RecordingServer& server, QObject* parent) : QObject(parent), m_server(server)
{
    m_clock.start();
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StatusFeed::sample);
    m_timer.start();
}

void StatusFeed::sample()
{
    const auto& engine = m_server.engine();
    const Recording* running = engine ? engine->recording() : nullptr;
    const qint64 now = m_clock.elapsed();
    const qint64 bytes = m_server.recordedBytes();
    // The start time tells one recording from the next. When it changes or the recording ends,
    // rate and history are cleared and this sample only sets the baseline, since a difference
    // across two recordings would mean nothing.
    if (!running || running->startTime() != m_recordingStart) {
        m_recordingStart = running ? running->startTime() : QDateTime();
        m_bitsPerSecond = 0;
        // Time must have passed since the last sample, or the division below would be by zero.
        m_rates = {};
    } else if (now > m_lastMs) {
        // For example, 1,250,000 bytes gained in 2000 ms are 5,000,000 bits per second. A byte
        // count that shrank gives 0, not a negative rate.
        m_bitsPerSecond = std::max<qint64>(0, (bytes - m_lastBytes) * 8 * 1000 / (now - m_lastMs));
        if (m_rates.size() >= KeptRates)
            m_rates.removeFirst();
        // Each point is a pair: seconds since the recording began, then bits per second.
        m_rates.append(
            QJsonArray{m_recordingStart.secsTo(QDateTime::currentDateTime()), m_bitsPerSecond});
    }
    // Stored on every tick, even without a recording, so the next difference covers just the time
    // since this one.
    m_lastBytes = bytes;
    m_lastMs = now;
    emit updated(report());
}

QJsonObject StatusFeed::report(History history) const
{
    return {
        {"receiver", receiver()}, {"recording", recording(history)}, {"freeSpace", freeSpace()}};
}

QJsonObject StatusFeed::receiver() const
{
    const auto& engine = m_server.engine();
    const auto info = engine ? engine->dBoxInfo() : nullptr;
    return {
        {"address", m_server.settings()->sItem(settingName(Setting::DBoxIPAdress))},
        {"state", engine ? stateName(engine->ConnectionState(), engine->isConnecting())
                         : stateName(Disconnected, false)},
        {"info", bagText(info, Info)},
        {"version", bagText(info, Version)},
        {"settings", bagText(info, Settings)},
        {"httpdVersion", bagText(info, httpdversion)},
    };
}

QJsonValue StatusFeed::recording(History history) const
{
    const auto& engine = m_server.engine();
    const Recording* running = engine ? engine->recording() : nullptr;
    // JSON null, not an empty object, says that nothing is being recorded.
    if (!running)
        return QJsonValue();
    QJsonArray threads;
    if (const auto states = engine->StateMessages())
        for (const auto& entry : *states->colKeys()) {
            const QString name = entry.value.toText().value_or(QString());
            threads.append(QJsonObject{{"name", name}, {"state", states->sItem(name)}});
        }
    const Programme& programme = running->programme();
    QJsonObject recording{
        {"title", programme.epgTitle},
        {"channel", programme.channelName},
        {"start", running->startTime()
                      .toOffsetFromUtc(running->startTime().offsetFromUtc())
                      .toString(Qt::ISODate)},
        {"elapsedSeconds", running->startTime().secsTo(QDateTime::currentDateTime())},
        {"bytes", m_server.recordedBytes()},
        {"bitsPerSecond", m_bitsPerSecond},
        {"threads", threads},
    };
    // Without the request for history the key is absent, not an empty array.
    if (history == History::With)
        recording.insert("rates", m_rates);
    return recording;
}

QJsonObject StatusFeed::freeSpace() const
{
    const FreeSpace& space = m_server.freeSpace().current();
    // No estimate becomes JSON null, which keeps it distinct from 0 seconds left.
    const std::optional<qint64> left = space.secondsLeft();
    return {{"bytes", space.bytesFree},
            {"secondsLeft", left ? QJsonValue(*left) : QJsonValue()},
            {"text", space.text()}};
}
