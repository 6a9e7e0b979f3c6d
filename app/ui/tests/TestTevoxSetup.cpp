/*
 * Drives the whole settings window through SettingsWindowFixture, from opening and the page tree
 * to OK, Cancel and the keyboard. A test writes what it needs into the fixture's registry first,
 * since opening the window reads the tree and the settings from there, and then works on controls
 * found by object name. Results are read from the settings bag, the registry, the visible pages,
 * the collected messages and the count of connection attempts. Tests about a receiver run a
 * simulated one in a process of its own on a loopback address.
 */
#include "BagItemText.h"
#include "SettingsWindowFixture.h"
#include "ZedButtonControl/ZedButton.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/ui/settings/DBoxSettingsPage.h"
#include "tools/dboxsim/support/DboxSimProcess.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// The header line of one tree node in registry file form. A key such as "B\\B1" nests the node
// below B, and the Name and Frame lines that follow a header belong to it.
const QString treeKey = QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\%1]\r\n");

// One line per node, indented by depth: "key text [page]".
QStringList nodes(const QTreeWidgetItem* parent, const QString& indent = QString())
{
    // Walks the tree depth first and indents each level by two more blanks, so one flat list shows
    // order and nesting alike. The given parent is not listed itself, only what lies below it.
    QStringList lines;
    for (int row = 0; row < parent->childCount(); ++row) {
        const QTreeWidgetItem* node = parent->child(row);
        // The key is kept under Qt::UserRole and the page name under the role after it. An
        // expanded node gets " open" at the end, so an expected line without it also demands that
        // the node is collapsed.
        lines << QStringLiteral("%1%2 %3 [%4]%5")
                     .arg(indent, node->data(0, Qt::UserRole).toString(), node->text(0),
                          node->data(0, Qt::UserRole + 1).toString(),
                          node->isExpanded() ? " open" : "");
        lines += nodes(node, indent + "  ");
    }
    return lines;
}

// Has to be called before the window opens, because the address is put into the registry and not
// into a running window.
void storeAddress(SettingsWindowFixture& fixture, const QString& address)
{
    fixture.registry.WriteRegistryValue(RegistryRoot::LocalMachine, "Software\\Tevox\\",
                                        "DBoxIPAdress", address, true);
}

// Puts the kind in front of the value, because the same setting may be text in the bag and a
// number in the registry: a port of 4000 gives "number 4000". A value that is neither text nor a
// 32-bit number also reads as "missing".
QString storedText(const Registry& registry, const char* name)
{
    const RegistryValue value = registry.ReadRegistryValue(
        RegistryRoot::LocalMachine, "Software\\Tevox\\", QString::fromLatin1(name));
    if (const auto* text = std::get_if<QString>(&value))
        return "text " + *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return "number " + QString::number(*number);
    return "missing";
}

} // namespace

class TestTevoxSetup : public QObject
{
    Q_OBJECT

private slots:
    void pageTreeComesFromTheRegistry()
    {
        SettingsWindowFixture fixture;
        // The keys are stored out of order on purpose. The tree must sort them without regard to
        // case: "a" is expected before "B", whereas by character code it would come after "D".
        fixture.store(treeKey.arg("B") + "Name=Aufnahme\r\nFrame=\r\n" + treeKey.arg("B\\B1") +
                      "Name=Grab\r\nFrame=frmTevoxPaths\r\n" + treeKey.arg("B\\B1\\Deep") +
                      "Name=Tief\r\nFrame=frmHarvexEngine\r\n" + treeKey.arg("a") +
                      "Name=Empfänger\r\nFrame=frmDBoxSettings\r\n" + treeKey.arg("C") +
                      "Name=Kein Rahmen\r\nFrame=txtM2P\r\n" + treeKey.arg("D") +
                      "Name=Groß und klein\r\nFrame=FRMTEVOXSETTINGS\r\n");
        fixture.open();
        auto* tree = fixture.find<QTreeWidget>("tvTreeView");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), "Tevox Einstellungen");
        QCOMPARE(root->data(0, Qt::UserRole).toString(), "ROOT");
        QVERIFY(root->isExpanded());
        // None of these lines ends in " open", so below the root every node has to start
        // collapsed.
        QCOMPARE(nodes(root),
                 QStringList({"a Empfänger [frmDBoxSettings]", "B Aufnahme []",
                              "  B1 Grab [frmTevoxPaths]", "    Deep Tief [frmHarvexEngine]",
                              "C Kein Rahmen [txtM2P]", "D Groß und klein [FRMTEVOXSETTINGS]"}));
        // Right after opening no page shows.
        QCOMPARE(fixture.visiblePages(), QStringList());

        // The clicks build on one another. "B", "C", "D" and "ROOT" must each leave no page
        // showing: "C" names a control instead of a page, and "D" matches a page name only if case
        // is ignored. "a" is clicked again before "D", so that there is a page to hide.
        const QList<QPair<QString, QStringList>> clicks = {
            {"Deep", {"frmHarvexEngine"}},
            {"a", {"frmDBoxSettings"}},
            {"B", {}},
            {"B1", {"frmTevoxPaths"}},
            {"C", {}},
            {"a", {"frmDBoxSettings"}},
            {"D", {}},
            {"ROOT", {}},
        };
        for (const auto& [key, shown] : clicks) {
            fixture.clickNode(key);
            QCOMPARE(fixture.visiblePages(), shown);
        }
    }

    void withoutATreeOnlyTheRootShows()
    {
        // No tree is written to the registry here, so the root has to come from the window itself.
        SettingsWindowFixture fixture;
        fixture.open();
        auto* tree = fixture.find<QTreeWidget>("tvTreeView");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        QCOMPARE(fixture.visiblePages(), QStringList());
    }

    // The receiver page shows what the engine holds each time it is shown.
    void theReceiverPageIsRebuiltWhenShown()
    {
        SettingsWindowFixture fixture;
        seedPageTree(fixture.registry);
        fixture.open();
        auto* info = fixture.find<QTreeWidget>("tvDBoxInfo");
        // The failed connection while opening left the engine without answers.
        QCOMPARE(info->topLevelItemCount(), 0);
        // The test fills the engine's information by hand, which gives the page something to show
        // without a receiver.
        const auto dBoxInfo = fixture.server->engine()->dBoxInfo();
        dBoxInfo->setSItem("1", "Neutrino");
        fixture.clickNode("10DBox");
        QCOMPARE(info->topLevelItemCount(), 1);
        QCOMPARE(info->topLevelItem(0)->child(0)->child(0)->text(0), "Neutrino");
        dBoxInfo->setSItem("1", "Enigma");
        // The page shows a copy: a change in the engine does not appear while the page stays open.
        QCOMPARE(info->topLevelItem(0)->child(0)->child(0)->text(0), "Neutrino");
        // Leaving for another page and coming back is what makes the page read the engine again.
        fixture.clickNode("21GrabPfad");
        fixture.clickNode("10DBox");
        QCOMPARE(info->topLevelItem(0)->child(0)->child(0)->text(0), "Enigma");
    }

    // A receiver that answers after 3 s holds nothing up: the window opens at once, its receiver
    // page says whom it asks, and "Abbrechen" closes it at once.
    void slowReceiverHoldsNothingUp()
    {
        DboxSimProcess receiver(freeLoopbackAddress({8080}), 8080);
        QVERIFY2(receiver.start({"--http-delay", "3000"}), qPrintable(receiver.errorString()));
        SettingsWindowFixture fixture;
        seedPageTree(fixture.registry);
        storeAddress(fixture, receiver.receiverAddress());
        // Covers the opening and the click together. The limit of 500 ms lies far below the
        // receiver's delay of 3000 ms, so waiting for even one answer would break it.
        QElapsedTimer clock;
        clock.start();
        // With Pending, control returns while the receiver still owes its answer, as the visible
        // "verbinde mit" label proves below.
        frmTevoxSetup& window = fixture.open(SettingsWindowFixture::Answers::Pending);
        fixture.clickNode("10DBox");
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        const auto* connecting = fixture.find<QLabel>("lblConnecting");
        QVERIFY(connecting->isVisible());
        QCOMPARE(connecting->text(), "verbinde mit " + receiver.receiverAddress() + " …");
        QCOMPARE(fixture.find<QTreeWidget>("tvDBoxInfo")->topLevelItemCount(), 0);

        // Measured afresh, because closing must not wait for the request that is still open
        // either.
        clock.restart();
        fixture.find<ZedButton>("cmdCancel")->Click();
        QVERIFY(!window.isVisible());
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString("%1 ms").arg(clock.elapsed())));
    }

    // An address where no receiver answers leaves nothing of the last one: not its information
    // or what it offers for recording on the page, nothing in the engine, nor "verbunden mit" in
    // the tray.
    void anAddressWithoutReceiverClearsTheOldOne_data()
    {
        QTest::addColumn<bool>("silent"); // takes connections and never answers; else refuses
        QTest::newRow("refusing") << false;
        QTest::newRow("silent") << true;
    }
    void anAddressWithoutReceiverClearsTheOldOne()
    {
        QFETCH(bool, silent);
        DboxSimProcess receiver(freeLoopbackAddress({8080}), 8080);
        QVERIFY2(receiver.start(), qPrintable(receiver.errorString()));
        SettingsWindowFixture fixture;
        seedPageTree(fixture.registry);
        storeAddress(fixture, receiver.receiverAddress());
        fixture.open();
        fixture.clickNode("10DBox");
        auto* info = fixture.find<QTreeWidget>("tvDBoxInfo");
        QCOMPARE(info->topLevelItemCount(), 1);
        QCOMPARE(fixture.view.trayStates.last().second,
                 "Tevox - verbunden mit " + receiver.receiverAddress());
        auto* offers = fixture.find<QLabel>("lblReceiverOffers");
        // Polled, because what the receiver offers may arrive after the connection itself, which
        // the tray text above already reports.
        QTRY_COMPARE(offers->text(), "sendet Aufnahmebefehle");

        const QString nobody = freeLoopbackAddress({8080});
        // Declared outside the if, so that it keeps listening until the test ends. Nobody reads
        // from its connections, so a request sent there gets no reply.
        QTcpServer quiet;
        if (silent)
            QVERIFY(quiet.listen(QHostAddress(nobody), 8080));
        auto* address = fixture.find<QLineEdit>("txtdBoxIPAdress");
        // The silent row goes to port 8080, where the server above listens. The other row goes to
        // port 1, where the test opens nothing and the connection is refused.
        address->setText(nobody + (silent ? ":8080" : ":1"));
        // As a pause in typing does (Return would be "OK").
        fixture.find<DBoxSettingsPage>("frmDBoxSettings")->settleAddress();
        // Checked without waiting: the old information has to go when the new attempt starts, not
        // only when it fails.
        QVERIFY(fixture.find<QLabel>("lblConnecting")->isVisible());
        QCOMPARE(info->topLevelItemCount(), 0);
        // The generous limit is for the silent row, where the attempt can end only by running into
        // a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.server->engine()->isConnecting(), 15000);
        QVERIFY(!fixture.find<QLabel>("lblConnecting")->isVisible());
        QCOMPARE(info->topLevelItemCount(), 0);
        for (const char* key : {"1", "2", "3", "4"})
            QCOMPARE(fixture.server->engine()->dBoxInfo()->sItem(key), QString());
        QCOMPARE(fixture.view.trayStates.last().second,
                 "Tevox - DBox konnte nicht erreicht werden.");
        // Waited for separately, since the offers are not bound to be cleared at the moment the
        // connection attempt ends.
        QTRY_COMPARE_WITH_TIMEOUT(offers->text(), QString(), 15000);
    }

    void openingFillsThePages_data()
    {
        QTest::addColumn<QString>("streamType");
        QTest::addColumn<bool>("programStream");
        QTest::addColumn<bool>("pesFiles");
        QTest::addColumn<bool>("splitEnabled");
        QTest::newRow("program stream") << "1" << true << false << true;
        QTest::newRow("audio and video PES") << "0" << false << true << false;
        // Type 7 ticks neither button, yet the split size stays enabled: only type 0 disables it.
        QTest::newRow("neither") << "7" << false << false << true;
    }
    void openingFillsThePages()
    {
        QFETCH(QString, streamType);
        QFETCH(bool, programStream);
        QFETCH(bool, pesFiles);
        QFETCH(bool, splitEnabled);
        SettingsWindowFixture fixture;
        fixture.registry.WriteRegistryValue(RegistryRoot::LocalMachine, "Software\\Tevox\\",
                                            "HarvexEngineStreamType", streamType, true);
        // Makes sure the folder is missing beforehand, so that its existence after opening shows
        // that the window created it.
        QVERIFY(!QDir(fixture.grabFolder).exists());
        // Fills the bag before the window opens, so that the address can be read and later
        // compared with the field.
        LoadSettings(*fixture.settings, fixture.registry);
        const QString address = fixture.settings->sItem("DBoxIPAdress");
        fixture.open();

        // The address: one connection attempt while opening.
        QCOMPARE(fixture.find<QLineEdit>("txtdBoxIPAdress")->text(), address);
        // Putting the stored address into the field must not count as typing, which would cause a
        // second attempt.
        QCOMPARE(fixture.connects, 1);
        QCOMPARE(fixture.find<QLineEdit>("txtExtrasOptionenPort")->text(),
                 fixture.settings->sItem("DBoxPort"));
        QVERIFY(QDir(fixture.grabFolder).exists());
        // Nothing was written to the registry for these three boxes, so they show the defaults:
        // only the log is on.
        QVERIFY(!fixture.find<QCheckBox>("chkExtrasOptionenEPG")->isChecked());
        QVERIFY(fixture.find<QCheckBox>("chkExtrasOptionenLOG")->isChecked());
        QVERIFY(!fixture.find<QCheckBox>("chkExtrasOptionenSyncTime")->isChecked());
        QCOMPARE(fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->text(), "650");
        // Each default is the name in small letters: txtM2P holds "m2p".
        for (const char* extension : {"M2P", "TXT", "M2V", "M2A", "LOG"})
            QCOMPARE(fixture.find<QLineEdit>(qPrintable(QStringLiteral("txt") + extension))->text(),
                     QString::fromLatin1(extension).toLower());
        auto* group = fixture.window->findChild<QButtonGroup*>("optStreamingArt");
        QVERIFY(group);
        QCOMPARE(group->button(0)->text(), "Program Stream File");
        QCOMPARE(group->button(1)->text(), "Audio und Video Pes File");
        QCOMPARE(group->button(0)->isChecked(), programStream);
        QCOMPARE(group->button(1)->isChecked(), pesFiles);
        QCOMPARE(fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->isEnabled(),
                 splitEnabled);
        // The user's choice switches the field.
        QTest::mouseClick(group->button(1), Qt::LeftButton);
        // Clicked with the mouse, button 1 has to disable the field at once and button 0 to enable
        // it again, without storing or reopening anything.
        QVERIFY(!fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->isEnabled());
        QTest::mouseClick(group->button(0), Qt::LeftButton);
        QVERIFY(fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->isEnabled());
    }

    void okStoresThePages()
    {
        SettingsWindowFixture fixture;
        frmTevoxSetup& window = fixture.open();
        // Port 1 of a free loopback address, so no receiver answers, and OK must store the address
        // all the same. The blanks added around it below must not reach the bag.
        const QString address = freeLoopbackAddress({1}) + ":1";
        fixture.find<QLineEdit>("txtdBoxIPAdress")->setText(" " + address + " ");
        // The highest port allowed, with blanks around it. The split size below is at its upper
        // limit too, so a check that stops one too early would show up here.
        fixture.find<QLineEdit>("txtExtrasOptionenPort")->setText(" 65535 ");
        fixture.find<QCheckBox>("chkExtrasOptionenEPG")->setChecked(true);
        fixture.find<QCheckBox>("chkExtrasOptionenLOG")->setChecked(false);
        fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->setText(" 32767");
        fixture.find<QLineEdit>("txtM2A")->setText(" mp2 ");
        fixture.find<QLineEdit>("txtAfterRecordingCommand")
            ->setText(" ffmpeg -i %f -c:v libx264 \"%b.mkv\" ");
        fixture.window->findChild<QButtonGroup*>("optStreamingArt")->button(1)->setChecked(true);
        // Disabled, the split size is still stored.
        QVERIFY(!fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->isEnabled());
        fixture.find<ZedButton>("cmdOK")->Click();
        QVERIFY(!window.isVisible());
        QVERIFY(fixture.messages.isEmpty());

        // What the bag holds after OK. The grab folder gains its trailing slash, and the stream
        // type is 0 because button 1 was ticked.
        const QList<QPair<const char*, QString>> expected = {
            {"DBoxIPAdress", "Text " + address},
            {"DBoxPort", "Text 65535"},
            {"TevoxGrabPath", "Text " + fixture.grabFolder + "/"},
            {"TevoxGrabEPG", "Integer 1"},
            {"TevoxWriteLog", "Integer 0"},
            {"TevoxSyncTime", "Integer 0"},
            {"HarvexEngineSplitFile", "Integer 32767"},
            {"FileExtM2P", "Text m2p"},
            {"FileExtM2A", "Text mp2"},
            {"HarvexEngineStreamType", "Integer 0"},
        };
        for (const auto& [name, value] : expected)
            QCOMPARE(kindAndText(fixture.settings->vntItem(name)), value);
        // The port is text in the bag but a number in the registry, so saving converts it.
        QCOMPARE(storedText(fixture.registry, "DBoxPort"), "number 65535");
        QCOMPARE(storedText(fixture.registry, "TevoxGrabPath"), "text " + fixture.grabFolder + "/");
        QCOMPARE(storedText(fixture.registry, "HarvexEngineSplitFile"), "number 32767");
        QCOMPARE(storedText(fixture.registry, "FileExtM2A"), "text mp2");
        // Only the outer blanks are removed. The quotes, the percent marks and the blanks inside
        // the command must come through unchanged.
        QCOMPARE(storedText(fixture.registry, "TevoxAfterRecordingCommand"),
                 "text ffmpeg -i %f -c:v libx264 \"%b.mkv\"");
        // The command port is listened on at once.
        QCOMPARE(fixture.server->listener().socket().localPort(), 65535);
    }

    // Off by default; OK writes or removes the desktop's autostart entry, the next opening shows
    // it.
    void autostartFollowsTheCheckBox()
    {
        // Takes the place of the user's configuration folder, so the real autostart entries stay
        // untouched. It lives outside the loop, because the second round needs the entry written
        // by the first.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString entry = config.filePath("autostart/tevox.desktop");
        // The first round finds the box clear and ticks it. The second opens a new window, has to
        // find the box ticked because the entry exists, and clears it, after which the entry must
        // be gone.
        for (const bool wanted : {true, false}) {
            SettingsWindowFixture fixture;
            fixture.open();
            QCOMPARE(fixture.find<QCheckBox>("chkAutostart")->isChecked(), !wanted);
            fixture.find<QCheckBox>("chkAutostart")->setChecked(wanted);
            fixture.find<ZedButton>("cmdOK")->Click();
            QCOMPARE(QFile::exists(entry), wanted);
            QVERIFY(fixture.messages.isEmpty());
        }
        // Later tests in this process must not see the variable, since the folder it names is
        // deleted with "config".
        qunsetenv("XDG_CONFIG_HOME");
    }

    void okRefusesNumbersOutOfRange_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("splitSize");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // The %1 takes the refused input. The limits in both messages are those the rows below
        // step over by one: 0 and 65536 for the port, -1 and 32768 for the split size.
        const QString portMessage =
            "Einstellungen: Port (Listen-Grab): „%1“ ist keine ganze Zahl von 1 bis 65535.";
        const QString splitMessage =
            "Einstellungen: Split-Größe (Datei): „%1“ ist keine ganze Zahl von 0 bis 32767.";
        QTest::newRow("port 0") << "0"
                                << "650" << portMessage.arg("0") << "txtExtrasOptionenPort";
        QTest::newRow("port 65536") << "65536"
                                    << "650" << portMessage.arg("65536") << "txtExtrasOptionenPort";
        // The message quotes the input without its blanks, so a single blank appears as nothing
        // between the quotation marks.
        QTest::newRow("port empty") << " "
                                    << "650" << portMessage.arg("") << "txtExtrasOptionenPort";
        QTest::newRow("port text") << "vier"
                                   << "650" << portMessage.arg("vier") << "txtExtrasOptionenPort";
        QTest::newRow("split -1") << "4000"
                                  << "-1" << splitMessage.arg("-1")
                                  << "txtExrasOptionenSplitGroesse";
        QTest::newRow("split 32768")
            << "4000"
            << "32768" << splitMessage.arg("32768") << "txtExrasOptionenSplitGroesse";
        QTest::newRow("split 1,5")
            << "4000"
            << "1,5" << splitMessage.arg("1,5") << "txtExrasOptionenSplitGroesse";
    }
    void okRefusesNumbersOutOfRange()
    {
        QFETCH(QString, port);
        QFETCH(QString, splitSize);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        SettingsWindowFixture fixture;
        seedPageTree(fixture.registry);
        frmTevoxSetup& window = fixture.open();
        // The registry file is read before and after, so even a partial save would show as a
        // difference in its bytes.
        QFile file(fixture.registryFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        fixture.find<QLineEdit>("txtExtrasOptionenPort")->setText(port);
        // Each row has one bad value and one good one, so exactly one message may appear, and it
        // is clear which field should get the focus.
        fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse")->setText(splitSize);
        // A valid change next to the bad number. It must not be stored either: OK takes all pages
        // or none, so TevoxGrabEPG is still 0 afterwards.
        fixture.find<QCheckBox>("chkExtrasOptionenEPG")->setChecked(true);
        fixture.find<ZedButton>("cmdOK")->Click();

        QVERIFY(window.isVisible());
        QCOMPARE(fixture.messages, QStringList{message});
        // focusWidget() names the child that has the focus within its window, even while the
        // window itself is not active, so no activation is needed here.
        QCOMPARE(window.focusWidget(), fixture.find<QWidget>(qPrintable(focused)));
        // Its page is the one shown.
        QWidget* page = fixture.find<QWidget>(qPrintable(focused))->parentWidget();
        // Climbs from the field to the first parent whose name starts with "frm", which is its
        // page. The loop has no other end, so the field must lie inside such a page.
        while (!page->objectName().startsWith("frm"))
            page = page->parentWidget();
        QCOMPARE(fixture.visiblePages(), QStringList{page->objectName()});
        QCOMPARE(fixture.settings->nItem("TevoxGrabEPG"), 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Disabled for elementary streams, the split size is not checked; a valid one is stored,
    // one that is no number leaves the stored size.
    void aDisabledSplitSizeIsNotChecked_data()
    {
        QTest::addColumn<QString>("splitSize");
        QTest::addColumn<int>("stored");
        QTest::newRow("valid") << "700" << 700;
        // 40000 is a number but lies above 32767. It is treated like text that is no number: OK
        // succeeds without a message, and the 650 stays.
        QTest::newRow("out of range") << "40000" << 650;
        QTest::newRow("no number") << "viel" << 650;
    }
    void aDisabledSplitSizeIsNotChecked()
    {
        QFETCH(QString, splitSize);
        QFETCH(int, stored);
        SettingsWindowFixture fixture;
        frmTevoxSetup& window = fixture.open();
        // Choosing button 1 disables the split size and is also the reason the stream type is
        // stored as 0.
        fixture.window->findChild<QButtonGroup*>("optStreamingArt")->button(1)->setChecked(true);
        auto* split = fixture.find<QLineEdit>("txtExrasOptionenSplitGroesse");
        QVERIFY(!split->isEnabled());
        // setText works on a disabled field, so this stands for a value typed before the field was
        // disabled.
        split->setText(splitSize);
        fixture.find<ZedButton>("cmdOK")->Click();
        QVERIFY(!window.isVisible());
        QVERIFY(fixture.messages.isEmpty());
        QCOMPARE(fixture.settings->nItem("HarvexEngineSplitFile"), stored);
        QCOMPARE(fixture.settings->nItem("HarvexEngineStreamType"), 0);
    }

    void cancelRestoresTheBagAndReconnects()
    {
        SettingsWindowFixture fixture;
        frmTevoxSetup& window = fixture.open();
        // Kept from before the change: Cancel has to bring back exactly this address, although the
        // bag already holds the new one by then.
        const QString stored = fixture.settings->sItem("DBoxIPAdress");
        auto* address = fixture.find<QLineEdit>("txtdBoxIPAdress");
        address->setText("127.0.0.1:1");
        // In the bag at once, before the receiver is asked.
        QCOMPARE(fixture.settings->sItem("DBoxIPAdress"), "127.0.0.1:1");
        fixture.find<QLineEdit>("txtExtrasOptionenPort")->setText("1234");
        // Counted after the address was changed, so the one further attempt expected below can
        // only come from Cancel going back to the old receiver.
        const int before = fixture.connects;
        fixture.find<ZedButton>("cmdCancel")->Click();
        QVERIFY(!window.isVisible());
        QCOMPARE(fixture.settings->sItem("DBoxIPAdress"), stored);
        // Only the typed port is ruled out, so the test doesn't depend on which port the fixture
        // started with.
        QVERIFY(fixture.settings->sItem("DBoxPort") != "1234");
        QCOMPARE(fixture.connects, before + 1);
    }

    // Each keystroke goes into the bag; the receiver is asked once typing pauses, or at Enter.
    void typingAnAddressConnectsOnce_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("typing pauses") << false;
        QTest::newRow("Enter") << true;
    }
    void typingAnAddressConnectsOnce()
    {
        QFETCH(bool, enter);
        SettingsWindowFixture fixture;
        fixture.open();
        auto* address = fixture.find<QLineEdit>("txtdBoxIPAdress");
        // Emptying the field is a change too, but it is expected to cause no attempt of its own:
        // clearing and typing together may add only one.
        address->clear();
        const int opening = fixture.connects;
        const QString typed = freeLoopbackAddress({1}) + ":1";
        // Sends the address key by key. The bag must hold the full text straight afterwards, while
        // the number of attempts has not moved.
        QTest::keyClicks(address, typed);
        QCOMPARE(fixture.settings->sItem("DBoxIPAdress"), typed);
        QCOMPARE(fixture.connects, opening);
        if (enter) {
            // Compared without waiting, because Enter must not sit out the typing pause.
            QTest::keyClick(address, Qt::Key_Return);
            QCOMPARE(fixture.connects, opening + 1);
        } else {
            // Polls until the typing pause has passed and the attempt is counted.
            QTRY_COMPARE(fixture.connects, opening + 1);
        }
        // Leaving the field asks nothing more.
        fixture.find<QLineEdit>("txtExtrasOptionenPort")->setFocus();
        // Losing the focus also ends the editing of a line edit, and that must not ask the same
        // address a second time.
        QCOMPARE(fixture.connects, opening + 1);
    }

    // While a field has the focus, Return and Escape act as "OK" and "Abbrechen", and so do the
    // buttons' mnemonics, which never type into the field.
    void keysActOnTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Whether the typed port has to be in the registry afterwards: true for the keys that
        // stand for OK, false for those that cancel.
        QTest::addColumn<bool>("stored");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter on the keypad")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Alt+A") << int(Qt::Key_A) << int(Qt::AltModifier) << false;
    }
    void keysActOnTheWindow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, stored);
        SettingsWindowFixture fixture;
        seedPageTree(fixture.registry);
        frmTevoxSetup& window = fixture.open();
        // Focus and shortcuts need an active window, and activation can take a moment, so the test
        // waits for it before sending keys.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The field takes the focus only once its page is visible, so the page is opened first.
        fixture.clickNode("10DBox");
        const QString before = storedText(fixture.registry, "DBoxPort");
        // OK makes the server listen on the typed port at once, so it has to be a free one; a port
        // in use could bring a message and fail the test.
        const QString typed = QString::number(SettingsWindowFixture::freePort());
        auto* port = fixture.find<QLineEdit>("txtExtrasOptionenPort");
        port->setFocus();
        // With the old port selected, the first digit replaces it. Otherwise the digits would be
        // added to the old number.
        port->selectAll();
        QTest::keyClicks(port, typed);
        QTest::keyClick(port, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The key may act on the window but must not change the field: an "o" from Alt+O would
        // show up here.
        QCOMPARE(port->text(), typed);
        QVERIFY(!window.isVisible());
        QVERIFY2(fixture.messages.isEmpty(), qPrintable(fixture.messages.join('\n')));
        const QString after = storedText(fixture.registry, "DBoxPort");
        // Only the end is compared, whichever kind stands in front. The blank keeps a longer
        // number from passing: "number 14000" does not end in " 4000".
        if (stored)
            QVERIFY2(after.endsWith(' ' + typed), qPrintable(after));
        else
            QCOMPARE(after, before);
    }
};

QTEST_MAIN(TestTevoxSetup)
#include "TestTevoxSetup.moc"
