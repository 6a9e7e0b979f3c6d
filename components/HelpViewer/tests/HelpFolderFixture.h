/*
 * Builds a help folder on disk for one test: the constructor writes four pages into a temporary
 * directory, which is removed together with the object. A test that needs other content writes it
 * over a page before the folder is read. The tests rely on the titles, anchors and link texts set
 * here.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A small help folder as the manual is laid out: start page, contents page, pages that link to
// each other and to the web.
class HelpFolderFixture
{
public:
    HelpFolderFixture()
    {
        write("index.html",
              page("Startseite", "<p>Willkommen. <a href=\"zweite.html#mitte\">Zur zweiten "
                                 "Seite</a> und <a href=\"https://example.org/tevox\">ins "
                                 "Netz</a>.</p>"));
        write("zweite.html", page("Zweite Seite", "<p>Oben.</p><h2 id=\"mitte\">Mitte</h2>"
                                                  "<p>Ein Suchwort steht hier.</p>"));
        // No page text links here, only the contents page, so it is reached through the tree or by
        // name.
        write("dritte.html", page("Dritte Seite", "<p>Noch eine.</p>"));
        write("contents.html", page("Inhalt", "<ul>"
                                              "<li><a href=\"index.html\">Start</a></li>"
                                              "<li><a href=\"zweite.html\">Zweite</a>"
                                              "<ul><li><a href=\"zweite.html#mitte\">Mitte</a>"
                                              "</li></ul></li>"
                                              "<li><a href=\"dritte.html\">Dritte</a></li>"
                                              "</ul>"));
    }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(m_dir.filePath(name));
        // WriteOnly empties an existing file, so a second write replaces the page as a whole.
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    // The title is also the heading, so a search in the page finds its words. The meta tag is
    // closed because the contents reader takes the page as XML, where an open one would be an
    // error.
    static QByteArray page(const QByteArray& title, const QByteArray& body)
    {
        return "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"/><title>" + title +
               "</title></head><body><h1>" + title + "</h1>" + body + "</body></html>\n";
    }

private:
    QTemporaryDir m_dir;
};
