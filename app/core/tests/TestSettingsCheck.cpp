/*
 * Checks which settings files count as faulty, which as not set up yet and which as all right.
 * Each row gives the file's content and the setting and message expected; the test puts the file
 * in place, loads it through Registry and LoadSettings() into a parameter bag, and passes both to
 * checkSettings(). notSetUp() is asked for each row as well, so the two answers are checked
 * against each other.
 */
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/settings/SettingsCheck.h"
#include "app/core/settings/SettingsStore.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The faultless starting point: many rows change one thing in it with replace(). A replace() that
// finds nothing leaves the text as it is, so a change here must keep the strings those rows search
// for.
const QByteArray goodSettings = "[HKEY_LOCAL_MACHINE\\Software\\Tevox]\n"
                                "DBoxIPAdress=192.168.0.10\nDBoxPort=4000\n"
                                "HarvexEngineStreamType=1\n";

} // namespace

class TestSettingsCheck : public QObject
{
    Q_OBJECT

private slots:
    void faults_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<folder>", "<missing>" or the file's bytes
        // empty: the settings file; "-": no fault; "first start": no settings yet, which is no
        // fault
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("message");
        QTest::newRow("all right") << goodSettings << "-"
                                   << "";
        QTest::newRow("name with port")
            << QByteArray(goodSettings).replace("0.10", "0.10:8080") << "-"
            << "";
        QTest::newRow("missing file") << QByteArray("<missing>") << "first start"
                                      << "";
        // The setting is empty because the fault concerns the file as a whole; the test then also
        // wants the path in the message.
        QTest::newRow("folder") << QByteArray("<folder>") << ""
                                << "ist ein Ordner.";
        // The empty value does not mean an empty file: the test fills in 4096 generated bytes
        // instead.
        QTest::newRow("random bytes") << QByteArray() << "first start"
                                      << "";
        QTest::newRow("only the settings window's page tree")
            << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox]\r\n"
                          "Name=DBox\r\nFrame=frmDBoxSettings\r\n")
            << "first start"
            << "";
        QTest::newRow("stream type 4")
            << QByteArray(goodSettings).replace("StreamType=1", "StreamType=4")
            << "HarvexEngineStreamType"
            << "Einstellung HarvexEngineStreamType: 4 ist kein";
        QTest::newRow("stream type 3, Matroska")
            << QByteArray(goodSettings).replace("StreamType=1", "StreamType=3") << "-"
            << "";
        QTest::newRow("stream type 2, the transport stream")
            << QByteArray(goodSettings).replace("StreamType=1", "StreamType=2") << "-"
            << "";
        // A missing stream type is accepted, unlike the missing port in the last row.
        QTest::newRow("stream type missing")
            << QByteArray(goodSettings).replace("HarvexEngineStreamType=1\n", "") << "-"
            << "";
        QTest::newRow("address with a path")
            << QByteArray(goodSettings).replace("0.10", "0.10/control") << "DBoxIPAdress"
            << "Einstellung DBoxIPAdress: \"192.168.0.10/control\" ist keine";
        QTest::newRow("address with a bad port")
            << QByteArray(goodSettings).replace("0.10", "0.10:70000") << "DBoxIPAdress"
            << "Einstellung DBoxIPAdress: \"192.168.0.10:70000\" ist keine";
        QTest::newRow("address empty")
            << QByteArray(goodSettings).replace("192.168.0.10", "") << "DBoxIPAdress"
            << "Einstellung DBoxIPAdress: \"\" ist keine";
        // 65536 is the first number above the valid range.
        QTest::newRow("port out of range")
            << QByteArray(goodSettings).replace("4000", "65536") << "DBoxPort"
            << "Einstellung DBoxPort: 65536 ist kein Port von 1 bis 65535.";
        // Without the line the port is loaded as 0, which lies below the range and is reported
        // like a wrong number.
        QTest::newRow("port missing")
            << QByteArray(goodSettings).replace("DBoxPort=4000\n", "") << "DBoxPort"
            << "Einstellung DBoxPort: 0 ist kein Port";
    }
    void faults()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, setting);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.ini");
        if (file == "<folder>") {
            QVERIFY(QDir().mkdir(path));
        } else if (file != "<missing>") {
            QByteArray bytes = file;
            if (bytes.isEmpty()) {
                bytes.resize(4096);
                // The fixed seed gives the same bytes in each run, so a failure can be repeated.
                // fillRange() counts 32-bit words, hence 4096 / 4 = 1024.
                QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                              bytes.size() / 4);
            }
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        const Registry registry(path);
        clsZedParameterBag settings;
        LoadSettings(settings, registry);

        const QList<SettingsFault> faults = checkSettings(settings, registry);
        // Compared for faulty rows too: a folder in the file's place or a bad value must not pass
        // for a first start.
        QCOMPARE(notSetUp(registry), setting == "first start");
        // A first start has no address and no port, yet no fault may be reported for them.
        if (setting == "-" || setting == "first start") {
            QCOMPARE(faults.size(), 0);
            return;
        }
        QCOMPARE(faults.size(), 1);
        QCOMPARE(faults.first().setting, setting);
        // The rows hold just a part of the message, so its remaining words can change without
        // breaking them.
        QVERIFY2(faults.first().message.contains(message), qPrintable(faults.first().message));
        if (setting.isEmpty())
            QVERIFY(faults.first().message.contains(path));
    }
};

QTEST_GUILESS_MAIN(TestSettingsCheck)
#include "TestSettingsCheck.moc"
