/*
 * Checks what a clsZedToolTip asks of the window layer by letting a RecordingToolTipApi stand in
 * for it and comparing the log. A recorder serves from its construction to its destruction, so a
 * test only has to declare one before it uses the tooltip. Its window handles start at 1001, and
 * the log lines carry them, which shows the window a call went to. Tests that look at later calls
 * clear the log after Init().
 */
#include "RecordingToolTipApi.h"
#include "ZedBasicObjects/CreateObject.h"
#include "ZedBasicObjects/clsZedToolTip.h"

#include <QTest>

#include <memory>

// The tooltip object against a layer that records what it is asked.
class TestZedToolTip : public QObject
{
    Q_OBJECT

private slots:
    void initMakesATopmostToolTipWindow();
    void toolRecord_data();
    void toolRecord();
    void titleAndIconTravelTogether();
    void nothingHappensBeforeInit();
    void failedCreationLeavesEveryOperationWithoutEffect();
    void secondInitStartsAfresh();
    void delayTimesGoOutUnchanged();
    void releaseDestroysOnlyAWindowItMade_data();
    void releaseDestroysOnlyAWindowItMade();
    void createdByItsProgrammaticName();
    void programLayerServesWhereNoneIsInstalled();
};

void TestZedToolTip::initMakesATopmostToolTipWindow()
{
    // Declared before the tooltip and so destroyed after it: the tooltip's destructor still finds
    // the layer to destroy its window.
    RecordingToolTipApi api;
    clsZedToolTip toolTip;

    QVERIFY(toolTip.Init(4711, 77, clsZedToolTip::ttfAlwaysTip | clsZedToolTip::ttfBalloon));

    // The order counts as well: the control classes are set up before the window is created, and
    // the window is positioned once its handle is known.
    QCOMPARE(api.log, QStringList({"initCommonControlsEx 8 0xff", "createWindowEx -> 1001",
                                   "setWindowPos 1001 -1 0 0 0 0 19"}));
    const WindowCreation& creation = api.creations.at(0);
    QCOMPARE(creation.exStyle, 8u);
    QCOMPARE(creation.className, QStringLiteral("tooltips_class32"));
    QVERIFY(creation.windowName.isEmpty());
    QCOMPARE(creation.style, 0x80000041u);
    // The constant does not fit a signed int, so it is cast to the negative value that the int
    // fields hold.
    for (int value : {creation.x, creation.y, creation.width, creation.height})
        QCOMPARE(value, static_cast<int>(0x80000000));
    QCOMPARE(creation.owner, WindowHandle(4711));
    QCOMPARE(creation.menu, 0);
    QCOMPARE(creation.instance, 77);
}

// In the expected flags 0x01 is always set, and 0x10 is set unless ttfTrack is given. The caller's
// bits are added: center tip with right to left is 0x11 + 0x02 + 0x04 = 0x17, track with center
// tip 0x01 + 0x20 + 0x02 = 0x23.
void TestZedToolTip::toolRecord_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("sentFlags");

    QTest::newRow("no flags") << 0 << "Aufnahme" << 0x11u;
    // A single enumerator needs the cast because the column holds int; enumerators joined by | are
    // int already.
    QTest::newRow("track: no subclassing") << int(clsZedToolTip::ttfTrack) << "Aufnahme" << 0x21u;
    QTest::newRow("center tip") << int(clsZedToolTip::ttfCenterTip) << "Aufnahme" << 0x13u;
    QTest::newRow("center tip, right to left")
        << (clsZedToolTip::ttfCenterTip | clsZedToolTip::ttfRtlReading) << "x" << 0x17u;
    QTest::newRow("track absolute")
        << (clsZedToolTip::ttfTrack | clsZedToolTip::ttfAbsolute) << "x" << 0xA1u;
    QTest::newRow("transparent") << int(clsZedToolTip::ttfTransparent) << "x" << 0x111u;
    QTest::newRow("track, center tip")
        << (clsZedToolTip::ttfTrack | clsZedToolTip::ttfCenterTip) << "x" << 0x23u;
    QTest::newRow("unlisted bits go through") << 0x1000 << "x" << 0x1011u;
    QTest::newRow("empty text") << 0 << "" << 0x11u;
}

void TestZedToolTip::toolRecord()
{
    QFETCH(int, flags);
    QFETCH(QString, text);
    QFETCH(uint, sentFlags);
    RecordingToolTipApi api;
    clsZedToolTip toolTip;
    toolTip.Init(4711, 77, 0);

    toolTip.AddToolTip(4711, 4712, flags, text);

    QCOMPARE(api.log.last(), QStringLiteral("addTool 1001"));
    const ToolInfo& tool = api.tools.at(0);
    QCOMPARE(tool.cbSize, 40u);
    QCOMPARE(tool.uFlags, sentFlags);
    QCOMPARE(tool.hwnd, WindowHandle(4711));
    QCOMPARE(tool.uId, WindowHandle(4712));
    // With parentheses QList<int>(4, 0) is four zeros, not the list 4, 0.
    QCOMPARE(QList<int>({tool.left, tool.top, tool.right, tool.bottom}), QList<int>(4, 0));
    // The instance is the one given to Init(); AddToolTip() takes none.
    QCOMPARE(tool.hinst, 77);
    if (text.isEmpty())
        QVERIFY(!tool.lpszText.has_value()); // the null pointer, not an empty text
    else
        QCOMPARE(tool.lpszText.value(), text);
}

// The layer has one call for both, so each setter sends its new value with the other's current
// one. A new icon must not lose the title, nor a new title the icon.
void TestZedToolTip::titleAndIconTravelTogether()
{
    RecordingToolTipApi api;
    clsZedToolTip toolTip;
    toolTip.Init(4711, 0, 0);
    api.log.clear();

    toolTip.setTitle(QStringLiteral("Tevox"));
    toolTip.setIcon(clsZedToolTip::ttWarningIcon);
    toolTip.setTitle(QStringLiteral("Aufnahme"));
    toolTip.setIcon(clsZedToolTip::ttNoIcon);

    QCOMPARE(api.log, QStringList({"setTitle 1001 0 Tevox", "setTitle 1001 2 Tevox",
                                   "setTitle 1001 2 Aufnahme", "setTitle 1001 0 Aufnahme"}));
    QCOMPARE(toolTip.Title(), QStringLiteral("Aufnahme"));
}

// Before Init() the setters neither call the layer nor remember their value. The error icon set
// here would otherwise show up in the last log line, which expects icon 0.
void TestZedToolTip::nothingHappensBeforeInit()
{
    RecordingToolTipApi api;
    clsZedToolTip toolTip;

    toolTip.setTitle(QStringLiteral("zu früh"));
    toolTip.setIcon(clsZedToolTip::ttErrorIcon);
    toolTip.AddToolTip(4711, 4712, 0, QStringLiteral("Text"));
    toolTip.SetDelayTime(clsZedToolTip::ttInitial, 100);

    QVERIFY(api.log.isEmpty());
    QVERIFY(toolTip.Title().isEmpty());
    toolTip.Init(4711, 0, 0);
    QVERIFY(toolTip.Title().isEmpty());
    toolTip.setTitle(QStringLiteral("jetzt"));
    QCOMPARE(api.log.last(), QStringLiteral("setTitle 1001 0 jetzt")); // the early icon is gone
}

void TestZedToolTip::failedCreationLeavesEveryOperationWithoutEffect()
{
    RecordingToolTipApi api;
    api.failCreation = true;
    {
        clsZedToolTip toolTip;
        // Init() returns true even though no window was made, so its result does not tell a caller
        // whether tooltips will show.
        QVERIFY(toolTip.Init(4711, 0, 0));
        api.log.clear();

        toolTip.setTitle(QStringLiteral("Titel"));
        toolTip.setIcon(clsZedToolTip::ttInfoIcon);
        toolTip.AddToolTip(4711, 4712, 0, QStringLiteral("Text"));
        toolTip.SetDelayTime(clsZedToolTip::ttAutoPop, 100);
        QVERIFY(toolTip.Title().isEmpty());
    }
    // Checked after the block so that the destructor is covered too: without a window there is
    // nothing to destroy.
    QVERIFY(api.log.isEmpty());
}

void TestZedToolTip::secondInitStartsAfresh()
{
    RecordingToolTipApi api;
    clsZedToolTip toolTip;
    toolTip.Init(4711, 1, 0);
    toolTip.AddToolTip(4711, 4712, 0, QStringLiteral("alt"));
    toolTip.setTitle(QStringLiteral("alt"));
    toolTip.setIcon(clsZedToolTip::ttErrorIcon);
    api.log.clear();

    // The old window goes first, then a new one is made with title and icon reset. Tools of the
    // old window are not added again.
    toolTip.Init(4711, 2, 0);
    QVERIFY(toolTip.Title().isEmpty());
    toolTip.setIcon(clsZedToolTip::ttInfoIcon);
    toolTip.AddToolTip(4711, 4713, 0, QStringLiteral("neu"));

    // The setTitle line ends in a blank because the title after it is empty.
    QCOMPARE(api.log, QStringList({"destroyWindow 1001", "initCommonControlsEx 8 0xff",
                                   "createWindowEx -> 1002", "setWindowPos 1002 -1 0 0 0 0 19",
                                   "setTitle 1002 1 ", "addTool 1002"}));
    QCOMPARE(api.tools.last().hinst, 2);
}

void TestZedToolTip::delayTimesGoOutUnchanged()
{
    RecordingToolTipApi api;
    clsZedToolTip toolTip;
    toolTip.Init(4711, 0, 0);
    api.log.clear();

    toolTip.SetDelayTime(clsZedToolTip::ttAutoPop, -1);
    // Needs more than 16 bits: 0x12345 is 74565 and must arrive whole, just as the negative time
    // above it does.
    toolTip.SetDelayTime(clsZedToolTip::ttInitial, 0x12345);
    toolTip.SetDelayTime(clsZedToolTip::ttReshow, 50);

    QCOMPARE(api.log, QStringList({"setDelayTime 1001 2 -1", "setDelayTime 1001 3 74565",
                                   "setDelayTime 1001 1 50"}));
}

void TestZedToolTip::releaseDestroysOnlyAWindowItMade_data()
{
    QTest::addColumn<bool>("init");
    QTest::addColumn<bool>("failCreation");
    QTest::addColumn<QStringList>("released");

    QTest::newRow("never initialised") << false << false << QStringList();
    QTest::newRow("window made") << true << false << QStringList{"destroyWindow 1001"};
    QTest::newRow("creation failed") << true << true << QStringList();
}

void TestZedToolTip::releaseDestroysOnlyAWindowItMade()
{
    QFETCH(bool, init);
    QFETCH(bool, failCreation);
    QFETCH(QStringList, released);
    RecordingToolTipApi api;
    api.failCreation = failCreation;
    // Held by pointer so that the test can destroy the tooltip at a chosen moment, after the log
    // has been cleared of the calls from Init().
    auto toolTip = std::make_unique<clsZedToolTip>();
    if (init)
        toolTip->Init(4711, 0, 0);
    api.log.clear();

    toolTip.reset();

    QCOMPARE(api.log, released);
}

void TestZedToolTip::createdByItsProgrammaticName()
{
    const ObjectRef object = CreateObject(QStringLiteral("zedbobj10.clsZedToolTip"));
    // The cast gives null both when nothing was created and when the object is of another class.
    QVERIFY(std::dynamic_pointer_cast<clsZedToolTip>(object));
}

void TestZedToolTip::programLayerServesWhereNoneIsInstalled()
{
    const auto windowsMade = [](const RecordingToolTipApi& layer) {
        return layer.log.filter(QStringLiteral("createWindowEx")).size();
    };
    // The tooltip lives only inside the call, so each call makes a window and releases it while
    // the same layer is serving.
    const auto tipOnAForm = [] {
        clsZedToolTip toolTip;
        toolTip.Init(4711, 0, 0);
    };
    RecordingToolTipApi program;
    // The recorder installed itself when it was constructed. Taking it out again leaves it to
    // serve as the default only, which is the case under test.
    ToolTipWindowApi::install(nullptr);
    ToolTipWindowApi::setDefault(&program);

    tipOnAForm();
    QCOMPARE(windowsMade(program), 1);
    {
        // Takes precedence over the default while the block lasts; its destruction takes it out
        // again.
        RecordingToolTipApi installed;
        tipOnAForm();
        QCOMPARE(windowsMade(installed), 1);
    }
    tipOnAForm(); // the installed layer is gone: the program's serves again
    QCOMPARE(windowsMade(program), 2);

    // Without a layer of its own the program has no windows: nobody is asked.
    ToolTipWindowApi::setDefault(nullptr);
    tipOnAForm();
    QCOMPARE(windowsMade(program), 2);
}

QTEST_MAIN(TestZedToolTip)
#include "TestZedToolTip.moc"
