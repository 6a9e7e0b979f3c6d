/*
 * Runs the settings pages one at a time without the window around them, checking what each stores
 * after loading, which input its check refuses and when the receiver page announces an address. A
 * PageUnderTest hides the page's type behind load, store and check functions, so the test rows can
 * choose a page by name. Settings enter through one bag and are read from a second, empty one, so
 * an expected item can only come from the page's own store. Controls are found by object name, so
 * renaming one in a page breaks its rows here.
 */
#include "BagItemText.h"
#include "ChangeControl.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/ui/settings/DBoxSettingsPage.h"
#include "app/ui/settings/HarvexEnginePage.h"
#include "app/ui/settings/MPEG2EncoderPage.h"
#include "app/ui/settings/TevoxFileExtensionsPage.h"
#include "app/ui/settings/TevoxPathsPage.h"
#include "app/ui/settings/TevoxSettingsPage.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// One page alone, reached only through what every page offers the window.
struct PageUnderTest
{
    // Owns the page that the three functions below point to, so they may be called only while this
    // struct holds it. Moving the struct is harmless, because the page itself stays at its
    // address.
    std::unique_ptr<QWidget> page;
    std::function<void(const clsZedParameterBag&)> load;
    std::function<void(clsZedParameterBag&)> store;
    // Stays empty for a page type without a check method. Calling an empty std::function throws,
    // so a checkNamesTheField row may name only pages that have one.
    std::function<std::optional<PageProblem>()> check;
};

// Builds a page and binds its methods to it. The pages need no common base class: a type fits if
// it is a QWidget with load and store, and check is optional.
template <class Page> PageUnderTest pageUnderTest()
{
    auto page = std::make_unique<Page>();
    // Taken before the unique_ptr is moved into the struct, since the local one is null
    // afterwards. The lambdas copy this plain pointer.
    Page* shown = page.get();
    PageUnderTest tested{std::move(page),
                         [shown](const auto& bag) { shown->load(bag); },
                         [shown](auto& bag) { shown->store(bag); },
                         {}};
    // Decided at compile time: for a page without check() the assignment is dropped, where an
    // ordinary if would not compile.
    if constexpr (requires { shown->check(); })
        tested.check = [shown] { return shown->check(); };
    return tested;
}

// Turns the "page" column of the test rows into a page. A name that is not listed, "encoder" among
// them, gives the encoder page, so a new page needs its own branch here.
PageUnderTest makePage(const QString& name)
{
    if (name == u"receiver")
        return pageUnderTest<DBoxSettingsPage>();
    if (name == u"grab folder")
        return pageUnderTest<TevoxPathsPage>();
    if (name == u"extensions")
        return pageUnderTest<TevoxFileExtensionsPage>();
    if (name == u"capture")
        return pageUnderTest<HarvexEnginePage>();
    if (name == u"settings")
        return pageUnderTest<TevoxSettingsPage>();
    return pageUnderTest<MPEG2EncoderPage>();
}

} // namespace

class TestSettingsPages : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_work.isValid()); }

    // Each page alone: loaded from a bag, one control changed, stored into the bag again.
    void storesWhatItShows_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("stored");   // bag text items, "name=text"
        QTest::addColumn<QStringList>("changes");  // "control=value"
        QTest::addColumn<QStringList>("expected"); // "name=kind text"
        // The blank after the loaded address goes as well as those around the typed port. The port
        // is expected as text in the bag, not as a number.
        QTest::newRow("receiver: address and port without blanks")
            << "receiver" << QStringList{"DBoxIPAdress=10.0.0.2 ", "DBoxPort=31338"}
            << QStringList{"txtExtrasOptionenPort= 4000 "}
            << QStringList{"DBoxIPAdress=Text 10.0.0.2", "DBoxPort=Text 4000"};
        QTest::newRow("grab folder: ends in a separator")
            << "grab folder" << QStringList{"TevoxGrabPath=<work>"} << QStringList{}
            << QStringList{"TevoxGrabPath=Text <work>/"};
        // FileExtLOG is not in the loaded bag, yet the page must store it as an empty text instead
        // of leaving it out.
        QTest::newRow("extensions: without blanks")
            << "extensions" << QStringList{"FileExtM2P=m2p", "FileExtM2A=m2a"}
            << QStringList{"txtM2A= mp2 "}
            << QStringList{"FileExtM2P=Text m2p", "FileExtM2A=Text mp2", "FileExtLOG=Text "};
        // Button ids and stored types differ for the first two streams: button 1 stores type 0 and
        // button 0 stores type 1, while 2 and 3 are stored as they are. The rows below rely on
        // this mapping.
        QTest::newRow("capture: PES files, the split size stored while disabled")
            << "capture" << QStringList{"HarvexEngineStreamType=1", "HarvexEngineSplitFile=650"}
            << QStringList{"optStreamingArt_1=1", "txtExrasOptionenSplitGroesse= 99"}
            << QStringList{"HarvexEngineStreamType=Integer 0", "HarvexEngineSplitFile=Integer 99"};
        QTest::newRow("capture: the transport stream kept, with its split size")
            << "capture" << QStringList{"HarvexEngineStreamType=2", "HarvexEngineSplitFile=650"}
            << QStringList{}
            << QStringList{"HarvexEngineStreamType=Integer 2", "HarvexEngineSplitFile=Integer 650"};
        QTest::newRow("capture: the transport stream chosen instead of the program stream")
            << "capture" << QStringList{"HarvexEngineStreamType=1", "HarvexEngineSplitFile=650"}
            << QStringList{"optStreamingArt_2=1"}
            << QStringList{"HarvexEngineStreamType=Integer 2"};
        QTest::newRow("capture: the program stream chosen instead of the transport stream")
            << "capture" << QStringList{"HarvexEngineStreamType=2", "HarvexEngineSplitFile=650"}
            << QStringList{"optStreamingArt_0=1"}
            << QStringList{"HarvexEngineStreamType=Integer 1"};
        QTest::newRow("extensions: the transport stream's")
            << "extensions" << QStringList{"FileExtTS=ts"} << QStringList{"txtTS= mts "}
            << QStringList{"FileExtTS=Text mts"};
        QTest::newRow("capture: Matroska kept, with its split size")
            << "capture" << QStringList{"HarvexEngineStreamType=3", "HarvexEngineSplitFile=650"}
            << QStringList{}
            << QStringList{"HarvexEngineStreamType=Integer 3", "HarvexEngineSplitFile=Integer 650"};
        QTest::newRow("capture: Matroska chosen instead of the transport stream")
            << "capture" << QStringList{"HarvexEngineStreamType=2", "HarvexEngineSplitFile=650"}
            << QStringList{"optStreamingArt_3=1"}
            << QStringList{"HarvexEngineStreamType=Integer 3"};
        QTest::newRow("capture: the elementary streams chosen instead of Matroska")
            << "capture" << QStringList{"HarvexEngineStreamType=3", "HarvexEngineSplitFile=650"}
            << QStringList{"optStreamingArt_1=1"}
            << QStringList{"HarvexEngineStreamType=Integer 0"};
        QTest::newRow("extensions: Matroska's")
            << "extensions" << QStringList{"FileExtMKV=mkv"} << QStringList{"txtMKV= mka "}
            << QStringList{"FileExtMKV=Text mka"};
        // No button belongs to type 7, so none is ticked after loading, and storing falls back to
        // 0 instead of keeping the 7.
        QTest::newRow("capture: a stream type that selects neither is stored as 0")
            << "capture" << QStringList{"HarvexEngineStreamType=7", "HarvexEngineSplitFile=650"}
            << QStringList{}
            << QStringList{"HarvexEngineStreamType=Integer 0", "HarvexEngineSplitFile=Integer 650"};
        // An empty text and a 2 both leave their box unticked and come back as 0. In the command
        // only the outer blanks go; those between its words stay.
        QTest::newRow("settings: switches as 0 and 1, only 1 ticks; command without blanks")
            << "settings" << QStringList{"TevoxGrabEPG=1", "TevoxWriteLog=", "TevoxSyncTime=2"}
            << QStringList{"txtAfterRecordingCommand= mv %f /srv "}
            << QStringList{"TevoxGrabEPG=Integer 1", "TevoxWriteLog=Integer 0",
                           "TevoxSyncTime=Integer 0", "TevoxAfterRecordingCommand=Text mv %f /srv"};
        // StartMPEG2Encoder is absent from the loaded bag and must still be stored, as the number
        // 0.
        QTest::newRow("encoder: DVD2SVCD without blanks, the start switch as 0 or 1")
            << "encoder" << QStringList{"DVD2SVCDFile= /dvd2svcd/DVD2SVCD.exe "} << QStringList{}
            << QStringList{"DVD2SVCDFile=Text /dvd2svcd/DVD2SVCD.exe",
                           "StartMPEG2Encoder=Integer 0"};
    }
    void storesWhatItShows()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, expected);
        // The rows write "<work>" for the temporary folder. It is replaced in both the stored and
        // the expected values, so the two name the same existing folder.
        const auto inWork = [this](QString text) { return text.replace("<work>", m_work.path()); };
        clsZedParameterBag settings;
        // The name ends at the first "=", and everything after it is the value, so a value may
        // itself contain "=".
        for (const QString& item : std::as_const(stored))
            settings.setSItem(item.section('=', 0, 0), inWork(item.section('=', 1)));
        PageUnderTest tested = makePage(page);
        tested.load(settings);
        // Applied after load, which would otherwise overwrite the changed controls.
        for (const QString& assignment : std::as_const(changes))
            changeControl(tested.page.get(), assignment);
        clsZedParameterBag result;
        tested.store(result);
        // The comparison covers the kind as well as the value: "Text 4000" would not match
        // "Integer 4000".
        for (const QString& item : std::as_const(expected))
            QCOMPARE(kindAndText(result.vntItem(item.section('=', 0, 0))),
                     inWork(item.section('=', 1)));
    }

    // The check names the field at fault, and nothing for a value the setting takes.
    void checkNamesTheField_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // The blanks around the number belong to the test: the check has to ignore them, as
        // storing does.
        QTest::newRow("highest port") << "receiver"
                                      << "txtExtrasOptionenPort"
                                      << " 65535 " << false;
        QTest::newRow("port 0") << "receiver"
                                << "txtExtrasOptionenPort"
                                << "0" << true;
        // Zero is allowed for the split size, though the row above refuses it for the port.
        QTest::newRow("split size 0") << "capture"
                                      << "txtExrasOptionenSplitGroesse"
                                      << "0" << false;
        QTest::newRow("split size with a fraction") << "capture"
                                                    << "txtExrasOptionenSplitGroesse"
                                                    << "1.5" << true;
    }
    void checkNamesTheField()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        PageUnderTest tested = makePage(page);
        auto* edit = tested.page->findChild<QLineEdit*>(field);
        // Every other value of the page is one it can store.
        for (QLineEdit* other : tested.page->findChildren<QLineEdit*>())
            other->setText("1");
        // Set after the loop, which has written "1" into this field too. As all other fields hold
        // "1", a refusal can only be due to this one.
        edit->setText(typed);
        const std::optional<PageProblem> problem = tested.check();
        QCOMPARE(problem.has_value(), refused);
        if (!refused)
            return;
        // The problem must point at the very widget, not just name it, so that a caller can put
        // the focus there.
        QCOMPARE(problem->field, edit);
        // The message has to quote the input between German quotation marks, for instance „1.5“.
        QVERIFY2(problem->message.contains(u'„' + typed + u'“'), qPrintable(problem->message));
    }

    // Loading the address announces it and settles it at once, without a typing pause.
    void receiverAddressSettlesOnLoad()
    {
        // Built directly and not through makePage, because the spies need the page's own signals.
        DBoxSettingsPage page;
        QSignalSpy edited(&page, &DBoxSettingsPage::addressEdited);
        QSignalSpy settled(&page, &DBoxSettingsPage::addressSettled);
        clsZedParameterBag settings;
        // The leading blank must be gone from the address that is announced, as the check on the
        // signal's argument shows.
        settings.setSItem("DBoxIPAdress", " 10.0.0.2");
        page.load(settings);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().toString(), "10.0.0.2");
        QCOMPARE(settled.count(), 1);
        // Waits past the typing pause: had load started the pause timer as well, a second
        // addressSettled would arrive by now and the count would be 2.
        QTest::qWait(DBoxSettingsPage::TypingPauseMs + 100);
        QCOMPARE(settled.count(), 1);
    }

private:
    QTemporaryDir m_work;
};

QTEST_MAIN(TestSettingsPages)
#include "TestSettingsPages.moc"
