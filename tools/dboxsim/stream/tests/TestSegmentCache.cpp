/*
 * Checks that cachedSegment() runs its synthesize callback once for a stream and again when the
 * options or the cached file no longer fit. Each row asks twice, changes at most one thing in
 * between, and compares the number of callback runs.
 */
#include "tools/dboxsim/stream/SegmentCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSegmentCache : public QObject
{
    Q_OBJECT

private slots:
    void synthesizesOncePerStream_data();
    void synthesizesOncePerStream();
};

void TestSegmentCache::synthesizesOncePerStream_data()
{
    QTest::addColumn<bool>("otherStream");
    QTest::addColumn<bool>("truncateFile");
    QTest::addColumn<int>("synthesized");

    QTest::newRow("same stream again") << false << false << 1;
    QTest::newRow("other language") << true << false << 2;
    QTest::newRow("file cut inside a packet") << false << true << 2;
}

void TestSegmentCache::synthesizesOncePerStream()
{
    QFETCH(bool, otherStream);
    QFETCH(bool, truncateFile);
    QFETCH(int, synthesized);
    QTemporaryDir folder;
    StreamServerOptions options;
    options.cacheFolder = folder.path() + "/cache"; // made when needed
    options.languages[0x66] = "deu";
    int calls = 0;
    const QByteArray segment(2 * 188, char(0x47));
    const auto synthesize = [&] {
        ++calls;
        return segment;
    };

    QCOMPARE(cachedSegment(options, synthesize), segment);
    const QStringList files = QDir(options.cacheFolder).entryList(QDir::Files);
    // Exactly one file must exist here, as the truncation below takes the first one.
    QCOMPARE(files.size(), 1);
    if (otherStream)
        options.languages[0x66] = "eng";
    // 300 bytes leave one packet and 112 bytes of the second, so the file still exists but is no
    // multiple of 188.
    if (truncateFile)
        QVERIFY(QFile::resize(QDir(options.cacheFolder).filePath(files.first()), 300));
    QCOMPARE(cachedSegment(options, synthesize), segment);
    QCOMPARE(calls, synthesized);
}

QTEST_GUILESS_MAIN(TestSegmentCache)
#include "TestSegmentCache.moc"
