/*
 * Keeps a contents tree and a text browser in step: choosing an entry loads its page, and a new
 * source in the browser selects the matching entry. The tree's signals are blocked while code
 * changes its selection, or marking an entry would load a page again. Requests from the tree, from
 * links and from the viewer go through showPage(), which looks for the file first; back and
 * forward use the browser's own history. The search runs from the browser's text cursor, so its
 * callers steer it by where they leave that cursor.
 */
#include "HelpWindow.h"

#include "MissingHelpPage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption,
                        QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

// What a window manager's frame and title bar take beside the window itself.
constexpr QSize FrameAllowance(16, 48);

QUrl withoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmHelp");
    setWindowTitle("Tevox-Hilfe");
    // As any viewer window: Escape puts it away, wherever the focus is.
    new QShortcut(Qt::Key_Escape, this, this, &QWidget::close);
    // The size it was drawn for, within what the screen leaves free (panels, a large scale),
    // with room for the window's frame and title bar.
    resize(920, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // A free area of 800 x 600 leaves 784 x 552 for the window; a large screen leaves the 920
        // x 640 as they are.
        resize(size().boundedTo(room.size() - FrameAllowance));
        // The window with its frame in the middle of the free area.
        const QSize outer = size() + FrameAllowance;
        // move() places the corner of the frame, not of the contents. With 1920 x 1040 free, the
        // outer size of 936 x 688 goes to 492, 176 from the area's corner.
        move(room.x() + (room.width() - outer.width()) / 2,
             room.y() + (room.height() - outer.height()) / 2);
    }

    cmdBack = toolButton(this, "cmdBack", "Zurück", QStyle::SP_ArrowBack);
    cmdForward = toolButton(this, "cmdForward", "Vor", QStyle::SP_ArrowForward);
    cmdStart = toolButton(this, "cmdStart", "Startseite", QStyle::SP_DirHomeIcon);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setPlaceholderText("Auf dieser Seite suchen");
    txtSearch->setClearButtonEnabled(true);
    txtSearch->setMaximumWidth(260);
    lblSearchResult = new QLabel(this);
    lblSearchResult->setObjectName("lblSearchResult");

    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdBack);
    bar->addWidget(cmdForward);
    bar->addWidget(cmdStart);
    bar->addStretch();
    bar->addWidget(lblSearchResult);
    bar->addWidget(txtSearch);

    tvContents = new QTreeWidget(this);
    tvContents->setObjectName("tvContents");
    tvContents->header()->hide();
    txtPage = new QTextBrowser(this);
    txtPage->setObjectName("txtPage");
    // Links are ours to follow: pages of the help here, the web in the desktop's browser.
    txtPage->setOpenLinks(false);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tvContents);
    splitter->addWidget(txtPage);
    // Index 1 is the page: it takes the width gained when the window grows, while the tree keeps
    // its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 680});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    // Nothing has been visited yet; from here on the browser's signals switch the two buttons.
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    connect(cmdBack, &QToolButton::clicked, txtPage, &QTextBrowser::backward);
    connect(cmdForward, &QToolButton::clicked, txtPage, &QTextBrowser::forward);
    connect(cmdStart, &QToolButton::clicked, this, &HelpWindow::startRequested);
    connect(txtPage, &QTextBrowser::backwardAvailable, cmdBack, &QToolButton::setEnabled);
    connect(txtPage, &QTextBrowser::forwardAvailable, cmdForward, &QToolButton::setEnabled);
    connect(txtPage, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(txtPage, &QTextBrowser::sourceChanged, this, &HelpWindow::markContentsEntry);
    connect(tvContents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the tree is left without a current entry.
        if (item)
            showPage(item->data(0, Qt::UserRole).toUrl());
    });
    // Typing searches from the top of the page, Enter goes on to the next place.
    connect(txtSearch, &QLineEdit::textEdited, this, [this] {
        // A search goes on behind the selected match. Without the jump to the top, typing "r"
        // after "Wo" would pass over the very word that "Wo" had found.
        txtPage->moveCursor(QTextCursor::Start);
        findInPage();
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, &HelpWindow::findInPage);
}

void HelpWindow::setContents(const QUrl& folder, const QList<HelpTopic>& topics)
{
    // Rebuilding the tree must not load a page through currentItemChanged.
    const QSignalBlocker quiet(tvContents);
    tvContents->clear();
    addTopics(nullptr, folder, topics);
    tvContents->expandToDepth(0);
    // The page on show has not changed, but its mark went with the old items.
    markContentsEntry(txtPage->source());
}

void HelpWindow::addTopics(QTreeWidgetItem* parent, const QUrl& folder,
                           const QList<HelpTopic>& topics)
{
    for (const HelpTopic& topic : topics) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvContents);
        item->setText(0, topic.title);
        // The full address is stored, so that it can be loaded as it is and compared with the
        // browser's source.
        item->setData(0, Qt::UserRole, folder.resolved(QUrl(topic.link)));
        addTopics(item, folder, topic.children);
    }
}

void HelpWindow::showPage(const QUrl& page)
{
    // toLocalFile() leaves out the anchor, so "zweite.html#mitte" is looked up as "zweite.html".
    if (!QFileInfo(page.toLocalFile()).isFile()) {
        showMissing(page.toLocalFile());
        return;
    }
    txtPage->setSource(page);
    // A "Nicht gefunden" belongs to the page left behind.
    lblSearchResult->clear();
}

void HelpWindow::showMissing(const QString& path)
{
    // Set as text, the notice needs no file and leaves the browser's source as it was.
    txtPage->setHtml(missingHelpPage(path));
}

void HelpWindow::bringForward()
{
    // Takes away the minimised state alone, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HelpWindow::followLink(const QUrl& link)
{
    // A full web address comes through unchanged, a bare "#mitte" stays on the current page.
    const QUrl target = txtPage->source().resolved(link);
    if (target.isLocalFile())
        showPage(target);
    else
        QDesktopServices::openUrl(target);
}

void HelpWindow::findInPage()
{
    const QString text = txtSearch->text();
    lblSearchResult->clear();
    // A hit is selected with the cursor at its end, which is where the next Enter goes on.
    if (text.isEmpty() || txtPage->find(text))
        return;
    // Past the end: go round once from the top.
    txtPage->moveCursor(QTextCursor::Start);
    // With a single match on the page this finds the same place again; the message means that the
    // whole page lacks the text.
    if (!txtPage->find(text))
        lblSearchResult->setText("Nicht gefunden");
}

void HelpWindow::markContentsEntry(const QUrl& page)
{
    // An entry with the exact address wins; failing that, the first one for the same page. For
    // "zweite.html#mitte" the entry "zweite.html" is noted first and then replaced by the one with
    // the anchor; for an anchor without an entry it stays.
    QTreeWidgetItem* best = nullptr;
    for (QTreeWidgetItemIterator it(tvContents); *it; ++it) {
        const QUrl entry = (*it)->data(0, Qt::UserRole).toUrl();
        if (entry == page) {
            best = *it;
            break;
        }
        if (!best && withoutFragment(entry) == withoutFragment(page))
            best = *it;
    }
    // Unblocked, the selection would load the entry's own address, and an anchor that only matched
    // by its page would be lost.
    const QSignalBlocker quiet(tvContents);
    // Null when no entry fits, which leaves none marked.
    tvContents->setCurrentItem(best);
}
