/*
 * Checks the manual's pages against each other and against the files in its folder: dead links and
 * pictures, pages missing from the contents, pictures no page uses. The tests share no state; each
 * reads the pages it needs afresh through ManualPage and gathers its faults in a list, so one run
 * names them together. If initTestCase fails, Qt Test skips the others, which would find nothing
 * to complain about in an empty folder.
 */
#include "ManualPage.h"

#include <QDirIterator>
#include <QTest>
#include <QUrl>

class TestManualLinks : public QObject
{
    Q_OBJECT

private:
    static QStringList pageNames()
    {
        return manualFolder().entryList({"*.html"}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        // The start page and the contents are what the viewer opens.
        for (const char* name : {"index.html", "contents.html"})
            QVERIFY2(manualFolder().exists(name), name);
    }

    // One row per page, so a failure carries the page's name and the other pages are still
    // checked.
    void linksAndPicturesResolve_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : pageNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void linksAndPicturesResolve()
    {
        QFETCH(QString, name);
        const ManualPage page = ManualPage::read(manualFolder().filePath(name));
        // After a parse error the lists hold only what came before it, so checking them would
        // prove little.
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QStringList broken;
        for (const QString& link : page.links) {
            const QUrl url(link);
            if (!url.scheme().isEmpty()) {
                // Only the web leaves the manual.
                if (url.scheme() != "https" && url.scheme() != "http")
                    broken << link;
                continue;
            }
            // A link such as "#top" has an empty path and points into the page itself;
            // "index.html#top" gives the target "index.html" and the fragment "top".
            const QString target = url.path().isEmpty() ? name : url.path();
            if (!manualFolder().exists(target)) {
                broken << link;
                continue;
            }
            // The target page is parsed again for its ids, so a fragment counts as found only if
            // some element there has exactly that id.
            if (url.hasFragment() && target.endsWith(".html") &&
                !ManualPage::read(manualFolder().filePath(target)).ids.contains(url.fragment()))
                broken << link;
        }
        for (const QString& picture : page.pictures) {
            if (!manualFolder().exists(picture))
                broken << picture;
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(", ")));
    }

    void everyPageIsInTheContents()
    {
        QSet<QString> listed;
        // Taking the path drops the fragment, so an entry "page.html#part" still lists
        // "page.html".
        for (const QString& link : ManualPage::read(manualFolder().filePath("contents.html")).links)
            listed.insert(QUrl(link).path());
        QStringList missing;
        for (const QString& name : pageNames()) {
            if (name != "contents.html" && !listed.contains(name))
                missing << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void everyPictureIsShown()
    {
        QSet<QString> shown;
        for (const QString& name : pageNames()) {
            for (const QString& picture : ManualPage::read(manualFolder().filePath(name)).pictures)
                shown.insert(picture);
        }
        QStringList unused;
        // Only PNG files directly in the folder are looked at, not those in subfolders.
        QDirIterator pictures(manualFolder().filePath("bilder"), {"*.png"}, QDir::Files);
        // The prefix makes the names comparable with the src values, which are matched as plain
        // text.
        while (pictures.hasNext())
            unused << "bilder/" + QFileInfo(pictures.next()).fileName();
        unused.removeIf([&](const QString& picture) { return shown.contains(picture); });
        QVERIFY2(unused.isEmpty(), qPrintable(unused.join(", ")));
    }
};

QTEST_GUILESS_MAIN(TestManualLinks)
#include "TestManualLinks.moc"
