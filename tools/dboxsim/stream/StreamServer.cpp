#include "StreamServer.h"

#include "LoopedTransportStream.h"
#include "SegmentCache.h"
#include "StreamServerCore.h"
#include "SyntheticSegment.h"

#include <QThread>

#include <stdexcept>

StreamServer::StreamServer(StreamServerOptions options)
    : m_options(std::move(options)), m_stats(std::make_shared<Statistics>())
{
}

StreamServer::~StreamServer()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

bool StreamServer::start()
{
    std::shared_ptr<const LoopedTransportStream> stream;
    try {
        stream =
            m_options.tsFile.isEmpty()
                ? std::make_shared<LoopedTransportStream>(
                      cachedSegment(m_options, [this] { return synthesizeSegment(m_options); }),
                      SyntheticSegmentTicks)
                : std::make_shared<LoopedTransportStream>(
                      LoopedTransportStream::fromFile(m_options.tsFile));
    } catch (const std::exception& error) {
        m_error = QString::fromStdString(error.what());
        return false;
    }
    m_thread = new QThread;
    m_thread->setObjectName("StreamServer");
    m_core = new StreamServerCore(m_options, stream, m_stats);
    m_core->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_core, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        m_core, [&] { listening = m_core->listen(&m_error); }, Qt::BlockingQueuedConnection);
    return listening;
}

void StreamServer::stall(int msecs)
{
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
    if (!m_options.addedAudioTrack || !m_options.tsFile.isEmpty())
        return false;
    QMetaObject::invokeMethod(m_core, [core = m_core] { core->changePmt(); });
    return true;
}
