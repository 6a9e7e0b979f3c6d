/*
 * Finds the end of a command and decodes its bytes by the encoding its XML declaration names.
 */
#include "ReceiverCommand.h"

#include "CodePage.h"

#include <QRegularExpression>

namespace ReceiverCommand {

bool isComplete(const QByteArray& received)
{
    return received.contains("</neutrino>");
}

QString decode(const QByteArray& received)
{
    static const QRegularExpression declaration(
        R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])");
    // Latin-1 maps every byte to one character, so the declaration can be read before the encoding
    // is known.
    const QString head = QString::fromLatin1(received.left(200));
    const QString encoding = declaration.match(head).captured(1).toLower();
    if (encoding == "utf-8" || encoding == "utf8")
        return QString::fromUtf8(received);
    if (encoding == "iso-8859-1" || encoding == "latin1")
        return QString::fromLatin1(received);
    // Also taken for a declared encoding other than the two above.
    return fromAnsi(received);
}

} // namespace ReceiverCommand
