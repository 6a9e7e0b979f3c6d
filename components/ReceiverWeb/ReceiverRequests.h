#pragma once

#include "ReceiverWebExport.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <any>
#include <atomic>
#include <functional>
#include <memory>

// Runs the requests to the receiver one after another on a thread of their own, so a slow or
// silent receiver holds up no window, timer or command. Each result comes back to the UI thread
// as a queued event, in the order the requests were made. A result whose requester is gone, or
// that was cancelled, is dropped; a cancelled request's transfers end early. Nothing is shared
// but the event queues between the two threads and each request's atomic cancel flag.
class RECEIVERWEB_EXPORT ReceiverRequests : public QObject
{
    Q_OBJECT

public:
    // 0 is no request.
    using Id = quint64;
    // Set once the request's result is no longer wanted.
    using Cancelled = std::atomic_bool;

    // The one instance, created on first use on the UI thread. It ends with the application:
    // requests with a requester are cancelled, the others (the farewell) are still made.
    static ReceiverRequests& instance();

    ~ReceiverRequests() override;

    // Runs `request` on the worker (it must not throw: failures are part of its Result) and hands
    // its result to `done` on this thread, while `requester` lives.
    template <class Result>
    Id run(QObject* requester, std::function<Result(const Cancelled&)> request,
           std::function<void(Result)> done)
    {
        return start(
            requester,
            [request = std::move(request)](const Cancelled& cancelled) {
                return std::any(request(cancelled));
            },
            [done = std::move(done)](std::any result) {
                done(std::any_cast<Result>(std::move(result)));
            });
    }
    // A request nobody waits for; made also while the program ends.
    void post(std::function<void(const Cancelled&)> request);
    // The request's result is not wanted any more; an unknown or finished one is ignored.
    void cancel(Id id);

private:
    ReceiverRequests();
    Id start(QObject* requester, std::function<std::any(const Cancelled&)> request,
             std::function<void(std::any)> done);
    void finish(Id id, std::any result);

    struct Pending
    {
        QPointer<QObject> requester;
        std::function<void(std::any)> done;
        std::shared_ptr<Cancelled> cancelled;
    };

    QThread m_thread;
    // Lives on m_thread: requests are posted to it.
    std::unique_ptr<QObject> m_worker;
    QHash<Id, Pending> m_pending;
    Id m_lastId = 0;
};
