/*
 * Trims the setting first, so one made only of blanks counts as empty too.
 */
#include "ListenAddress.h"

std::optional<QHostAddress> listenAddress(const QString& setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return QHostAddress(QHostAddress::Any);
    QHostAddress address;
    if (!address.setAddress(text))
        return std::nullopt;
    return address;
}
