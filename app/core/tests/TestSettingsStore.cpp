/*
 * Moves settings between a clsZedParameterBag and a Registry with LoadSettings and SaveSettings
 * and checks both value and kind. Each test and each data row works on a registry of its own,
 * which init puts into m_registry. The helper describe shows what a bag holds, and stored shows
 * what lies in the registry without going through LoadSettings, so a fault in saving can be told
 * from one in loading. The name lists sort the settings by their kind in the bag, which can differ
 * from the kind in the registry.
 */
#include "ZedBasicObjects/Variant.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/settings/SettingsStore.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QTest>

// Lets a Variant be a column of the test tables; the declaration must come before addColumn and
// QFETCH use the type.
Q_DECLARE_METATYPE(Variant)

namespace {

const QString tevoxKey = QStringLiteral("Software\\Tevox\\");

// These are text in the bag and empty on a first start. FileExtTS and FileExtMKV are left out
// because they load as ts and mkv; StartMPEG2Encoder is in although the registry keeps it as a
// number.
const QStringList textSettings = {"DBoxIPAdress",      "TevoxGrabPath",
                                  "StartMPEG2Encoder", "DVD2SVCDFile",
                                  "FileExtM2P",        "FileExtTXT",
                                  "FileExtM2V",        "FileExtM2A",
                                  "FileExtLOG",        "TevoxAfterRecordingCommand",
                                  "TevoxListenAddress"};
const QStringList integerSettings = {"TevoxSyncTime", "TevoxWriteLog", "TevoxGrabEPG",
                                     "HarvexEngineSplitFile", "HarvexEngineStreamType"};
// The port takes 32 bits: every TCP port fits.
const QString portSetting = QStringLiteral("DBoxPort");

// Kind and value, so that a failed comparison shows both.
QString describe(const Variant& value)
{
    // The number of the kind is the index, so the names must stand in the order of Variant's own
    // kinds; a kind added there needs its name here at the same place.
    const char* kinds[] = {"Empty", "Null", "Integer", "Long",  "Currency",
                           "Date",  "Text", "Boolean", "Object"};
    return QString::fromLatin1(kinds[int(value.kind())]) + u' ' +
           value.toText().value_or(QString());
}

// The prefix keeps a number 1 apart from a text 1, a difference that loading converts away.
QString stored(const Registry& registry, const QString& name)
{
    const RegistryValue value =
        registry.ReadRegistryValue(RegistryRoot::LocalMachine, tevoxKey, name);
    if (const auto* text = std::get_if<QString>(&value))
        return QStringLiteral("text ") + *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return QStringLiteral("number ") + QString::number(*number);
    return QStringLiteral("missing");
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. The growing number gives the
    // paths 1/registry.ini, 2/registry.ini and so on, so no value is left over from the test
    // before.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_registry = std::make_unique<Registry>(
            m_dir.filePath(QStringLiteral("%1/registry.ini").arg(++m_case)));
    }

    // Nothing is stored, yet the settings must be in the bag with the right kind: empty text, a
    // 16-bit 0, and a 32-bit 0 for the port.
    void firstStartLoadsEmptyValues()
    {
        clsZedParameterBag bag;
        LoadSettings(bag, *m_registry);
        for (const QString& name : textSettings) {
            QVERIFY2(bag.bExist(name), qPrintable(name));
            QCOMPARE(describe(bag.vntItem(name)), describe(Variant(QString())));
        }
        for (const QString& name : integerSettings) {
            QVERIFY2(bag.bExist(name), qPrintable(name));
            QCOMPARE(describe(bag.vntItem(name)), describe(Variant(std::int16_t(0))));
        }
        QCOMPARE(describe(bag.vntItem(portSetting)), describe(Variant(std::int32_t(0))));
    }

    // Settings files from before the transport stream and Matroska have neither FileExtTS nor
    // FileExtMKV: never an empty extension.
    void newExtensionsAreNeverEmpty_data()
    {
        QTest::addColumn<QString>("setting");
        // Keeps a value that was never stored apart from one stored as empty text. Both must load
        // as the default, while a chosen extension is kept.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("transport stream: missing") << "FileExtTS" << false << ""
                                                   << "ts";
        QTest::newRow("transport stream: empty") << "FileExtTS" << true << ""
                                                 << "ts";
        QTest::newRow("transport stream: chosen") << "FileExtTS" << true << "mts"
                                                  << "mts";
        QTest::newRow("Matroska: missing") << "FileExtMKV" << false << ""
                                           << "mkv";
        QTest::newRow("Matroska: empty") << "FileExtMKV" << true << ""
                                         << "mkv";
        QTest::newRow("Matroska: chosen") << "FileExtMKV" << true << "mka"
                                          << "mka";
    }

    void newExtensionsAreNeverEmpty()
    {
        QFETCH(QString, setting);
        QFETCH(bool, present);
        // This local hides the helper function stored() up to the end of the slot.
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        if (present)
            m_registry->WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey, setting, stored,
                                           true);
        clsZedParameterBag bag;
        LoadSettings(bag, *m_registry);
        QCOMPARE(describe(bag.vntItem(setting)), describe(Variant(loaded)));
    }

    void saveThenLoadKeepsEverySetting()
    {
        clsZedParameterBag edited;
        // The name inside each text shows up swapped values, and the blanks and the ä show up
        // trimming or a wrong encoding. StartMPEG2Encoder gets 1 because it is stored as a number.
        for (const QString& name : textSettings)
            edited.setSItem(name, name == "StartMPEG2Encoder" ? QStringLiteral("1")
                                                              : QStringLiteral(" %1 ä ").arg(name));
        // Counts up after each use: the five settings get -2000, -1000, 0, 1000 and 2000, which
        // all fit 16 bits.
        std::int16_t number = -2;
        for (const QString& name : integerSettings)
            edited.setNItem(name, number++ * 1000);
        edited.setLItem(portSetting, 65535);
        SaveSettings(edited, *m_registry);

        // A second bag, so that the values compared come from the registry and not from the edits.
        clsZedParameterBag loaded;
        LoadSettings(loaded, *m_registry);
        for (const QString& name : textSettings)
            QCOMPARE(describe(loaded.vntItem(name)), describe(Variant(edited.sItem(name))));
        for (const QString& name : integerSettings)
            QCOMPARE(describe(loaded.vntItem(name)), describe(Variant(edited.nItem(name))));
        QCOMPARE(describe(loaded.vntItem(portSetting)), describe(Variant(std::int32_t(65535))));
        // The encoder switch is stored as a number but comes back as text.
        QCOMPARE(stored(*m_registry, "StartMPEG2Encoder"), QStringLiteral("number 1"));
        QCOMPARE(stored(*m_registry, "DBoxPort"), QStringLiteral("number 65535"));
        // Two blanks: one from the prefix of stored(), one from the value itself.
        QCOMPARE(stored(*m_registry, "DBoxIPAdress"), QStringLiteral("text  DBoxIPAdress ä "));
    }

    void saveConvertsThroughTheBag_data()
    {
        // The setting decides what is stored, not the kind in the bag: the text 31338 becomes a
        // number for the port, and the number 5 becomes text for FileExtM2P.
        QTest::addColumn<QString>("name");
        QTest::addColumn<Variant>("inBag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("port typed as text") << "DBoxPort" << Variant("31338") << "number 31338";
        QTest::newRow("port beyond 16 bits") << "DBoxPort" << Variant("40000") << "number 40000";
        QTest::newRow("encoder switch unset") << "StartMPEG2Encoder" << Variant("") << "number 0";
        QTest::newRow("encoder switch as number")
            << "StartMPEG2Encoder" << Variant(std::int16_t(1)) << "number 1";
        QTest::newRow("text row from a number")
            << "FileExtM2P" << Variant(std::int16_t(5)) << "text 5";
    }

    void saveConvertsThroughTheBag()
    {
        QFETCH(QString, name);
        QFETCH(Variant, inBag);
        QFETCH(QString, expected);
        clsZedParameterBag bag;
        bag.setVntItem(name, inBag);
        SaveSettings(bag, *m_registry);
        QCOMPARE(stored(*m_registry, name), expected);
    }

    void loadConvertsStoredValues_data()
    {
        QTest::addColumn<QString>("name");
        // Chooses which of the next two columns is written to the registry; the other one is a
        // filler.
        QTest::addColumn<bool>("storeNumber");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<int>("storedNumber");
        QTest::addColumn<Variant>("expected");
        QTest::newRow("number into text row")
            << "DBoxIPAdress" << true << "" << -7 << Variant("-7");
        QTest::newRow("encoder switch") << "StartMPEG2Encoder" << true << "" << 1 << Variant("1");
        QTest::newRow("text holding a number")
            << "DBoxPort" << false << " 31338 " << 0 << Variant(std::int32_t(31338));
        QTest::newRow("port beyond 16 bits")
            << "DBoxPort" << true << "" << 40000 << Variant(std::int32_t(40000));
        QTest::newRow("text not a number")
            << "DBoxPort" << false << "abc" << 0 << Variant(std::int32_t(0));
        // 70000 does not fit 16 bits and must load as 0, not as the 4464 that is left when the
        // upper bits are cut off.
        QTest::newRow("number beyond 16 bits")
            << "HarvexEngineSplitFile" << true << "" << 70000 << Variant(std::int16_t(0));
        QTest::newRow("empty text")
            << "TevoxWriteLog" << false << "" << 0 << Variant(std::int16_t(0));
    }

    void loadConvertsStoredValues()
    {
        QFETCH(QString, name);
        QFETCH(bool, storeNumber);
        QFETCH(QString, storedText);
        QFETCH(int, storedNumber);
        QFETCH(Variant, expected);
        if (storeNumber)
            m_registry->WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey, name,
                                           std::int32_t(storedNumber), true);
        else
            m_registry->WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey, name, storedText,
                                           true);
        clsZedParameterBag bag;
        LoadSettings(bag, *m_registry);
        QCOMPARE(describe(bag.vntItem(name)), describe(expected));
    }

    // Both edits must go, for different reasons: the address is stored and comes back, while the
    // grab path was never stored and must be reset to empty text. A load that skipped missing
    // values would leave /typed in the bag.
    void loadDiscardsEditsInTheBag()
    {
        m_registry->WriteRegistryValue(RegistryRoot::LocalMachine, tevoxKey,
                                       QStringLiteral("DBoxIPAdress"), QStringLiteral("10.0.0.2"),
                                       true);
        clsZedParameterBag bag;
        LoadSettings(bag, *m_registry);
        bag.setSItem(QStringLiteral("DBoxIPAdress"), QStringLiteral("10.0.0.99"));
        bag.setSItem(QStringLiteral("TevoxGrabPath"), QStringLiteral("/typed"));
        LoadSettings(bag, *m_registry);
        QCOMPARE(bag.sItem(QStringLiteral("DBoxIPAdress")), QStringLiteral("10.0.0.2"));
        QCOMPARE(bag.sItem(QStringLiteral("TevoxGrabPath")), QString());
    }

private:
    // Declared before m_registry and so destroyed after it: the folder outlives the registry that
    // uses it.
    QTemporaryDir m_dir;
    int m_case = 0;
    std::unique_ptr<Registry> m_registry;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
