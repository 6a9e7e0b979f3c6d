/*
 * Measures the grab folder's free space on a timer and at each recording's start, and passes text
 * and problem state to the StatusDisplay. While a recording runs, the fill rate is the bytes
 * written since its start divided by the time since then. The rate stays in m_current after the
 * recording ends, so later checks can still estimate how long the space lasts.
 */
#include "FreeSpaceWatch.h"
#include "TevoxEngine/TevoxSettings.h"

#include <QElapsedTimer>

using namespace TevoxEngine10;

namespace {

// The count begins at the first call, so only the difference between two readings has a meaning.
qint64 steadyMilliseconds()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

FreeSpaceWatch::FreeSpaceWatch(std::shared_ptr<clsZedParameterBag> settings, StatusDisplay& display,
                               RecordedBytes recordedBytes, Source source, Clock clock,
                               QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_display(display),
      m_recordedBytes(std::move(recordedBytes)), m_source(std::move(source)),
      m_clock(clock ? std::move(clock) : steadyMilliseconds)
{
    m_timer.setInterval(CheckMs);
    connect(&m_timer, &QTimer::timeout, this, &FreeSpaceWatch::check);
}

void FreeSpaceWatch::start()
{
    check();
    m_timer.start();
}

void FreeSpaceWatch::stop()
{
    m_timer.stop();
}

void FreeSpaceWatch::followState(int connectionState)
{
    // Recording is switched off before check(), or the old start values would be used to measure a
    // rate for the new recording.
    m_recording = false;
    if (connectionState != Streaming)
        return;
    // The last recording's rate tells whether this one fits.
    check();
    if (m_current.isLow())
        m_display.showMessageLine(
            QStringLiteral("Wenig Platz im Aufnahmeordner: %1. Die Aufnahme läuft trotzdem.")
                .arg(m_current.text()));
    // The counter's value at the start is subtracted later, so it need not begin at 0 for each
    // recording.
    m_startRecorded = m_recordedBytes();
    m_startMs = m_clock();
    m_recording = true;
}

void FreeSpaceWatch::check()
{
    const std::optional<qint64> bytes =
        m_source(m_settings->sItem(settingName(Setting::TevoxGrabPath)));
    if (!bytes) {
        // The rate is forgotten along with the size; a later check has none until a recording
        // supplies it again.
        m_current = {};
        m_display.showFreeSpace(QString());
        m_display.clearProblem(StatusDisplay::Problem::FreeSpace);
        return;
    }
    m_current.bytesFree = *bytes;
    const qint64 elapsedMs = m_clock() - m_startMs;
    const qint64 written = m_recordedBytes() - m_startRecorded;
    // Example: 6,000,000 bytes in 10,000 ms are 600,000 bytes per second. Before 5 s, or with
    // nothing written, the previous rate stays.
    if (m_recording && elapsedMs >= RateAfterMs && written > 0)
        m_current.bytesPerSecond = double(written) * 1000.0 / double(elapsedMs);
    m_display.showFreeSpace(m_current.text());
    if (m_current.isLow())
        m_display.setProblem(StatusDisplay::Problem::FreeSpace,
                             QStringLiteral("Wenig Platz: ") + m_current.text());
    else
        m_display.clearProblem(StatusDisplay::Problem::FreeSpace);
}
