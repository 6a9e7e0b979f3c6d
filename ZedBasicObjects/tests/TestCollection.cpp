/*
 * Checks the keyed collection on its own: lookup by key and by position, order, removal, errors
 * and shared objects. Most tests build a small collection and compare both access paths, because a
 * removal shifts positions while keys must still lead to the right entries. The error cases run
 * from a table of operations applied to the same two entries.
 */
#include "VariantTestSupport.h"
#include "ZedBasicObjects/Collection.h"
#include "ZedBasicObjects/ComError.h"

#include <QtTest>

#include <functional>

using CollectionOperation = std::function<void(Collection&)>;
// Lets the test table carry functions as column values; the macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(CollectionOperation)

namespace {

// Lists the keys in iteration order and in their stored spelling, so one comparison checks both.
QStringList keysOf(const Collection& collection)
{
    QStringList keys;
    for (const auto& entry : collection)
        keys << entry.key;
    return keys;
}

} // namespace

class TestCollection : public QObject
{
    Q_OBJECT

private slots:
    void keysIgnoreCase();
    void keepsOrderAndSpelling();
    void removeClosesTheGap();
    void errors_data();
    void errors();
    void holdsObjectsByReference();
};

void TestCollection::keysIgnoreCase()
{
    Collection collection;
    collection.add("Alpha", 1);
    collection.add("beta", "b");
    QCOMPARE(collection.item("ALPHA"), Variant(1));
    QCOMPARE(collection.item("Beta"), Variant("b"));
    QVERIFY(collection.contains("BETA"));
    QVERIFY(!collection.contains("gamma"));
    // For a missing key find returns a null pointer, whereas item throws.
    QVERIFY(!collection.find("gamma"));
    QCOMPARE(*collection.find("alpha"), Variant(1));
}

void TestCollection::keepsOrderAndSpelling()
{
    Collection collection;
    collection.add("Zulu", 1);
    collection.add("alpha", 2);
    collection.add("Mike", 3);
    QCOMPARE(keysOf(collection), QStringList({"Zulu", "alpha", "Mike"}));
    QCOMPARE(collection.count(), 3);
    // Positions count from 1.
    QCOMPARE(collection.item(1), Variant(1));
    QCOMPARE(collection.item(3), Variant(3));
}

void TestCollection::removeClosesTheGap()
{
    Collection collection;
    collection.add("a", 1);
    collection.add("b", 2);
    collection.add("c", 3);
    collection.add("d", 4);
    collection.remove("B");

    QCOMPARE(keysOf(collection), QStringList({"a", "c", "d"}));
    // With b gone, c moves from position 3 to 2; the lookups by key below must follow that shift.
    QCOMPARE(collection.item(2), Variant(3));
    QCOMPARE(collection.item("c"), Variant(3));
    QCOMPARE(collection.item("d"), Variant(4));
    QVERIFY(!collection.contains("b"));

    // A removed key may be added again; it goes to the end and takes the new spelling.
    collection.add("B", 5);
    QCOMPARE(keysOf(collection), QStringList({"a", "c", "d", "B"}));
    QCOMPARE(collection.item(4), Variant(5));
    collection.remove("a");
    QCOMPARE(collection.item("b"), Variant(5));
    // Removing the first entry moves B from position 4 to 3.
    QCOMPARE(collection.item(3), Variant(5));
}

void TestCollection::errors_data()
{
    QTest::addColumn<CollectionOperation>("operation");
    QTest::addColumn<long>("number");

    QTest::newRow("add duplicate in other case")
        << CollectionOperation([](Collection& c) { c.add("ONE", 9); }) << 457L;
    QTest::newRow("remove missing")
        << CollectionOperation([](Collection& c) { c.remove("three"); }) << 5L;
    QTest::newRow("item missing key")
        << CollectionOperation([](Collection& c) { c.item("three"); }) << 5L;
    QTest::newRow("item position 0") << CollectionOperation([](Collection& c) { c.item(0); }) << 5L;
    // The collection under test holds two entries, so 3 is the first position past the end.
    QTest::newRow("item position after the last")
        << CollectionOperation([](Collection& c) { c.item(3); }) << 5L;
}

void TestCollection::errors()
{
    QFETCH(CollectionOperation, operation);
    QFETCH(long, number);

    Collection collection;
    collection.add("one", 1);
    collection.add("two", 2);
    try {
        operation(collection);
        // Reached only when the operation did not throw.
        QFAIL("no error");
    } catch (const ComError& error) {
        QCOMPARE(error.number(), number);
        QVERIFY(!error.description().isEmpty());
    }
    // A refused operation changes nothing.
    QCOMPARE(keysOf(collection), QStringList({"one", "two"}));
    QCOMPARE(collection.item("one"), Variant(1));
}

void TestCollection::holdsObjectsByReference()
{
    auto inner = std::make_shared<Collection>();
    Collection outer;
    outer.add("inner", ObjectRef(inner));
    // Added after inner was stored, so it is visible through outer only if the object is shared.
    inner->add("late", "added later");

    const auto held = std::dynamic_pointer_cast<Collection>(outer.item("inner").toObject());
    QCOMPARE(held, inner);
    QCOMPARE(held->item("late"), Variant("added later"));
}

QTEST_GUILESS_MAIN(TestCollection)
#include "TestCollection.moc"
