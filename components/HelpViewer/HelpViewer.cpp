/*
 * Keeps what opening the help found out until it is shown. Opening settles the folder, the start
 * page and a missing path, and needs no window. Showing makes the window on first use, fills its
 * contents, then picks a page or the missing-page notice.
 */
#include "HelpViewer.h"

#include "HelpContents.h"
#include "HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

HelpViewer::HelpViewer(QObject* parent) : QObject(parent) {}

HelpViewer::~HelpViewer()
{
    // The window has no parent, so it is deleted here; the QPointer is null if it is already gone.
    delete m_window;
}

HelpWindow* HelpViewer::window() const
{
    return m_window;
}

bool HelpViewer::openHelpFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        m_folder = info.absoluteFilePath();
        m_startPage = StartPage;
    } else {
        // A path that does not exist is no directory either: "help/fehlt" gives the folder "help"
        // and the start page "fehlt".
        m_folder = info.absolutePath();
        m_startPage = info.fileName();
    }
    const QString startFile = QDir(m_folder).filePath(m_startPage);
    m_missingPath = QFileInfo(startFile).isFile() ? QString() : startFile;
    if (m_window)
        showContents();
    return m_missingPath.isEmpty();
}

void HelpViewer::showTopic(const QString& topic)
{
    if (!m_window) {
        m_window = new HelpWindow;
        showContents();
        connect(m_window, &HelpWindow::startRequested, this, [this] { showTopic(QString()); });
    }
    if (m_folder.isEmpty() || !m_missingPath.isEmpty()) {
        m_window->showMissing(m_missingPath);
    } else {
        // Relative to the folder, so a topic may carry an anchor ("aufnahmen.html#teile").
        m_window->showPage(folderUrl().resolved(QUrl(topic.isEmpty() ? m_startPage : topic)));
    }
    m_window->bringForward();
}

QUrl HelpViewer::folderUrl() const
{
    // Without the closing slash, resolving "index.html" against the folder would replace the
    // folder's own name.
    return QUrl::fromLocalFile(m_folder + '/');
}

void HelpViewer::showContents()
{
    m_window->setContents(folderUrl(), HelpContents::read(QDir(m_folder).filePath(ContentsPage)));
}
