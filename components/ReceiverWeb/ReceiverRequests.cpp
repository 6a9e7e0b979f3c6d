#include "ReceiverRequests.h"

#include "HttpGetter.h"

#include <QCoreApplication>

ReceiverRequests& ReceiverRequests::instance()
{
    static QPointer<ReceiverRequests> requests;
    if (!requests) {
        requests = new ReceiverRequests;
        // Ended while the application still delivers events: the worker's end is one.
        qAddPostRoutine([] { delete requests.data(); });
    }
    return *requests;
}

ReceiverRequests::ReceiverRequests() : m_worker(std::make_unique<QObject>())
{
    // libcurl's global set-up belongs to the main thread: it is not thread-safe, and what it
    // sets up for the thread that makes it would stay behind when the worker ends.
    HttpGetter::instance();
    m_thread.setObjectName(QStringLiteral("ReceiverRequests"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

ReceiverRequests::~ReceiverRequests()
{
    for (const Pending& pending : std::as_const(m_pending))
        pending.cancelled->store(true);
    // Queued behind every request given so far: the unowned ones are still made.
    QMetaObject::invokeMethod(
        m_worker.get(), [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

ReceiverRequests::Id ReceiverRequests::start(QObject* requester,
                                             std::function<std::any(const Cancelled&)> request,
                                             std::function<void(std::any)> done)
{
    const Id id = ++m_lastId;
    auto cancelled = std::make_shared<Cancelled>(false);
    m_pending.insert(id, {requester, std::move(done), cancelled});
    QMetaObject::invokeMethod(
        m_worker.get(),
        [this, id, cancelled, request = std::move(request)] {
            if (*cancelled)
                return;
            std::any result = request(*cancelled);
            if (*cancelled)
                return;
            // This object outlives the worker thread, which it waits for before it goes.
            QMetaObject::invokeMethod(
                this, [this, id, result = std::move(result)] { finish(id, result); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return id;
}

void ReceiverRequests::post(std::function<void(const Cancelled&)> request)
{
    QMetaObject::invokeMethod(
        m_worker.get(),
        [request = std::move(request)] {
            const Cancelled never(false);
            request(never);
        },
        Qt::QueuedConnection);
}

void ReceiverRequests::cancel(Id id)
{
    const auto pending = m_pending.constFind(id);
    if (pending == m_pending.cend())
        return;
    pending->cancelled->store(true);
    m_pending.erase(pending);
}

void ReceiverRequests::finish(Id id, std::any result)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const Pending pending = std::move(*found);
    m_pending.erase(found);
    if (pending.requester && !*pending.cancelled)
        pending.done(std::move(result));
}
