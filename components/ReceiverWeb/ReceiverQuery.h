#pragma once

#include "ReceiverRequests.h"
#include "ReceiverWebExport.h"
#include "ZedBasicObjects/ComError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// One query of the receiver's control interface: the path it sends and the reader of its answer.
template <class Value> struct ReceiverQuery
{
    QString path; // "/control/…", numbers as numbers, texts percent-encoded
    std::optional<Value> (*read)(QByteArrayView body);
};

// What a query brought: its value, or why there is none (the request failed, or the answer is
// not in the firmware's form).
template <class Value> struct ReceiverReply
{
    std::optional<Value> value;
    QString problem;
};

// The body the receiver at `address` ("host" or "host:port") answers to `path`. Blocks: made on
// ReceiverRequests' worker. Throws ComError when the request fails.
RECEIVERWEB_EXPORT QByteArray receiverBody(const QString& address, const QString& path,
                                           const std::atomic_bool& cancelled);
// Why an answer was not taken.
RECEIVERWEB_EXPORT QString unreadableAnswer(const QString& address, const QString& path);

// Makes `query` and reads its answer; blocks, as receiverBody.
template <class Value>
ReceiverReply<Value> fetch(const QString& address, const ReceiverQuery<Value>& query,
                           const std::atomic_bool& cancelled)
{
    try {
        std::optional<Value> value = query.read(receiverBody(address, query.path, cancelled));
        if (!value)
            return {std::nullopt, unreadableAnswer(address, query.path)};
        return {std::move(value), {}};
    } catch (const ComError& error) {
        return {std::nullopt, error.description()};
    }
}

// Makes `query` on ReceiverRequests' worker and hands its reply to `done` on this thread, in the
// order asked, while `requester` lives.
template <class Value>
ReceiverRequests::Id ask(QObject* requester, const QString& address, ReceiverQuery<Value> query,
                         std::function<void(ReceiverReply<Value>)> done)
{
    return ReceiverRequests::instance().run<ReceiverReply<Value>>(
        requester,
        [address, query = std::move(query)](const ReceiverRequests::Cancelled& cancelled) {
            return fetch(address, query, cancelled);
        },
        std::move(done));
}
