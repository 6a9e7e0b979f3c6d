#pragma once

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

// What the manual's checks need from one page: its anchors, its links and pictures, and the text
// of its table cells. The pages are written as well-formed XHTML, so a page that does not parse is
// a fault of its own.
struct ManualPage
{
    QString error;
    QSet<QString> ids;
    QStringList links;
    QStringList pictures;
    QStringList cells;

    static ManualPage read(const QString& path)
    {
        ManualPage page;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            page.error = file.errorString();
            return page;
        }
        QXmlStreamReader xml(&file);
        // The text of the table cell being read; null outside cells.
        QString cell;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Characters && !cell.isNull())
                cell += xml.text();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"td") {
                page.cells.append(cell.simplified());
                cell = QString();
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.hasAttribute("id"))
                page.ids.insert(attributes.value("id").toString());
            if ((xml.name() == u"a" || xml.name() == u"link") && attributes.hasAttribute("href"))
                page.links.append(attributes.value("href").toString());
            if (xml.name() == u"img")
                page.pictures.append(attributes.value("src").toString());
            if (xml.name() == u"td")
                cell = QStringLiteral("");
        }
        if (xml.hasError())
            page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return page;
    }
};

// The manual as the build copies it beside the program.
inline QDir manualFolder()
{
    return QDir(qEnvironmentVariable("TEVOX_BIN_DIR") + "/HTMLHelp");
}
