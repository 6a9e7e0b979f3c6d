#include "ReceiverQuery.h"

#include "HttpGetter.h"

QByteArray receiverBody(const QString& address, const QString& path,
                        const std::atomic_bool& cancelled)
{
    return HttpGetter::instance().GetBytes("http://" + address + path, 0, &cancelled);
}

QString unreadableAnswer(const QString& address, const QString& path)
{
    return QStringLiteral("%1: Antwort des Receivers in unbekannter Form")
        .arg("http://" + address + path);
}
