/*
 * Checks the parameter bag through its public properties. The table tests use write and read to
 * pick a property at run time, so any kind of write can be paired with any kind of read; Variant
 * carries the input and the expected result. The remaining tests cover what a single read cannot
 * show: key order and spelling, existence, and the sharing of collections, objects and the key
 * list.
 */
#include "VariantTestSupport.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

#include <QtTest>

namespace {

enum class Property
{
    N,
    L,
    C,
    S,
    Vnt,
    O
};

// Converts the table's value to the property's own type first. value() throws if that conversion
// fails, so an unsuitable table row cannot pass unnoticed as a default.
void write(clsZedParameterBag& bag, Property property, const QString& key, const Variant& value)
{
    switch (property) {
    case Property::N:
        return bag.setNItem(key, value.toInteger().value());
    case Property::L:
        return bag.setLItem(key, value.toLong().value());
    case Property::C:
        return bag.setCItem(key, value.toCurrency().value());
    case Property::S:
        return bag.setSItem(key, value.toText().value());
    case Property::Vnt:
        return bag.setVntItem(key, value);
    case Property::O:
        return bag.setOItem(key, value.toObject());
    }
}

// Wraps each result in a Variant of the property's kind, so that one expected column serves all
// properties.
Variant read(const clsZedParameterBag& bag, Property property, const QString& key)
{
    switch (property) {
    case Property::N:
        return bag.nItem(key);
    case Property::L:
        return bag.lItem(key);
    case Property::C:
        return bag.cItem(key);
    case Property::S:
        return bag.sItem(key);
    case Property::Vnt:
        return bag.vntItem(key);
    case Property::O:
        return bag.oItem(key);
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// A plain int literal makes a long Variant, so a 16-bit integer needs this cast.
Variant integer(int value)
{
    return Variant(static_cast<std::int16_t>(value));
}

// Gives each entry as "key=value", with "?" for a value that has no text. In the bag's key list
// both halves are the same, as in "A=A".
QStringList textsOf(const Collection& collection)
{
    QStringList texts;
    for (const auto& entry : collection)
        texts << entry.key + u'=' + entry.value.toText().value_or("?");
    return texts;
}

} // namespace

// Needed for Property to be a column type in the test tables.
Q_DECLARE_METATYPE(Property)

class TestParameterBag : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; rows such as "1,5" depend on the comma as decimal separator.
    void initTestCase() { requireGermanLocale(); }
    void readsConvert_data();
    void readsConvert();
    void missingKeysGiveDefaults_data();
    void missingKeysGiveDefaults();
    void reassigningMovesKeyToEnd();
    void keysIgnoreCaseAndKeepLastSpelling();
    void colItemOfOtherValuesIsNewAndNotStored();
    void emptyAndExist();
    void collectionsAndObjectsByReference();
    void colKeysIsTheBagsOwnList();
};

// Each row writes a value through one property and names what another property must return for it.
void TestParameterBag::readsConvert_data()
{
    QTest::addColumn<Property>("writeAs");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<Property>("readAs");
    QTest::addColumn<Variant>("expected");

    const ObjectRef object = std::make_shared<ComObject>();
    using P = Property;
    QTest::newRow("nItem 1 as text") << P::N << integer(1) << P::S << Variant("1");
    QTest::newRow("nItem -5 as text") << P::N << integer(-5) << P::S << Variant("-5");
    QTest::newRow("nItem 5 as long") << P::N << integer(5) << P::L << Variant(5);
    // 70000 is above the 16-bit maximum of 32767, so the read gives the default 0, not a truncated
    // number.
    QTest::newRow("lItem 70000 as integer") << P::L << Variant(70000) << P::N << integer(0);
    QTest::newRow("lItem -300 as integer") << P::L << Variant(-300) << P::N << integer(-300);
    QTest::newRow("text abc as integer") << P::S << Variant("abc") << P::N << integer(0);
    QTest::newRow("text 70000 as integer") << P::S << Variant("70000") << P::N << integer(0);
    QTest::newRow("text 70000 as long") << P::S << Variant("70000") << P::L << Variant(70000);
    // 31338 still fits into 16 bits, so the text converts.
    QTest::newRow("text 31338 as integer") << P::S << Variant("31338") << P::N << integer(31338);
    // Currency counts ten-thousandths: 1.5 is held as 15000.
    QTest::newRow("German decimal text as currency")
        << P::S << Variant("1,5") << P::C << Variant(Currency{15000});
    QTest::newRow("German decimal text as integer") << P::S << Variant("1,5") << P::N << integer(2);
    QTest::newRow("currency as text") << P::C << Variant(Currency{15000}) << P::S << Variant("1,5");
    // Halves round to the even neighbour: 2.5 becomes 2 here, while 1.5 in the text row above also
    // becomes 2.
    QTest::newRow("currency as integer") << P::C << Variant(Currency{25000}) << P::N << integer(2);
    QTest::newRow("variant keeps integer kind") << P::N << integer(1) << P::Vnt << integer(1);
    QTest::newRow("variant keeps text kind") << P::S << Variant("7") << P::Vnt << Variant("7");
    QTest::newRow("variant long stays long") << P::Vnt << Variant(3) << P::Vnt << Variant(3);
    // True converts to -1, not 1.
    QTest::newRow("variant true as integer") << P::Vnt << Variant(true) << P::N << integer(-1);
    QTest::newRow("variant null as text") << P::Vnt << Variant::null() << P::S << Variant("");
    QTest::newRow("variant null as integer") << P::Vnt << Variant::null() << P::N << integer(0);
    QTest::newRow("variant empty stays empty") << P::Vnt << Variant() << P::Vnt << Variant();
    // Text holds no object, so the read gives a null reference.
    QTest::newRow("text as object") << P::S << Variant("x") << P::O << Variant(ObjectRef());
    QTest::newRow("object as text") << P::O << Variant(object) << P::S << Variant("");
    QTest::newRow("object as long") << P::O << Variant(object) << P::L << Variant(0);
    QTest::newRow("object as variant") << P::O << Variant(object) << P::Vnt << Variant(object);
}

void TestParameterBag::readsConvert()
{
    QFETCH(Property, writeAs);
    QFETCH(Variant, value);
    QFETCH(Property, readAs);
    QFETCH(Variant, expected);

    clsZedParameterBag bag;
    write(bag, writeAs, "Key", value);
    // Written as "Key" and read as "key", so every row also relies on keys ignoring case.
    QCOMPARE(read(bag, readAs, "key"), expected);
}

void TestParameterBag::missingKeysGiveDefaults_data()
{
    QTest::addColumn<Property>("readAs");
    QTest::addColumn<Variant>("expected");

    QTest::newRow("nItem") << Property::N << integer(0);
    QTest::newRow("lItem") << Property::L << Variant(0);
    QTest::newRow("cItem") << Property::C << Variant(Currency{0});
    QTest::newRow("sItem") << Property::S << Variant("");
    QTest::newRow("vntItem is Null") << Property::Vnt << Variant::null();
    QTest::newRow("oItem") << Property::O << Variant(ObjectRef());
}

void TestParameterBag::missingKeysGiveDefaults()
{
    QFETCH(Property, readAs);
    QFETCH(Variant, expected);

    clsZedParameterBag bag;
    // The bag holds another entry, so the lookup has to miss in a bag that is not empty.
    bag.setSItem("Other", "x");
    QCOMPARE(read(bag, readAs, "Missing"), expected);
    // Reading a missing key must not create it.
    QVERIFY(!bag.bExist("Missing"));
}

void TestParameterBag::reassigningMovesKeyToEnd()
{
    clsZedParameterBag bag;
    bag.setSItem("A", "first");
    bag.setSItem("B", "second");
    // The second assignment also changes the kind, from text to integer; sItem then converts the 3
    // back to text.
    bag.setNItem("A", 3);

    QCOMPARE(textsOf(*bag.colKeys()), QStringList({"B=B", "A=A"}));
    QCOMPARE(bag.sItem("A"), "3");
    QCOMPARE(bag.sItem("B"), "second");
}

void TestParameterBag::keysIgnoreCaseAndKeepLastSpelling()
{
    clsZedParameterBag bag;
    bag.setNItem("DBoxPort", 31338);
    bag.setSItem("dboxport", "31339");

    // Both spellings name one entry, so a single key is left, spelled as in the last assignment.
    QCOMPARE(textsOf(*bag.colKeys()), QStringList({"dboxport=dboxport"}));
    QCOMPARE(bag.nItem("DBOXPORT"), std::int16_t(31339));
    // The old integer is gone, kind included: the variant is now text, and nItem above had to
    // convert it.
    QCOMPARE(bag.vntItem("DBoxPort"), Variant("31339"));
}

void TestParameterBag::colItemOfOtherValuesIsNewAndNotStored()
{
    clsZedParameterBag bag;
    const auto first = bag.colItem("Missing");
    // If the bag had kept this collection, the entry would turn up in the second one.
    first->add("k", 1);
    const auto second = bag.colItem("Missing");
    QVERIFY(first != second);
    QCOMPARE(second->count(), 0);
    QVERIFY(!bag.bExist("Missing"));
    QVERIFY(bag.bEmpty());

    bag.setSItem("Text", "abc");
    bag.setOItem("Object", std::make_shared<ComObject>());
    QCOMPARE(bag.colItem("Text")->count(), 0);
    QCOMPARE(bag.colItem("Object")->count(), 0);
    // Asking for a collection leaves the text under that key untouched.
    QCOMPARE(bag.sItem("Text"), "abc");
}

void TestParameterBag::emptyAndExist()
{
    clsZedParameterBag bag;
    QVERIFY(bag.bEmpty());
    QVERIFY(!bag.bExist("Key"));
    // An empty key is looked up like any other and does not count as present in an empty bag.
    QVERIFY(!bag.bExist(""));

    // Zero is also what a missing key reads as, so only bExist and bEmpty can show that this entry
    // is there.
    bag.setNItem("Key", 0);
    QVERIFY(!bag.bEmpty());
    QVERIFY(bag.bExist("KEY"));
    QVERIFY(!bag.bExist("Other"));

    // Assigning Null replaces the value but does not remove the key.
    bag.setVntItem("key", Variant::null());
    QVERIFY(!bag.bEmpty());
    QVERIFY(bag.bExist("Key"));
}

void TestParameterBag::collectionsAndObjectsByReference()
{
    auto collection = std::make_shared<Collection>();
    ObjectRef object = std::make_shared<ComObject>();
    // The weak pointers watch the lifetime without prolonging it.
    const std::weak_ptr<Collection> collectionAlive = collection;
    const std::weak_ptr<ComObject> objectAlive = object;
    {
        clsZedParameterBag bag;
        bag.setColItem("Col", collection);
        bag.setOItem("Obj", object);
        // Added after the collection was handed over; the bag must see it without a new
        // assignment.
        collection->add("late", "visible");

        QCOMPARE(bag.colItem("col"), collection);
        QCOMPARE(bag.colItem("col")->item("late"), Variant("visible"));
        QCOMPARE(bag.oItem("col"), ObjectRef(collection));
        QCOMPARE(bag.oItem("obj"), object);

        // From here on the bag is the only owner, so the objects live exactly as long as it does.
        collection.reset();
        object.reset();
        QVERIFY(!collectionAlive.expired());
        QVERIFY(!objectAlive.expired());
    }
    // The block has ended and the bag with it, which must release both objects.
    QVERIFY(collectionAlive.expired());
    QVERIFY(objectAlive.expired());
}

void TestParameterBag::colKeysIsTheBagsOwnList()
{
    clsZedParameterBag bag;
    // Taken while the bag is still empty: the same list has to show the keys assigned later.
    const auto keys = bag.colKeys();
    bag.setSItem("1", "Verbunden");
    bag.setSItem("2", "Aufnahme");
    QCOMPARE(bag.colKeys(), keys);
    QCOMPARE(textsOf(*keys), QStringList({"1=1", "2=2"}));
}

QTEST_GUILESS_MAIN(TestParameterBag)
#include "TestParameterBag.moc"
