/*
 * Copies each message the status display shows into a bounded list, leaving out debug ones, and
 * passes it on through added(). toJson() turns a single message into the object for the page.
 */
#include "MessageFeed.h"

#include "app/core/status/StatusDisplay.h"

MessageFeed::MessageFeed(StatusDisplay& display, QObject* parent) : QObject(parent)
{
    connect(&display, &StatusDisplay::messageShown, this, &MessageFeed::add);
}

void MessageFeed::add(const StatusMessage& message)
{
    if (message.level == MessageLevel::Debug)
        return;
    if (m_messages.size() >= KeptMessages)
        m_messages.removeFirst();
    m_messages.append(message);
    // Emitted after the append, so a slot that reads messages() already finds the new one there.
    emit added(message);
}

QJsonObject MessageFeed::toJson(const StatusMessage& message)
{
    const auto level = [&message] {
        switch (message.level) {
        case MessageLevel::Error:
            return QStringLiteral("error");
        case MessageLevel::Warning:
            return QStringLiteral("warning");
        default:
            return QStringLiteral("information");
        }
    }();
    // Qt::ISODate prints no offset for a local time, so it is set explicitly: 14:00 two hours
    // ahead of UTC becomes 14:00:00+02:00.
    return {{"time", message.time.isValid()
                         ? QJsonValue(message.time.toOffsetFromUtc(message.time.offsetFromUtc())
                                          .toString(Qt::ISODate))
                         : QJsonValue()},
            {"level", level},
            {"text", message.text}};
}
