#pragma once

#include "HelpViewerExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class HelpWindow;

// The help viewer the program holds as goHelp: it is opened on the help once at start-up and
// shows a topic when the user asks for help. The help is a folder of HTML pages (start page
// "index.html", table of contents "contents.html"); the window is made at the first showing and
// brought forward at every later one.
class HELPVIEWER_EXPORT HelpViewer : public QObject
{
    Q_OBJECT

public:
    static inline const QString StartPage = QStringLiteral("index.html");
    static inline const QString ContentsPage = QStringLiteral("contents.html");

    explicit HelpViewer(QObject* parent = nullptr);
    ~HelpViewer() override;

    // Takes the help folder, or a page in it as the start page. False when that is missing;
    // showing the help then names the path in a page of its own.
    bool openHelpFile(const QString& path);
    // Shows a page of the help ("aufnahmen.html#teile"); the empty topic shows the start page.
    void showTopic(const QString& topic);

    // The window, once shown.
    HelpWindow* window() const;

private:
    QUrl folderUrl() const;
    void showContents();

    QString m_folder;
    QString m_startPage;
    QString m_missingPath;
    QPointer<HelpWindow> m_window;
};
