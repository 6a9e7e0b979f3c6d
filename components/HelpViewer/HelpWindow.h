#pragma once

#include "HelpContents.h"

#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The help window: the table of contents on the left, the page on the right, and above them
// back, forward, start and a search in the page. Links to other pages of the help open here,
// links to the web in the desktop's browser.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The table of contents, its links relative to the help folder.
    void setContents(const QUrl& folder, const QList<HelpTopic>& topics);
    // Shows a page of the help; a page that is not there is named in a page of its own.
    void showPage(const QUrl& page);
    void showMissing(const QString& path);
    // Shows the window, brings it back when minimised and puts it in front.
    void bringForward();

signals:
    // The start button: the viewer knows the start page.
    void startRequested();

private:
    void addTopics(QTreeWidgetItem* parent, const QUrl& folder, const QList<HelpTopic>& topics);
    void followLink(const QUrl& link);
    void findInPage();
    void markContentsEntry(const QUrl& page);

    QToolButton* cmdBack = nullptr;
    QToolButton* cmdForward = nullptr;
    QToolButton* cmdStart = nullptr;
    QLineEdit* txtSearch = nullptr;
    QLabel* lblSearchResult = nullptr;
    QTreeWidget* tvContents = nullptr;
    QTextBrowser* txtPage = nullptr;
};
