/*
 * Takes a receiver's command from raw bytes to a typed Programme. isComplete and decode work on
 * the bytes, kindOf and programmeOf on the decoded text. The kind is found with an XML parser and,
 * if that fails, by searching for markers; the values are always found by their marks, so they do
 * not depend on well-formed XML. The functions share no changing state.
 */
#include "ReceiverCommand.h"

#include "ReceiverText.h"
#include "ZedBasicObjects/ComError.h"
#include "basTevoxEngineFunctions.h"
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

QString value(const QString& command, const QString& tag)
{
    return ReceiverText::decodeReferences(basTevoxEngineFunctions::GetXMLValue(command, tag));
}

// The whole value of selected="...": decimal PIDs of any length, several separated by blanks.
QString selectedAudioPids(const QString& command)
{
    const QString marker = QStringLiteral("<audiopids selected=\"");
    const qsizetype markerAt = command.indexOf(marker);
    if (markerAt < 0)
        return {};
    const qsizetype start = markerAt + marker.size();
    const qsizetype end = command.indexOf('"', start);
    // Blanks are left as they are, because audioPidsOf skips empty items.
    return end < 0 ? QString() : ReceiverText::decodeReferences(command.mid(start, end - start));
}

ComError notANumber(const QString& what, const QString& text)
{
    // The text comes from the receiver, so oneLine keeps its control characters from breaking up
    // the message.
    return ComError(
        TypeMismatch,
        QStringLiteral("Typen unverträglich: %1 \"%2\"").arg(what, ReceiverText::oneLine(text)));
}

int pidOf(const QString& text, const QString& what)
{
    bool ok = false;
    // The base is fixed at 10, so "010" is ten and not octal eight. Empty text fails the
    // conversion and throws as well.
    const int pid = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw notANumber(what, text);
    return pid;
}

// Empty text gives an empty list without an error, while a single item that is no number rejects
// the whole command.
QList<int> audioPidsOf(const QString& text)
{
    QList<int> pids;
    for (const QString& item : text.split(u' ', Qt::SkipEmptyParts))
        pids.append(pidOf(item, QStringLiteral("Audio-PID")));
    return pids;
}

// Hex without "0x"; an id that is absent or unreadable is no id: the channel is known by name.
std::uint64_t channelIdOf(const QString& text)
{
    bool ok = false;
    const std::uint64_t id = text.trimmed().toULongLong(&ok, 16);
    return ok ? id : 0;
}

} // namespace

// Needs everything received so far, not the latest block, since the closing tag may be split
// between two reads. It searches bytes because the encoding is not yet known.
bool isComplete(const QByteArray& received)
{
    return received.contains("</neutrino>");
}

QString decode(const QByteArray& received)
{
    static const QRegularExpression declaration(
        R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])");
    // Latin-1 maps every byte to one character, so the declaration can be searched before the real
    // encoding is known. Without a match the captured name is empty and the text is read as ANSI,
    // as it is for an encoding not compared below.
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
            // The root has depth 1 and its children depth 2. The first record element there
            // decides, so errors further down are never reached; an unknown command value is None,
            // without a search for markers.
            if (depth == 2 && xml.name() == u"record")
                return kindOfAttribute(xml.attributes().value(QLatin1StringView("command")));
        }
    }
    // Reached when no such element was found. A well-formed text is None here even if a marker
    // occurs somewhere in it.
    return xml.hasError() ? kindByMarkers(text) : Kind::None;
}

Programme programmeOf(const QString& text)
{
    Programme programme;
    programme.onidSid = value(text, "onidsid");
    programme.epgId = value(text, "epgid");
    programme.channelName = value(text, "channelname");
    // Kept as text until the other elements have been read, so a broken element is reported before
    // a PID that is no number.
    const QString videoPid = value(text, "videopid");
    programme.epgTitle = value(text, "epgtitle");
    programme.channelId = channelIdOf(value(text, "id"));
    programme.videoPid = pidOf(videoPid, QStringLiteral("Video-PID"));
    programme.audioPids = audioPidsOf(selectedAudioPids(text));
    return programme;
}

QString shortened(const QString& text, qsizetype maxLength)
{
    // Replacement is one for one and the ellipsis is added on top, so a cut text has maxLength + 1
    // characters: 61 by default.
    QString start = text.left(maxLength);
    for (QChar& c : start) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    }
    return text.size() > maxLength ? start + QStringLiteral("…") : start;
}

} // namespace ReceiverCommand
