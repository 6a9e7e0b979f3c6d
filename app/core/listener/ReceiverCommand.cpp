/*
 * Turns the receiver's raw bytes into text and decides whether that text orders a recording, a
 * stop or nothing. The encoding named in the XML declaration selects the decoder, with the ANSI
 * code page as the fallback. The kind is then read from the parsed XML, or from marker texts when
 * the XML is broken.
 */
#include "ReceiverCommand.h"

#include "platform/CodePage.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace ReceiverCommand {

namespace {

Kind kindOfAttribute(QStringView command)
{
    if (command == u"record")
        return Kind::Record;
    if (command == u"stop")
        return Kind::Stop;
    return Kind::None;
}

Kind kindByMarkers(const QString& text)
{
    if (text.contains(RecordMarker))
        return Kind::Record;
    if (text.contains(StopMarker))
        return Kind::Stop;
    return Kind::None;
}

} // namespace

bool isComplete(const QByteArray& received)
{
    return received.contains("</neutrino>");
}

QString decode(const QByteArray& received)
{
    static const QRegularExpression declaration(
        R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])");
    // Latin-1 gives one character per byte, so the declaration can be read before the encoding is
    // known.
    const QString head = QString::fromLatin1(received.left(200));
    const QString encoding = declaration.match(head).captured(1).toLower();
    if (encoding == "utf-8" || encoding == "utf8")
        return QString::fromUtf8(received);
    if (encoding == "iso-8859-1" || encoding == "latin1")
        return QString::fromLatin1(received);
    return fromAnsi(received);
}

Kind kindOf(const QString& text)
{
    QXmlStreamReader xml(text);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Only a direct child of the root counts; the first such element decides.
            if (depth == 2 && xml.name() == u"record")
                return kindOfAttribute(xml.attributes().value(QLatin1StringView("command")));
        }
    }
    // Well-formed text without that element stays None, even if it contains a marker.
    return xml.hasError() ? kindByMarkers(text) : Kind::None;
}

QString shortened(const QString& text, qsizetype maxLength)
{
    QString start = text.left(maxLength);
    for (QChar& c : start) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    return text.size() > maxLength ? start + QStringLiteral("…") : start;
}

} // namespace ReceiverCommand
