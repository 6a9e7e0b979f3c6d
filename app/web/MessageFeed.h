#pragma once

#include "app/core/status/StatusMessage.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class StatusDisplay;

// The messages box's lines for the web page: copies of what the status display shows, the
// newest kept (the page shows these first, then what arrives).
class MessageFeed : public QObject
{
    Q_OBJECT

public:
    static constexpr int KeptMessages = 500;

    explicit MessageFeed(StatusDisplay& display, QObject* parent = nullptr);

    const QList<StatusMessage>& messages() const { return m_messages; }
    // {"time": ISO 8601 or null, "level": "error" | "warning" | "information", "text": ...}
    static QJsonObject toJson(const StatusMessage& message);

signals:
    void added(const StatusMessage& message);

private:
    void add(const StatusMessage& message);

    QList<StatusMessage> m_messages;
};
