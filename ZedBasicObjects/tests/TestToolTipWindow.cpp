/*
 * Runs the tooltip object against real Qt widgets. Each form test shows a form, gives its button a
 * tip, sends the button enter or leave events and then looks up the tooltip window among the
 * form's children by object name. Showing depends on timers, so the checks wait in the event loop.
 * The delay arithmetic is tested directly on ToolTipWindow, without a form.
 */
#include "ZedBasicObjects/QtToolTipWindowApi.h"
#include "ZedBasicObjects/ToolTipWindow.h"
#include "ZedBasicObjects/WindowHandles.h"
#include "ZedBasicObjects/clsZedToolTip.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A client form with one button, given tips through a tooltip object on the Qt windows.
struct Form
{
    // Adding the button to the layout makes it a child of the window.
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&button);
        window.show();
    }

    WindowHandle form() { return windowHandle(&window); }
    WindowHandle control() { return windowHandle(&button); }

    // The event is delivered at once and needs no real pointer, so the position of the mouse on
    // the test machine does not matter.
    void mouseRestsOnButton()
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &enter);
    }
    void mouseLeavesButton()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
    }

    QList<QWidget*> toolTipWindows() const
    {
        return window.findChildren<QWidget*>(QStringLiteral("ZedToolTipWindow"));
    }
    // Null unless there is exactly one tooltip window, so a leftover second window also makes the
    // checks fail.
    QWidget* tip() const
    {
        const QList<QWidget*> windows = toolTipWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }
    // Needs an existing tip: tip() must have been checked before.
    QString label(const char* name) const
    {
        return tip()->findChild<QLabel*>(QLatin1String(name))->text();
    }

    // The window must be declared before the button. Members are destroyed in reverse order, so
    // the button leaves its parent first; the other way round, the window would delete a child
    // that was not made with new.
    QWidget window;
    QPushButton button{QStringLiteral("Aufnahme")};
};

QImage standardImage(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap).pixmap(16, 16).toImage();
}

} // namespace

// Tooltip windows as the user meets them: the tooltip object over the Qt widgets.
class TestToolTipWindow : public QObject
{
    Q_OBJECT

private slots:
    // Has to run before any tooltip object is made, because each one binds the current window
    // layer in its constructor.
    void initTestCase() { QtToolTipWindowApi::becomeDefault(); }
    void tipShowsTextTitleAndIcon();
    void textAsShown_data();
    void textAsShown();
    void noTipShows_data();
    void noTipShows();
    void tipWaitsForTheInitialDelayAndPopsAway();
    void delayTimes_data();
    void delayTimes();
    void failedCreationMakesNoWindow();
    void releaseDestroysTheWindow();
};

void TestToolTipWindow::tipShowsTextTitleAndIcon()
{
    Form form;
    clsZedToolTip toolTip;
    toolTip.Init(form.form(), 0, clsZedToolTip::ttfAlwaysTip);
    // With no delay the tip appears as soon as the event loop runs.
    toolTip.SetDelayTime(clsZedToolTip::ttInitial, 0);
    toolTip.AddToolTip(form.form(), form.control(), 0, QStringLiteral("Aufnahme starten"));
    toolTip.setTitle(QStringLiteral("Tevox"));
    toolTip.setIcon(clsZedToolTip::ttWarningIcon);

    form.mouseRestsOnButton();
    QTRY_VERIFY(form.tip() && form.tip()->isVisible());

    QCOMPARE(form.label("lblText"), QStringLiteral("Aufnahme starten"));
    QCOMPARE(form.label("lblTitle"), QStringLiteral("Tevox"));
    const auto* title = form.tip()->findChild<QLabel*>(QStringLiteral("lblTitle"));
    QVERIFY(title->font().bold());
    const auto* icon = form.tip()->findChild<QLabel*>(QStringLiteral("lblTitleIcon"));
    QVERIFY(icon->isVisibleTo(form.tip()));
    QCOMPARE(icon->pixmap().toImage(), standardImage(QStyle::SP_MessageBoxWarning));

    // A new icon and title reach the tip that is up.
    toolTip.setIcon(clsZedToolTip::ttErrorIcon);
    // The label fetched before the change is read again, so the open tip must be updated in place
    // and not rebuilt.
    QCOMPARE(icon->pixmap().toImage(), standardImage(QStyle::SP_MessageBoxCritical));
    toolTip.setTitle(QString());
    // isVisibleTo asks about the label's own state, whether or not the tip itself is on screen.
    QVERIFY(!title->isVisibleTo(form.tip()));
    QVERIFY(!icon->isVisibleTo(form.tip())); // no title, no icon

    form.mouseLeavesButton();
    // Checked without waiting: leaving the button hides the tip at once.
    QVERIFY(!form.tip()->isVisible());

    // Native windows would lose the form's painting and stacking: the handles never make them.
    QVERIFY(!form.window.testAttribute(Qt::WA_NativeWindow));
    QVERIFY(!form.button.testAttribute(Qt::WA_NativeWindow));
}

void TestToolTipWindow::textAsShown_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("mnemonic dropped") << 0 << "&Datei öffnen"
                                      << "Datei öffnen";
    // A doubled ampersand becomes one, and the single one at the end is dropped.
    QTest::newRow("double ampersand") << 0 << "Bild && Ton&"
                                      << "Bild & Ton";
    QTest::newRow("no prefix keeps it") << int(clsZedToolTip::ttfNoPrefix) << "Bild && &Ton"
                                        << "Bild && &Ton";
    QTest::newRow("markup is text") << 0 << "<b>fett</b>"
                                    << "<b>fett</b>";
}

void TestToolTipWindow::textAsShown()
{
    QFETCH(int, style);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Form form;
    clsZedToolTip toolTip;
    // The always-tip style is added so that the result does not depend on whether the form is the
    // active window.
    toolTip.Init(form.form(), 0, style | clsZedToolTip::ttfAlwaysTip);
    toolTip.SetDelayTime(clsZedToolTip::ttInitial, 0);
    toolTip.AddToolTip(form.form(), form.control(), 0, text);

    form.mouseRestsOnButton();
    QTRY_VERIFY(form.tip() && form.tip()->isVisible());

    const auto* label = form.tip()->findChild<QLabel*>(QStringLiteral("lblText"));
    QCOMPARE(label->text(), shown);
    // Plain text format keeps Qt from interpreting the tags in the markup row.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestToolTipWindow::noTipShows_data()
{
    QTest::addColumn<QString>("situation");

    QTest::newRow("empty text") << "empty text";
    QTest::newRow("tracking tool") << "tracking tool";
    QTest::newRow("tool of a window replaced by a second Init") << "second init";
    QTest::newRow("form not active, no always-tip style") << "inactive";
}

// Sets up one obstacle for each row and leaves the rest as for a tip that would show, so that only
// this obstacle can keep it hidden.
void TestToolTipWindow::noTipShows()
{
    QFETCH(QString, situation);
    Form form;
    clsZedToolTip toolTip;
    const int style = situation == "inactive" ? 0 : int(clsZedToolTip::ttfAlwaysTip);
    toolTip.Init(form.form(), 0, style);
    toolTip.AddToolTip(form.form(), form.control(),
                       situation == "tracking tool" ? int(clsZedToolTip::ttfTrack) : 0,
                       situation == "empty text" ? QString() : QStringLiteral("Tipp"));
    // The second Init destroys the first window together with its tool, and no tool is added to
    // the new one.
    if (situation == "second init")
        toolTip.Init(form.form(), 0, style);
    // Has to follow the last Init, since a new window starts with default delays; with those, the
    // short wait below would pass without proving anything.
    toolTip.SetDelayTime(clsZedToolTip::ttInitial, 0);
    QWidget otherWindow;
    if (situation == "inactive") {
        otherWindow.show();
        otherWindow.activateWindow();
        // The form has to have lost activation before the mouse arrives.
        QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
    }

    form.mouseRestsOnButton();
    // Gives a tip with no delay ample time to appear wrongly.
    QTest::qWait(50);

    // The window exists but stays hidden; after a second Init the count also shows that the first
    // window is gone.
    QCOMPARE(form.toolTipWindows().size(), 1);
    QVERIFY(!form.tip()->isVisible());
}

void TestToolTipWindow::tipWaitsForTheInitialDelayAndPopsAway()
{
    Form form;
    clsZedToolTip toolTip;
    toolTip.Init(form.form(), 0, clsZedToolTip::ttfAlwaysTip);
    toolTip.SetDelayTime(clsZedToolTip::ttInitial, 300);
    toolTip.SetDelayTime(clsZedToolTip::ttAutoPop, 300);
    toolTip.AddToolTip(form.form(), form.control(), 0, QStringLiteral("Tipp"));

    form.mouseRestsOnButton();
    QCoreApplication::processEvents();
    // Events have been processed, but far less than the 300 milliseconds should have passed.
    QVERIFY(!form.tip()->isVisible());
    QTRY_VERIFY(form.tip()->isVisible());
    // The mouse has not left the button, so only the auto-pop time can hide the tip.
    QTRY_VERIFY(!form.tip()->isVisible());
}

void TestToolTipWindow::delayTimes_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("time");
    QTest::addColumn<QList<int>>("initialAutoPopReshow"); // -1: the default

    QTest::newRow("initial") << 3 << 250 << QList<int>{250, -1, -1};
    QTest::newRow("auto pop") << 2 << 8000 << QList<int>{-1, 8000, -1};
    QTest::newRow("reshow") << 1 << 20 << QList<int>{-1, -1, 20};
    // 0x10064 is 65536 + 100; only the low 16 bits count, which leaves 100.
    QTest::newRow("low word only") << 3 << 0x10064 << QList<int>{100, -1, -1};
    // One number sets all three: 400 for the initial delay, ten times that for auto-pop and a
    // fifth for reshow.
    QTest::newRow("automatic sets all three") << 0 << 400 << QList<int>{400, 4000, 80};
    QTest::newRow("unknown delay") << 7 << 400 << QList<int>{-1, -1, -1};
}

void TestToolTipWindow::delayTimes()
{
    QFETCH(int, which);
    QFETCH(int, time);
    QFETCH(QList<int>, initialAutoPopReshow);
    const int doubleClick = QApplication::doubleClickInterval();
    // The defaults follow the system's double-click time in the same ratios: 400 would give 400,
    // 4000 and 80.
    const QList<int> defaults{doubleClick, doubleClick * 10, doubleClick / 5};
    // Must keep the order of the expected column, because the loops use one index for both.
    const QList<ToolTipApi::Delay> delays{ToolTipApi::Initial, ToolTipApi::AutoPop,
                                          ToolTipApi::Reshow};
    ToolTipWindow window(nullptr, 0, true);

    window.setDelayTime(which, time);
    for (int i = 0; i < 3; ++i) {
        const int expected = initialAutoPopReshow[i] < 0 ? defaults[i] : initialAutoPopReshow[i];
        QCOMPARE(window.delayTime(delays[i]), expected);
    }

    // A negative time brings the default back.
    window.setDelayTime(which, -1);
    // All three must be back at their defaults, including those this row never changed.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(window.delayTime(delays[i]), defaults[i]);
}

void TestToolTipWindow::failedCreationMakesNoWindow()
{
    Form form;
    clsZedToolTip toolTip;
    auto* gone = new QWidget;
    // Taken while the widget lives; after the delete it is a nonzero handle that belongs to no
    // widget.
    const WindowHandle noWindow = windowHandle(gone);
    delete gone;

    QVERIFY(toolTip.Init(noWindow, 0, clsZedToolTip::ttfAlwaysTip));
    toolTip.setTitle(QStringLiteral("Titel"));
    toolTip.AddToolTip(form.form(), form.control(), 0, QStringLiteral("Tipp"));

    // The title set above was ignored because there is no window to carry it.
    QVERIFY(toolTip.Title().isEmpty());
    // Searches the whole application, since a window made by mistake would have no form to be
    // found under.
    for (const QWidget* widget : QApplication::allWidgets())
        QVERIFY(widget->objectName() != QStringLiteral("ZedToolTipWindow"));
}

void TestToolTipWindow::releaseDestroysTheWindow()
{
    Form form;
    auto toolTip = std::make_unique<clsZedToolTip>();
    toolTip->Init(form.form(), 0, 0);
    QCOMPARE(form.toolTipWindows().size(), 1);

    toolTip.reset();

    // No events are processed in between, so the window must be deleted directly and not at some
    // later time.
    QVERIFY(form.toolTipWindows().isEmpty());
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestToolTipWindow)
#include "TestToolTipWindow.moc"
