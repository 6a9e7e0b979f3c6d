/*
 * Turns reports into queued events of the relay object, so the callback runs on the thread where
 * the relay lives. The post methods copy their arguments into a lambda that goes through
 * deliver(), where an exception derived from std::exception ends.
 */
#include "ReportRelay.h"

#include "IHarvexProcessCallback.h"

#include <QCoreApplication>

#include <exception>

void ReportRelay::postMessage(const QString& text)
{
    // Captured by value, since the caller's string may be gone when the event runs.
    QMetaObject::invokeMethod(
        this, [this, text] { deliver([&] { m_callback->OnMessage(text); }); },
        Qt::QueuedConnection);
}

void ReportRelay::postState(const QString& name, const QString& state)
{
    QMetaObject::invokeMethod(
        this, [this, name, state] { deliver([&] { m_callback->OnStateChange(name, state); }); },
        Qt::QueuedConnection);
}

void ReportRelay::postDataFlow(bool flowing)
{
    QMetaObject::invokeMethod(
        this, [this, flowing] { deliver([&] { m_callback->OnDataFlow(flowing); }); },
        Qt::QueuedConnection);
}

void ReportRelay::postFinished(const CaptureResult& result)
{
    QMetaObject::invokeMethod(
        this, [this, result] { deliver([&] { m_callback->OnFinished(result); }); },
        Qt::QueuedConnection);
}

void ReportRelay::deliverPosted()
{
    // Only queued calls go out here; other events posted to the relay stay in the queue.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ReportRelay::deliver(const std::function<void()>& call)
{
    if (!m_callback)
        return;
    try {
        call();
    } catch (const std::exception&) {
        // A handler's error result is the engine's business; the capture goes on.
    }
}
