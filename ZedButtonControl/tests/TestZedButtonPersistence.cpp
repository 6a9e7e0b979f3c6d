/*
 * Checks how the button's properties are saved to a PropertyBag, restored from it and announced
 * through propertyChanged. Two helpers address properties by name, setByName for writing and
 * valueByName for reading, so one table of changed values can drive both the round trip and the
 * notification test. A round trip sets a value on one button, writes it to a bag, reads the bag
 * into a second button and compares. Properties at their default are not written, which is why the
 * values used have to differ from the defaults.
 */
#include "ZedButtonControl/PropertyBag.h"
#include "ZedButtonFixture.h"

#include <QSignalSpy>

using namespace Fixture;

namespace {

// The order matters: writesInOrderOfTheTable compares the written names with this list one by one.
const QStringList allProperties{"Font",          "Image",     "ImageMouseOver",
                                "ImageDisabled", "BackColor", "ForeColor",
                                "Enabled",       "MultiLine", "Caption"};

// Differs from the font a new button gets from its form, so setting it counts as a change.
QFont bigFont()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(12);
    font.setBold(true);
    return font;
}

// Sets one property through its public setter; the widget's own ones as any QWidget is set.
void setByName(ZedButton& button, const QString& name, const QVariant& value)
{
    // Calls through QWidget pick QWidget's own setFont and setEnabled, even if the button declared
    // members of the same names. The notification expected for these two has to work on that path
    // too.
    QWidget& widget = button;
    if (name == u"Font")
        widget.setFont(value.value<QFont>());
    else if (name == u"Image")
        button.setImage(value.value<QPixmap>());
    else if (name == u"ImageMouseOver")
        button.setImageMouseOver(value.value<QPixmap>());
    else if (name == u"ImageDisabled")
        button.setImageDisabled(value.value<QPixmap>());
    else if (name == u"BackColor")
        button.setBackColor(value.value<QColor>());
    else if (name == u"ForeColor")
        button.setForeColor(value.value<QColor>());
    else if (name == u"Enabled")
        widget.setEnabled(value.toBool());
    else if (name == u"MultiLine")
        button.setMultiLine(value.toBool());
    else if (name == u"Caption")
        button.setCaption(value.toString());
    else
        QFAIL(qPrintable(QStringLiteral("unknown property ") + name));
}

// Pictures compare by their pixels.
QVariant valueByName(const ZedButton& button, const QString& name)
{
    // QPixmap offers no comparison by content, but QImage does.
    const auto pixels = [](const QPixmap& picture) { return QVariant(picture.toImage()); };
    if (name == u"Font")
        return button.font();
    if (name == u"Image")
        return pixels(button.image());
    if (name == u"ImageMouseOver")
        return pixels(button.imageMouseOver());
    if (name == u"ImageDisabled")
        return pixels(button.imageDisabled());
    if (name == u"BackColor")
        return button.backColor();
    if (name == u"ForeColor")
        return button.foreColor();
    if (name == u"Enabled")
        return button.enabled();
    if (name == u"MultiLine")
        return button.multiLine();
    // Caption is the one name left after the checks above.
    return button.caption();
}

// Brings an expected value into the form valueByName returns: pictures become images, everything
// else stays as it is.
QVariant comparable(const QString& name, const QVariant& value)
{
    return name.startsWith(u"Image") ? QVariant(value.value<QPixmap>().toImage()) : value;
}

// Shared by two tests with different needs. For roundTrip each value must differ from a new
// button's default, or nothing would be written; for the setter test it must differ from what the
// prepared ButtonWindow button already has, or there would be no change to announce.
void addChangedValues()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("Font") << "Font" << QVariant(bigFont());
    // Pictures other than those of ButtonWindow.
    QTest::newRow("Image") << "Image" << QVariant(solidPicture(Qt::red));
    QTest::newRow("ImageMouseOver") << "ImageMouseOver" << QVariant(solidPicture(Qt::magenta));
    QTest::newRow("ImageDisabled") << "ImageDisabled" << QVariant(solidPicture(Qt::cyan));
    QTest::newRow("BackColor") << "BackColor" << QVariant(QColor(Qt::yellow));
    QTest::newRow("ForeColor") << "ForeColor" << QVariant(QColor(Qt::blue));
    // Only false is a change here, as a new button is enabled.
    QTest::newRow("Enabled false") << "Enabled" << QVariant(false);
    QTest::newRow("MultiLine true") << "MultiLine" << QVariant(true);
    // An empty caption is a value of its own: the default is not empty, so it has to be saved and
    // must not come back as the default.
    QTest::newRow("empty Caption") << "Caption" << QVariant(QString(""));
    QTest::newRow("Caption") << "Caption" << QVariant(QStringLiteral("&Neuer Ordner"));
}

} // namespace

class TestZedButtonPersistence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }

    void bagSkipsDefaultsAndKeepsOrder();
    void newInstanceWritesNothing();
    void writesInOrderOfTheTable();
    void roundTrip_data() { addChangedValues(); }
    void roundTrip();
    void missingValuesReadAsDefaults();
    void readingIsNoChange();
    void setterStoresThenNotifiesThenRepaints_data() { addChangedValues(); }
    void setterStoresThenNotifiesThenRepaints();
    void designerFormsSetPropertiesByName();
    void parentChangesAreNoPropertyChange();
};

void TestZedButtonPersistence::bagSkipsDefaultsAndKeepsOrder()
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("B"), 2, 0);
    // Equal to its default, so nothing is stored and A takes no place in the order yet.
    bag.writeProperty(QStringLiteral("A"), 1, 1);
    // Written without a default, and kept.
    bag.writeProperty(QStringLiteral("C"), QStringLiteral("x"));
    // Now A differs from its default and is added at the end, giving B, C, A.
    bag.writeProperty(QStringLiteral("A"), 5, 1);
    QCOMPARE(bag.entries().size(), 3);
    QCOMPARE(bag.entries()[0].name, QStringLiteral("B"));
    QCOMPARE(bag.entries()[2].name, QStringLiteral("A"));

    // The lower-case name reaches the entry stored as "B": names are matched without regard to
    // case.
    bag.writeProperty(QStringLiteral("b"), 0, 0); // back at its default: no longer saved
    QCOMPARE(bag.entries().size(), 2);
    // With the entry gone, the default passed by the reader is returned, whatever default was used
    // in writing.
    QCOMPARE(bag.readProperty(QStringLiteral("B"), 7), QVariant(7));
    QCOMPARE(bag.readProperty(QStringLiteral("a"), 1), QVariant(5));
}

void TestZedButtonPersistence::newInstanceWritesNothing()
{
    QWidget form;
    // Declared after its parent so that it is destroyed first. The other way round, the form would
    // delete a child that lives on the stack.
    ZedButton button(&form);
    PropertyBag bag;
    button.writeProperties(bag);
    // value(0) yields a blank entry when the list is empty, where an index would be out of range.
    QVERIFY2(bag.entries().isEmpty(), qPrintable(bag.entries().value(0).name));
}

void TestZedButtonPersistence::writesInOrderOfTheTable()
{
    QWidget form;
    ZedButton button(&form);
    // Set in another order than the one they are written in.
    setByName(button, QStringLiteral("Caption"), QString());
    setByName(button, QStringLiteral("MultiLine"), true);
    setByName(button, QStringLiteral("Enabled"), false);
    setByName(button, QStringLiteral("ForeColor"), QColor(Qt::blue));
    setByName(button, QStringLiteral("BackColor"), QColor(Qt::yellow));
    setByName(button, QStringLiteral("ImageDisabled"), solidPicture(disabledColor));
    setByName(button, QStringLiteral("ImageMouseOver"), solidPicture(hoverColor));
    setByName(button, QStringLiteral("Image"), solidPicture(imageColor));
    setByName(button, QStringLiteral("Font"), bigFont());

    // All nine properties now differ from their defaults, so none is left out and the whole order
    // can be compared.
    PropertyBag bag;
    button.writeProperties(bag);
    QStringList written;
    for (const PropertyBag::Entry& entry : bag.entries())
        written << entry.name;
    QCOMPARE(written, allProperties);
}

void TestZedButtonPersistence::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    QWidget form;
    ZedButton saved(&form);
    setByName(saved, name, value);
    PropertyBag bag;
    saved.writeProperties(bag);
    // Changing one property must not cause a second one to be written.
    QCOMPARE(bag.entries().size(), 1);

    // Uses the same form, so both buttons start from the same inherited font.
    ZedButton loaded(&form);
    loaded.readProperties(bag);
    QCOMPARE(valueByName(loaded, name), comparable(name, value));
}

void TestZedButtonPersistence::missingValuesReadAsDefaults()
{
    QWidget form;
    // Set before the button exists and different from the application font, so the last check can
    // tell the form's font from a general default.
    form.setFont(bigFont());
    ZedButton button(&form);
    button.setCaption(QStringLiteral("OK"));
    button.setMultiLine(true);
    button.setImage(solidPicture(imageColor));
    button.setBackColor(Qt::yellow);
    button.setEnabled(false);
    button.setFont(QFont(QStringLiteral("DejaVu Sans Mono")));

    // An empty bag must reset what was set above, not leave it alone.
    button.readProperties(PropertyBag());

    QCOMPARE(button.caption(), QStringLiteral("Quenda Button"));
    QVERIFY(!button.multiLine());
    QVERIFY(button.image().isNull());
    QCOMPARE(button.backColor(), face);
    QCOMPARE(button.foreColor(), text);
    QVERIFY(button.enabled());
    QCOMPARE(button.font(), form.font()); // the container's ambient font
}

void TestZedButtonPersistence::readingIsNoChange()
{
    QWidget form;
    ZedButton saved(&form);
    // Gives every property but Enabled a value other than its default, so that reading has real
    // changes to make while the spy listens.
    for (const QString& name : allProperties) {
        if (name == u"Enabled")
            continue; // a disabled button would not show its caption in the default look
        if (name == u"Font")
            setByName(saved, name, bigFont());
        else if (name.startsWith(u"Image"))
            setByName(saved, name, solidPicture(hoverColor));
        else if (name.endsWith(u"Color"))
            setByName(saved, name, QColor(Qt::yellow));
        else
            setByName(saved, name, name == u"MultiLine" ? QVariant(true) : QVariant("X"));
    }
    PropertyBag bag;
    saved.writeProperties(bag);

    ZedButton loaded(&form);
    QSignalSpy changedSpy(&loaded, &ZedButton::propertyChanged);
    loaded.readProperties(bag);
    QCOMPARE(changedSpy.count(), 0);
    // The size is not among the saved properties, and images of different sizes do not compare
    // equal.
    loaded.resize(saved.size());
    QCOMPARE(shotOf(loaded), shotOf(saved));
}

void TestZedButtonPersistence::setterStoresThenNotifiesThenRepaints()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    button->resize(80, 22);
    // The fixture's button has no caption; without text, a new font or fore colour would change no
    // pixel.
    button->setCaption(QStringLiteral("OK"));
    const QImage before = shotOf(*button);
    QVariant seenInNotification;
    // Reads the property while the signal is being delivered. Finding the new value there proves
    // it was stored before the notification. Connected only after the setup, whose own caption
    // change would otherwise fail the name check.
    connect(button, &ZedButton::propertyChanged, this, [&](const QString& changed) {
        QCOMPARE(changed, name);
        seenInNotification = valueByName(*button, changed);
    });
    QSignalSpy changedSpy(button, &ZedButton::propertyChanged);

    setByName(*button, name, value);

    // Exactly one: a setter that announces twice fails as well as a silent one.
    QCOMPARE(changedSpy.count(), 1);
    QCOMPARE(seenInNotification, comparable(name, value));
    // Only these change what the rest look shows.
    const QStringList visible{"Font", "Image", "BackColor", "ForeColor", "Enabled", "Caption"};
    if (visible.contains(name))
        QVERIFY(shotOf(*button) != before);
}

void TestZedButtonPersistence::designerFormsSetPropertiesByName()
{
    QWidget form;
    ZedButton button(&form);
    QSignalSpy changedSpy(&button, &ZedButton::propertyChanged);

    // setProperty returns true only for a declared property. An unknown name would become a
    // dynamic property and return false.
    QVERIFY(button.setProperty("caption", QStringLiteral("Übernehmen")));
    QVERIFY(button.setProperty("multiLine", true));
    QVERIFY(button.setProperty("backColor", QColor(Qt::yellow)));

    QCOMPARE(button.caption(), QStringLiteral("Übernehmen"));
    QVERIFY(button.multiLine());
    QCOMPARE(button.backColor(), QColor(Qt::yellow));
    // One signal for each of the three calls, so setting by name notifies just as a direct setter
    // call does.
    QCOMPARE(changedSpy.count(), 3);
}

void TestZedButtonPersistence::parentChangesAreNoPropertyChange()
{
    QWidget form;
    ZedButton button(&form);
    QSignalSpy changedSpy(&button, &ZedButton::propertyChanged);

    // Qt passes a parent's enabled state and font on to its children, which receive change events
    // for them. The button has to tell such inherited changes from its own and stay silent.
    form.setEnabled(false);
    form.setFont(bigFont());
    form.setEnabled(true);

    QCOMPARE(changedSpy.count(), 0);
    // Disabling and enabling the form again leaves the button's own setting as it was.
    QVERIFY(button.enabled());
}

QTEST_MAIN(TestZedButtonPersistence)
#include "TestZedButtonPersistence.moc"
