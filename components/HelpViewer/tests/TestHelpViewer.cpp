/*
 * Drives the viewer as a user does: a fixture folder is opened, a topic shown, and the result read
 * from the window's widgets. These are found by object name, so renaming one in the window breaks
 * the tests here. Tests that click a link first wait until the window is exposed, because the
 * click goes to a position in the laid-out page. The viewer is declared after the folder, so it is
 * gone before its files are removed.
 */
#include "HelpFolderFixture.h"
#include "components/HelpViewer/HelpViewer.h"
#include "components/HelpViewer/HelpWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

// Receives what would go to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    // Called by name through the meta-object, so it has to stay a slot that takes one QUrl.
    void openUrl(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

class TestHelpViewer : public QObject
{
    Q_OBJECT

private:
    // The window exists only after the first showTopic(), so a test must show something before it
    // uses this or the helpers below.
    static QTextBrowser* page(const HelpViewer& viewer)
    {
        return viewer.window()->findChild<QTextBrowser*>("txtPage");
    }
    static QString pageName(const HelpViewer& viewer) { return page(viewer)->source().fileName(); }
    static QString title(const HelpViewer& viewer) { return page(viewer)->documentTitle(); }
    template <typename T> static T* child(const HelpViewer& viewer, const char* name)
    {
        // Null when the name or the type does not match; the assertion stops a debug build there.
        auto* widget = viewer.window()->findChild<T*>(name);
        Q_ASSERT(widget);
        return widget;
    }

    // Clicks the link whose text starts with `text`, as the user does.
    static void clickLink(QTextBrowser* browser, const QString& text)
    {
        // The search runs forward from the cursor, so it starts at the top to reach links above
        // the last position.
        browser->moveCursor(QTextCursor::Start);
        QVERIFY2(browser->find(text), qPrintable(text));
        QTextCursor cursor = browser->textCursor();
        // One character into the match, so that the point lies within the link and not at its
        // edge.
        cursor.setPosition(cursor.selectionStart() + 1);
        const QPoint at = browser->cursorRect(cursor).center();
        // The viewport receives the mouse events, and cursorRect() is given in its coordinates.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void opening_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("shown");
        // An empty name yields the fixture folder itself, so the start page is the default one.
        QTest::newRow("help folder") << "" << true << "Startseite";
        // The empty topic must then lead to this page and not to "index.html".
        QTest::newRow("a page as start page") << "dritte.html" << true << "Dritte Seite";
        // Nothing of that name exists, so the viewer takes it as a page in the fixture folder; the
        // notice names it just as it does a missing page.
        QTest::newRow("missing folder") << "fehlt" << false << "fehlt";
        QTest::newRow("missing page") << "fehlt.html" << false << "fehlt.html";
    }
    void opening()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QString, shown);
        HelpFolderFixture help;
        HelpViewer viewer;
        QCOMPARE(viewer.openHelpFile(help.filePath(path)), found);
        viewer.showTopic(QString());
        QVERIFY(viewer.window()->isVisible());
        if (found) {
            QCOMPARE(title(viewer), shown);
        } else {
            // The notice is checked by its text: its heading and the full path that was looked
            // for.
            const QString text = page(viewer)->toPlainText();
            QVERIFY2(text.contains("Hilfe nicht gefunden"), qPrintable(text));
            QVERIFY2(text.contains(QDir(help.path()).filePath(shown)), qPrintable(text));
        }
    }

    void helpNeverOpenedSaysSo()
    {
        // With no folder set there is no path to name either; the notice has to appear all the
        // same.
        HelpViewer viewer;
        viewer.showTopic(QString());
        QVERIFY(page(viewer)->toPlainText().contains("Hilfe nicht gefunden"));
    }

    void topics_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("contentsEntry");
        QTest::newRow("empty: start page") << ""
                                           << "Startseite"
                                           << "Start";
        QTest::newRow("page") << "dritte.html"
                              << "Dritte Seite"
                              << "Dritte";
        // Two entries lead to this page; the anchor must pick the inner "Mitte" and not "Zweite"
        // above it.
        QTest::newRow("page with anchor") << "zweite.html#mitte"
                                          << "Zweite Seite"
                                          << "Mitte";
        // The notice has no title element, hence the empty title, and no page was loaded that
        // could mark an entry.
        QTest::newRow("missing page") << "weg.html"
                                      << ""
                                      << "";
    }
    void topics()
    {
        QFETCH(QString, topic);
        QFETCH(QString, shown);
        QFETCH(QString, contentsEntry);
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic(topic);
        QCOMPARE(title(viewer), shown);
        if (shown.isEmpty())
            QVERIFY(page(viewer)->toPlainText().contains(help.filePath(topic)));
        QTreeWidgetItem* current = child<QTreeWidget>(viewer, "tvContents")->currentItem();
        // A tree without a current entry counts as an empty name, so the missing page fits the
        // same comparison.
        QCOMPARE(current ? current->text(0) : QString(), contentsEntry);
    }

    void contentsTreeFromTheContentsFile()
    {
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic(QString());
        auto* tree = child<QTreeWidget>(viewer, "tvContents");
        // "Mitte" is not counted here, as it lies below the second entry.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(1)->text(0), "Zweite");
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), "Mitte");
        // Choosing an entry shows its page.
        tree->setCurrentItem(tree->topLevelItem(2));
        // Setting the current item emits the signal that a mouse click or an arrow key leads to as
        // well.
        QCOMPARE(title(viewer), "Dritte Seite");
    }

    void linksBackForwardAndStart()
    {
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic(QString());
        QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
        auto* back = child<QToolButton>(viewer, "cmdBack");
        auto* forward = child<QToolButton>(viewer, "cmdForward");
        // The start page is the first one loaded, so there is nothing to go back to.
        QVERIFY(!back->isEnabled());

        clickLink(page(viewer), "Zur zweiten");
        QTRY_COMPARE(pageName(viewer), "zweite.html");
        // The file name leaves out the anchor, so that is checked by itself.
        QCOMPARE(page(viewer)->source().fragment(), "mitte");
        QCOMPARE(child<QTreeWidget>(viewer, "tvContents")->currentItem()->text(0), "Mitte");
        QVERIFY(back->isEnabled());

        // Going back must also open the way forward, which the next click uses.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(pageName(viewer), "index.html");
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(pageName(viewer), "zweite.html");

        // The button only emits a signal; the viewer answers it by showing the empty topic, so
        // this covers the connection between the two.
        QTest::mouseClick(child<QToolButton>(viewer, "cmdStart"), Qt::LeftButton);
        QCOMPARE(pageName(viewer), "index.html");
    }

    void webLinksGoToTheDesktopBrowser()
    {
        UrlCatcher catcher;
        // Takes the place of the desktop's browser for https links, so the test opens nothing
        // outside.
        QDesktopServices::setUrlHandler("https", &catcher, "openUrl");
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic(QString());
        QVERIFY(QTest::qWaitForWindowExposed(viewer.window()));
        clickLink(page(viewer), "ins Netz");
        QTRY_COMPARE(catcher.urls, QList<QUrl>{QUrl("https://example.org/tevox")});
        // The window must stay on its page when a link leaves the help.
        QCOMPARE(pageName(viewer), "index.html");
        // The handler holds for the whole program while the catcher is local, so it is taken out
        // before the catcher goes.
        QDesktopServices::unsetUrlHandler("https");
    }

    void searchInThePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("result");
        // Typed in small letters and found with a capital: the search ignores case.
        QTest::newRow("found") << "suchwort"
                               << "Suchwort"
                               << "";
        // The word is the title of another page. While it is typed, "S" still matches "Seite" and
        // "St" matches "steht"; from "Sta" on nothing fits, and the cursor stays at the top with
        // no selection.
        QTest::newRow("not on the page") << "Startseite"
                                         << ""
                                         << "Nicht gefunden";
    }
    void searchInThePage()
    {
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(QString, result);
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic("zweite.html");
        auto* search = child<QLineEdit>(viewer, "txtSearch");
        // Real key presses are needed: setText() would not emit textEdited, and no search would
        // run.
        QTest::keyClicks(search, text);
        QCOMPARE(page(viewer)->textCursor().selectedText(), selected);
        QCOMPARE(child<QLabel>(viewer, "lblSearchResult")->text(), result);
    }

    void searchGoesRoundThePage()
    {
        HelpFolderFixture help;
        // Replaces the fixture's page by one that holds the word twice, and not in its heading.
        help.write("zweite.html", HelpFolderFixture::page("Zweite Seite", "<p>Wort eins</p>"
                                                                          "<p>Wort zwei</p>"));
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic("zweite.html");
        auto* search = child<QLineEdit>(viewer, "txtSearch");
        // Each letter searches from the top again, so the full word ends on "Wort eins".
        QTest::keyClicks(search, "Wort");
        const int first = page(viewer)->textCursor().position();
        // Enter leaves the cursor where it is and so goes on to "Wort zwei".
        QTest::keyClick(search, Qt::Key_Return);
        const int second = page(viewer)->textCursor().position();
        QVERIFY(second > first);
        // There is no third match, so the search starts over and must end at the first place
        // without a message.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(page(viewer)->textCursor().position(), first);
        QCOMPARE(child<QLabel>(viewer, "lblSearchResult")->text(), QString());
    }

    void oneWindowBroughtForward()
    {
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic("dritte.html");
        HelpWindow* window = viewer.window();
        // Minimised and hidden at once, so that showing the topic has to undo both.
        window->showMinimized();
        window->hide();
        viewer.showTopic(QString());
        QCOMPARE(viewer.window(), window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(title(viewer), "Startseite");
        // Counts the help windows of the whole program; those of earlier tests are gone, since
        // each viewer deletes its own.
        int helpWindows = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            helpWindows += widget->objectName() == "frmHelp";
        QCOMPARE(helpWindows, 1);
    }

    // Escape closes the window, wherever in it the focus is.
    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("page") << "txtPage";
        QTest::newRow("search field") << "txtSearch";
        QTest::newRow("contents") << "tvContents";
    }
    void escapeClosesTheWindow()
    {
        QFETCH(QString, focus);
        HelpFolderFixture help;
        HelpViewer viewer;
        viewer.openHelpFile(help.path());
        viewer.showTopic(QString());
        HelpWindow* window = viewer.window();
        window->activateWindow();
        // The shortcut answers only in the active window, so the key has to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* focused = window->findChild<QWidget*>(focus);
        focused->setFocus();
        // The key goes to the focused child, not to the window, to show that the child does not
        // keep it for itself.
        QTest::keyClick(focused, Qt::Key_Escape);
        // Closing only hides the window, as it is not set to be deleted on close, so the pointer
        // still holds here.
        QVERIFY(!window->isVisible());
    }
};

// Widgets need a QApplication, which this macro sets up.
QTEST_MAIN(TestHelpViewer)
#include "TestHelpViewer.moc"
