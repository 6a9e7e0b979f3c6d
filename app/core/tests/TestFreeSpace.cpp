/*
 * Checks the text and the low-space verdict that FreeSpace derives from free bytes and a write
 * rate, with rows on both sides of its limits of 2 GB and 30 minutes. A second slot asks for the
 * free bytes of a folder that does not exist yet.
 */
#include "app/core/status/FreeSpace.h"
#include "platform/FolderSpace.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr qint64 GB = 1000LL * 1000 * 1000;
constexpr double MbitPerSecond = 1000.0 * 1000 / 8; // bytes per second
} // namespace

class TestFreeSpace : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<qint64>("bytesFree");
        QTest::addColumn<double>("bytesPerSecond");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("low");

        // Without a rate no duration is shown, and the bytes alone decide.
        QTest::newRow("rate unknown") << 120 * GB + GB / 3 << 0.0 << "120,3 GB" << false;
        QTest::newRow("rate unknown, little") << GB << 0.0 << "1,0 GB" << true;
        // 5 Mbit/s, a broadcaster's usual rate: 80 GB last about 35 h.
        QTest::newRow("hours") << 80 * GB << 5 * MbitPerSecond << "80,0 GB, noch 35 h" << false;
        // 3,000,000,000 bytes at 1,875,000 per second last 1600 s, or 26.7 min, cut to 26. That is
        // low although more than 2 GB are free.
        QTest::newRow("minutes") << 3 * GB << 15 * MbitPerSecond << "3,0 GB, noch 26 min" << true;
        QTest::newRow("just above both") << 2 * GB + 1 << 1000.0 << "2,0 GB, noch 555 h" << false;
        QTest::newRow("just below 2 GB") << 2 * GB - 1 << 1000.0 << "2,0 GB, noch 555 h" << true;
        // 5,662,310,400 bytes at 3,145,728 per second last exactly 1800 s, which is not yet low.
        QTest::newRow("exactly 30 minutes") << 30 * 60 * 3 * qint64(1024 * 1024)
                                            << 3.0 * 1024 * 1024 << "5,7 GB, noch 30 min" << false;
        QTest::newRow("full") << qint64(0) << 5 * MbitPerSecond << "0,0 GB, noch 0 min" << true;
    }
    void figures()
    {
        QFETCH(qint64, bytesFree);
        QFETCH(double, bytesPerSecond);
        QFETCH(QString, text);
        QFETCH(bool, low);
        const FreeSpace space{bytesFree, bytesPerSecond};
        QCOMPARE(space.text(), text);
        QCOMPARE(space.isLow(), low);
    }

    // The grab folder is made at record start: until then its parent's file system counts.
    void folderNotMadeYet()
    {
        QTemporaryDir dir;
        const std::optional<qint64> parent = FolderSpace::bytesAvailable(dir.path());
        QVERIFY(parent);
        // Two levels are missing, so looking at the direct parent alone would not be enough.
        const std::optional<qint64> missing = freeBytesOfFolder(dir.path() + "/neu/tiefer/");
        QVERIFY(missing);
        // Others write meanwhile; the same file system is within a little.
        QVERIFY2(qAbs(*missing - *parent) < 64 * 1024 * 1024,
                 qPrintable(QString::number(*missing)));
        QCOMPARE(freeBytesOfFolder(QString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestFreeSpace)
#include "TestFreeSpace.moc"
