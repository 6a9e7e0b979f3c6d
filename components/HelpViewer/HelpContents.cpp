#include "HelpContents.h"

#include <QFile>
#include <QXmlStreamReader>

namespace HelpContents {

namespace {

// Reads the items of one list up to its end tag, with their sub-lists.
QList<HelpTopic> readList(QXmlStreamReader& xml)
{
    QList<HelpTopic> topics;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"li") {
            xml.skipCurrentElement();
            continue;
        }
        HelpTopic topic;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"a" && topic.link.isEmpty()) {
                topic.link = xml.attributes().value("href").toString();
                topic.title =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            } else if (xml.name() == u"ul") {
                topic.children += readList(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!topic.link.isEmpty())
            topics.append(topic);
    }
    return topics;
}

} // namespace

QList<HelpTopic> read(const QString& contentsFile)
{
    QFile file(contentsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<HelpTopic> topics;
    // The first list of the page is the table of contents.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"ul") {
            topics = readList(xml);
            break;
        }
    }
    if (xml.hasError())
        return {};
    return topics;
}

} // namespace HelpContents
