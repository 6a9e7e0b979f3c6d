#pragma once

#include <QList>
#include <QString>

// One entry of the manual's table of contents: a title, the page (and anchor) it leads to, and
// the entries below it.
struct HelpTopic
{
    QString title;
    QString link;
    QList<HelpTopic> children;
};

// The table of contents of the manual, read from its contents page: nested lists whose items
// each start with a link ("<li><a href="page.html">Title</a><ul>...</ul></li>"). The same page
// serves a web browser, so the manual needs no second contents format.
namespace HelpContents {

// Empty when the file is missing or is not well-formed.
QList<HelpTopic> read(const QString& contentsFile);

} // namespace HelpContents
