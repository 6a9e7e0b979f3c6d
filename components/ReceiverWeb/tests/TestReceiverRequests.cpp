#include "LoopbackServer.h"
#include "components/ReceiverWeb/HttpGetter.h"
#include "components/ReceiverWeb/ReceiverRequests.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using Cancelled = ReceiverRequests::Cancelled;

// A request that holds the worker until it is cancelled or released.
bool holdUntilCancelledOrReleased(const Cancelled& cancelled, const std::atomic_bool& released)
{
    while (!cancelled && !released)
        QThread::yieldCurrentThread();
    return true;
}

// A request whose transfer takes 30 s unless it is cancelled; true when it got an answer.
bool transferred(const QString& url, const Cancelled& cancelled)
{
    try {
        HttpGetter::instance().GetPage(url, 30000, &cancelled);
    } catch (const ComError&) {
        return false;
    }
    return true;
}

} // namespace

class TestReceiverRequests : public QObject
{
    Q_OBJECT

private slots:
    // Requests run off the asking thread; their results come back to it in the order asked.
    void resultsComeBackInOrderOnTheAskingThread()
    {
        QObject requester;
        QList<int> results;
        QList<bool> offThread;
        for (int number = 1; number <= 3; ++number) {
            ReceiverRequests::instance().run<int>(
                &requester,
                [number, &offThread, asking = QThread::currentThread()](const Cancelled&) {
                    offThread << (QThread::currentThread() != asking);
                    return number;
                },
                [&results, asking = QThread::currentThread()](int number) {
                    QCOMPARE(QThread::currentThread(), asking);
                    results << number;
                });
        }
        QTRY_COMPARE(results, QList<int>({1, 2, 3}));
        QCOMPARE(offThread, QList<bool>({true, true, true}));
    }

    // A result nobody waits for any more is dropped, and a cancelled request frees the worker
    // at once, also in the middle of a transfer to a receiver that keeps silent: the next
    // request's result, which shows that the dropped one has ended, comes long before the
    // transfer's time-out.
    void resultsNobodyWaitsForAreDropped_data()
    {
        QTest::addColumn<QString>("held");       // what the first request does
        QTest::addColumn<bool>("requesterGone"); // else the first request is cancelled
        QTest::newRow("requester gone") << "wait" << true;
        QTest::newRow("cancelled while it waits") << "wait" << false;
        QTest::newRow("cancelled during a transfer") << "transfer" << false;
    }
    void resultsNobodyWaitsForAreDropped()
    {
        QFETCH(QString, held);
        QFETCH(bool, requesterGone);
        const QString address = freeLoopbackAddress({8080});
        std::optional<LoopbackServer> silent;
        if (held == "transfer") {
            silent.emplace(address, 8080, "HTTP/1.0 200 OK\r\n\r\nspät", 30000);
            QVERIFY(silent->isListening());
        }
        const QString url = QStringLiteral("http://%1:8080/control/info").arg(address);
        auto requester = std::make_unique<QObject>();
        QObject next;
        QStringList results;
        std::atomic_bool started(false);
        std::atomic_bool released(false);
        ReceiverRequests& requests = ReceiverRequests::instance();
        const ReceiverRequests::Id first = requests.run<bool>(
            requester.get(),
            [held, url, &started, &released](const Cancelled& cancelled) {
                started = true;
                if (held == "transfer")
                    return transferred(url, cancelled);
                return holdUntilCancelledOrReleased(cancelled, released);
            },
            [&results](bool) { results << "dropped"; });
        requests.run<bool>(
            &next, [](const Cancelled&) { return true; }, [&results](bool) { results << "next"; });
        QTRY_VERIFY(started);
        QElapsedTimer clock;
        clock.start();
        if (requesterGone) {
            requester.reset();
            released = true;
        } else {
            requests.cancel(first);
        }
        QTRY_COMPARE(results, QStringList{"next"});
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestReceiverRequests)
#include "TestReceiverRequests.moc"
