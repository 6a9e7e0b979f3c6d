/*
 * Holds the settings table to the README and checks its limits, labels and names. One test
 * rebuilds the README's rows from allSettings() and compares the two lists; the other probes
 * single settings through inRange, settingLabel and settingName.
 */
#include "TevoxEngine/TevoxSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestTevoxSettings : public QObject
{
    Q_OBJECT

private slots:
    // The README's table of settings is this table, row for row.
    void readmeListsEverySetting()
    {
        QFile readme(QStringLiteral(TEVOX_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        // Multiline mode lets ^ and $ match at each line, so the table is picked out of the whole
        // text. Headings and other lines without a backquoted name in the first column are
        // skipped.
        const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| \"(.*)\" \\| (.*) \\|$"),
                                     QRegularExpression::MultilineOption);
        QStringList documented;
        auto rows = row.globalMatch(QString::fromUtf8(readme.readAll()));
        while (rows.hasNext()) {
            const QRegularExpressionMatch match = rows.next();
            documented << match.captured(1) + " | " + match.captured(2) + " | " + match.captured(3);
        }
        QStringList defined;
        // A minimum above the maximum marks a text setting; others show their limits joined by an
        // en dash. Both lists keep their order, so a README row in the wrong place fails too.
        for (const SettingDefinition& setting : allSettings())
            defined
                << QString::fromLatin1(setting.name) + " | " + QString::fromUtf8(setting.label) +
                       " | " +
                       (setting.minimum > setting.maximum
                            ? QStringLiteral("text")
                            : QStringLiteral("%1–%2").arg(setting.minimum).arg(setting.maximum));
        QCOMPARE(documented, defined);
    }

    void rangesAndLabels()
    {
        QVERIFY(inRange(Setting::DBoxPort, 65535));
        QVERIFY(!inRange(Setting::DBoxPort, 0));
        // 32768 is one more than a signed 16-bit number can hold.
        QVERIFY(!inRange(Setting::HarvexEngineSplitFile, 32768));
        QVERIFY(!inRange(Setting::DBoxIPAdress, 0));
        QCOMPARE(settingLabel(Setting::HarvexEngineSplitFile), "Split-Größe (Datei)");
        QCOMPARE(settingName(Setting::HarvexEngineStreamType), "HarvexEngineStreamType");
    }
};

QTEST_GUILESS_MAIN(TestTevoxSettings)
#include "TestTevoxSettings.moc"
