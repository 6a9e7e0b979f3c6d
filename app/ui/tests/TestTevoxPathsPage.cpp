/*
 * Tests the page that chooses the grab folder: opening a stored folder, changing the drive and
 * creating a folder through an input box. Each test starts with an emptied work folder and a
 * notifier whose messages can be read from m_messages. Two tests give the page a drive list of
 * their own, so that the work folder counts as a drive and a drive can be listed that isn't there.
 * The input box blocks the click that opens it, so its answer has to be arranged before that
 * click.
 */
#include "SettingsWindowFixture.h"
#include "app/core/settings/FirstStart.h"
#include "app/ui/settings/TevoxPathsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Answers the next input box as a user would: with a text, or by cancelling (a null answer).
void answerInputBox(QObject* owner, const QString& answer, QString* proposed)
{
    // Looks for an open input box every 20 ms, from within the event loop the box runs while it
    // blocks its caller. The timer belongs to the owner and goes with it if no box ever opens. The
    // text behind "proposed" has to live until the box is answered.
    auto* look = new QTimer(owner);
    QObject::connect(look, &QTimer::timeout, owner, [look, answer, proposed] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is closed, so that one call answers one box and leaves a later
        // one alone.
        look->stop();
        *proposed = box->windowTitle() + '|' + box->labelText() + '|' + box->textValue();
        // Null and empty differ here: QString() cancels, while "" is entered as an empty text and
        // confirmed with OK.
        if (answer.isNull()) {
            box->reject();
            return;
        }
        box->setTextValue(answer);
        box->accept();
    });
    look->start(20);
}

} // namespace

class TestTevoxPathsPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row. The folder is deleted and made again under the same path, so nothing
    // an earlier row created is left, while paths already built from m_work in a _data function
    // stay valid.
    void init()
    {
        QVERIFY(m_work.isValid());
        QDir(m_work.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_work.path()));
        UserNotifier::setInstance(std::make_unique<MessageList>(m_messages));
        m_messages.clear();
    }
    // Takes the notifier away after each test, so that none reporting to this object's m_messages
    // outlives it.
    void cleanup() { UserNotifier::setInstance(nullptr); }

    // A stored folder that cannot be shown (a disk not plugged in) stays the grab folder, as it
    // was stored, while its nearest parent is shown.
    void theGrabFolderAlwaysOpens_data()
    {
        QTest::addColumn<QString>("stored"); // below the work folder unless absolute
        QTest::addColumn<QString>("shown");  // below the work folder unless absolute
        QTest::addColumn<bool>("kept");
        QTest::newRow("existing") << "grab/"
                                  << "grab" << false;
        // Only the last folder of the path is missing, so the page creates it and shows it.
        QTest::newRow("missing last folder is created") << "neu/"
                                                        << "neu" << false;
        // Here the parent "weg" is missing as well. Nothing is created, and the empty text stands
        // for the work folder, the nearest parent that exists.
        QTest::newRow("missing parent") << "weg/neu/"
                                        << "" << true;
        QTest::newRow("a file") << "datei"
                                << "" << true;
        // The root already ends in a separator, and no second one may be added.
        QTest::newRow("the system disk's root") << "/"
                                                << "/" << false;
    }
    void theGrabFolderAlwaysOpens()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, kept);
        QVERIFY(QDir(m_work.path()).mkdir("grab"));
        QFile file(m_work.filePath("datei"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An empty path gives the work folder with a trailing slash, which cleanPath removes, so
        // the expected folder has one form whatever the row holds.
        const auto inWork = [this](const QString& path) {
            return path.startsWith('/') ? path : QDir::cleanPath(m_work.filePath(path));
        };
        const QString storedPath = stored.startsWith('/') ? stored : m_work.filePath(stored);
        TevoxPathsPage page;
        page.openGrabPath(storedPath);
        const QString expected = inWork(shown);
        // A kept folder comes back exactly as stored, so "datei" gets no slash. Any other result
        // ends in exactly one: "grab" gives "grab/", and "/" stays "/".
        QCOMPARE(page.grabPath(), kept                     ? storedPath
                                  : expected.endsWith('/') ? expected
                                                           : expected + '/');
        auto* message = page.findChild<QLabel*>("lblPathMessage");
        // The page itself is not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo asks whether the label would appear once the page does.
        QCOMPARE(message->isVisibleTo(&page), kept);
        if (kept)
            QVERIFY2(message->text().contains(storedPath) &&
                         message->text().endsWith("Er bleibt eingestellt, bis Sie einen anderen "
                                                  "wählen."),
                     qPrintable(message->text()));
        // Holds for all rows: the page must not build the missing parents of "weg/neu/".
        QVERIFY(!QFileInfo::exists(m_work.filePath("weg")));
        // The drive list shows the drive of the folder shown.
        auto* drives = page.findChild<QComboBox*>("Drive1");
        // Compared with the drive of the folder shown, not of the stored one, because the two
        // differ when the folder is kept.
        QCOMPARE(drives->currentData().toString(), driveOf(expected, mountedDrives()));
        QVERIFY(drives->currentText().endsWith(" GB frei"));
        // Opened again with a folder that is there, nothing is kept any more.
        page.openGrabPath(m_work.filePath("grab"));
        QCOMPARE(page.grabPath(), m_work.filePath("grab") + '/');
        QVERIFY(!message->isVisibleTo(&page));
    }

    // The kept folder goes only when the user picks another, and then the line goes with it.
    void aKeptFolderGoesWhenTheUserPicks()
    {
        const QString stored = m_work.filePath("usb/Aufnahmen/");
        // The work folder is listed as a drive of its own, so index 0 is the root and a different
        // drive from the one in use.
        TevoxPathsPage page(nullptr, [&] {
            return QList<MountedDrive>{{"/", 0}, {m_work.path(), 0}};
        });
        page.openGrabPath(stored);
        QCOMPARE(page.grabPath(), stored);
        auto* message = page.findChild<QLabel*>("lblPathMessage");
        QVERIFY(message->isVisibleTo(&page));
        auto* drives = page.findChild<QComboBox*>("Drive1");
        drives->setCurrentIndex(0);
        // Changing the index from code does not send activated, which Qt reserves for a choice by
        // the user, so the test sends it itself.
        emit drives->activated(0);
        QCOMPARE(page.grabPath(), "/");
        QVERIFY(!message->isVisibleTo(&page));
    }

    // No folder chosen yet: the videos folder is shown (the home folder without one) and the usual
    // grab folder is suggested, not made.
    void anEmptyPathSuggestsTheUsualFolder()
    {
        const QString usual = FirstStart::usualGrabFolder();
        // The usual folder lies outside the work folder and may really exist on this machine, so
        // its state is noted first and compared at the end.
        const bool usualExisted = QFileInfo::exists(usual);
        // Without cleanPath a trailing slash would make path() return the folder itself instead of
        // its parent.
        const QString videos = QFileInfo(QDir::cleanPath(usual)).path();
        const QString expected = QFileInfo(videos).isDir() ? videos : QDir::homePath();
        TevoxPathsPage page;
        page.openGrabPath(QString());
        QCOMPARE(page.grabPath(), expected + '/');
        auto* message = page.findChild<QLabel*>("lblPathMessage");
        QVERIFY(message->isVisibleTo(&page));
        QVERIFY2(message->text().contains(usual), qPrintable(message->text()));
        QCOMPARE(QFileInfo::exists(usual), usualExisted);
    }

    // A drive that cannot be shown (not ready, gone) is not taken: the list returns to the
    // folder's drive.
    void aDriveThatIsNotReadyIsUndone()
    {
        const QString grab = m_work.filePath("grab");
        const QString gone = m_work.filePath("usb");
        QVERIFY(QDir(m_work.path()).mkdir("grab"));
        TevoxPathsPage page(nullptr, [&] {
            // "usb" is listed as a mounted drive, but the test never creates the folder, so
            // choosing it has to fail.
            return QList<MountedDrive>{{"/", 0}, {gone, 0}, {m_work.path(), 0}};
        });
        page.openGrabPath(grab);
        auto* drives = page.findChild<QComboBox*>("Drive1");
        // Both "/" and the work folder contain the grab folder; the longer mount point is
        // selected.
        QCOMPARE(drives->currentData().toString(), m_work.path());
        drives->setCurrentIndex(1);
        emit drives->activated(1);
        // The refused choice must leave no trace: the list is back on the work folder's entry, and
        // the grab folder is unchanged.
        QCOMPARE(drives->currentData().toString(), m_work.path());
        QCOMPARE(page.grabPath(), grab + '/');
        // A drive that is there is taken, and the folder tree goes to its root.
        drives->setCurrentIndex(0);
        emit drives->activated(0);
        QCOMPARE(page.grabPath(), "/");
        QCOMPARE(drives->currentData().toString(), "/");
    }

    void newFolder_data()
    {
        QTest::addColumn<QString>("answer"); // a null text cancels
        // Relative to the work folder, and empty if nothing may be created. The message column
        // holds only the start of the text expected.
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("message");
        QTest::newRow("relative: inside the folder shown") << "neu"
                                                           << "grab/neu"
                                                           << "";
        QTest::newRow("absolute") << m_work.filePath("woanders") << "woanders"
                                  << "";
        // A name that ends in a separator creates nothing and brings no message, just like an
        // empty answer.
        QTest::newRow("ends with /") << "neu/"
                                     << ""
                                     << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("cancelled") << QString() << ""
                                   << "";
        // The expected text stops after the colon, because the reason that follows is left open by
        // the test.
        QTest::newRow("exists") << m_work.filePath("grab") << ""
                                << "Neuer Ordner: Der Ordner " + m_work.filePath("grab") +
                                       " kann nicht angelegt werden: ";
        // The answer is taken relative to the folder shown, giving "grab/a/b". As "grab/a" does
        // not exist, creating it fails: missing parents are not made.
        QTest::newRow("parent missing")
            << "a/b"
            << ""
            << "Neuer Ordner: Der Ordner " + m_work.filePath("grab/a/b") +
                   " kann nicht angelegt werden: ";
    }
    void newFolder()
    {
        QFETCH(QString, answer);
        QFETCH(QString, created);
        QFETCH(QString, message);
        const QString grab = m_work.filePath("grab");
        QVERIFY(QDir(m_work.path()).mkdir("grab"));
        TevoxPathsPage page;
        page.show();
        page.openGrabPath(grab);
        QString proposed;
        // Has to come before the click, which does not return until the box has been answered.
        answerInputBox(&page, answer, &proposed);
        page.findChild<QPushButton*>("cmdNeuerOrdner")->click();
        // The box proposes the folder shown without the slash that grabPath() adds.
        QCOMPARE(proposed, "Neuer Ordner|Neuer Ordner|" + grab);
        QStringList folders;
        // Collects the folders directly in the work folder and those directly in "grab". Once
        // "grab" itself is taken out, anything left was made by the page, so an unwanted "grab/a"
        // would show up too.
        for (const QFileInfo& entry :
             QDir(m_work.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders << entry.fileName();
        for (const QFileInfo& entry : QDir(grab).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders << "grab/" + entry.fileName();
        folders.removeOne("grab");
        QCOMPARE(folders, created.isEmpty() ? QStringList() : QStringList{created});
        QCOMPARE(m_messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
        // Not selected: the folder shown stays.
        QCOMPARE(page.grabPath(), grab + '/');
        if (created.isEmpty())
            return;
        // Listed once the tree has seen it.
        auto* tree = page.findChild<QTreeView*>("Dir1");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        // The index of the parent is taken, because the new folder's own entry may not have
        // reached the model yet.
        const QModelIndex parent = model->index(QFileInfo(m_work.filePath(created)).path());
        // Searches only rows the model already holds. QFileSystemModel reads folders in the
        // background, so the entry may turn up later, and the search is repeated until it does or
        // the time runs out.
        const auto listed = [&] {
            for (int row = 0; row < model->rowCount(parent); ++row)
                if (model->filePath(model->index(row, 0, parent)) == m_work.filePath(created))
                    return true;
            return false;
        };
        QTRY_VERIFY(listed());
    }

private:
    QTemporaryDir m_work;
    QStringList m_messages;
};

QTEST_MAIN(TestTevoxPathsPage)
#include "TestTevoxPathsPage.moc"
