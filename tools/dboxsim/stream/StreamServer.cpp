/*
 * Prepares the looped streams on the caller's thread, then hands them to a StreamServerCore living
 * on a thread of its own. Calls reach the core as lambdas run by its event loop: start() and
 * setListening() wait for the result, the faults return at once. Apart from start(), these calls
 * need the core to exist, and m_core is null until start() has prepared the streams. The counters
 * are atomics shared with the core, so they are read without asking its thread.
 */
#include "StreamServer.h"

#include "LoopedTransportStream.h"
#include "ProgramTables.h"
#include "SegmentCache.h"
#include "StreamServerCore.h"
#include "SyntheticSegment.h"

#include <QHash>
#include <QThread>

#include <stdexcept>

namespace {

QByteArray synthesizedSegment(const StreamServerOptions& options)
{
    return cachedSegment(options, [&options] { return synthesizeSegment(options); });
}

// The channels' streams. Channels alike but for their service id and the video a radio channel
// leaves out share one synthesized segment, each with its own PAT and PMT.
QList<ServedChannel> synthesizedChannels(const QList<StreamServerOptions>& channels)
{
    QHash<QByteArray, QByteArray> segments;
    QList<ServedChannel> served;
    for (const StreamServerOptions& channel : channels) {
        // With service id and radio flag at their defaults, a TV and a radio channel that agree in
        // all else get the same key and are encoded once. The shared segment holds video for both;
        // servedChannel() leaves its PID out for the radio one.
        StreamServerOptions shape = channel;
        shape.serviceId = StreamServerOptions().serviceId;
        shape.radio = false;
        const QByteArray key = segmentKey(shape);
        if (!segments.contains(key))
            segments.insert(key, synthesizedSegment(shape));
        QByteArray segment = segments.value(key);
        ProgramTables::replaceTables(segment, channel);
        served << servedChannel(channel, std::make_shared<LoopedTransportStream>(
                                             std::move(segment), SyntheticSegmentTicks));
    }
    return served;
}

} // namespace

StreamServer::StreamServer(StreamServerOptions options, QList<StreamServerOptions> channels,
                           std::shared_ptr<StreamGate> gate)
    : m_options(std::move(options)), m_channelOptions(std::move(channels)), m_gate(std::move(gate)),
      m_stats(std::make_shared<Statistics>())
{
}

StreamServer::~StreamServer()
{
    // Null when start() was not called or failed while preparing the streams. The thread must have
    // ended before its object is deleted, hence wait().
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

bool StreamServer::start()
{
    QList<ServedChannel> channels;
    try {
        if (!m_channelOptions.isEmpty()) {
            channels = synthesizedChannels(m_channelOptions);
        } else {
            channels << servedChannel(
                m_options, m_options.tsFile.isEmpty()
                               ? std::make_shared<LoopedTransportStream>(
                                     synthesizedSegment(m_options), SyntheticSegmentTicks)
                               : std::make_shared<LoopedTransportStream>(
                                     LoopedTransportStream::fromFile(m_options.tsFile)));
        }
    } catch (const std::exception& error) {
        m_error = QString::fromStdString(error.what());
        return false;
    }
    m_thread = new QThread;
    m_thread->setObjectName("StreamServer");
    m_core = new StreamServerCore(m_options, std::move(channels), m_stats, m_gate);
    m_core->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_core, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    // Blocking, so the lambda may write to a local by reference; from the server's own thread this
    // would deadlock. After a failed listen the thread runs on until the destructor ends it.
    QMetaObject::invokeMethod(
        m_core, [&] { listening = m_core->listen(&m_error); }, Qt::BlockingQueuedConnection);
    return listening;
}

bool StreamServer::setListening(bool listening)
{
    bool done = false;
    QMetaObject::invokeMethod(
        m_core, [&] { done = m_core->setListening(listening, &m_error); },
        Qt::BlockingQueuedConnection);
    return done;
}

void StreamServer::stall(int msecs)
{
    // The lambda may run after this returns, so it holds copies, not references.
    QMetaObject::invokeMethod(m_core, [core = m_core, msecs] { core->stall(msecs); });
}

void StreamServer::reset()
{
    QMetaObject::invokeMethod(m_core, [core = m_core] { core->reset(); });
}

void StreamServer::injectGarbage(int bytes)
{
    QMetaObject::invokeMethod(m_core, [core = m_core, bytes] { core->injectGarbage(bytes); });
}

void StreamServer::endChannel(int channel)
{
    QMetaObject::invokeMethod(m_core, [core = m_core, channel] { core->endChannel(channel); });
}

void StreamServer::silencePid(int pid, int msecs)
{
    QMetaObject::invokeMethod(m_core,
                              [core = m_core, pid, msecs] { core->silencePid(pid, msecs); });
}

void StreamServer::dropPackets(int pid, int count)
{
    QMetaObject::invokeMethod(m_core,
                              [core = m_core, pid, count] { core->dropPackets(pid, count); });
}

bool StreamServer::changePmt()
{
    // The core prepares a changed PMT under the same condition; the options stay as constructed,
    // so they can be tested on the caller's thread.
    if (!m_options.addedAudioTrack || !m_options.tsFile.isEmpty())
        return false;
    QMetaObject::invokeMethod(m_core, [core = m_core] { core->changePmt(); });
    return true;
}
