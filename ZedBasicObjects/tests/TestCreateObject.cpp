/*
 * Checks creation by class identifier: the spelling of the identifier does not matter, each call
 * gives a separate object, and an unregistered identifier raises an error.
 */
#include "ZedBasicObjects/ComError.h"
#include "ZedBasicObjects/CreateObject.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

#include <QtTest>

class TestCreateObject : public QObject
{
    Q_OBJECT

private slots:
    void createsTheBag_data();
    void createsTheBag();
    void unknownClassIsRefused();
};

void TestCreateObject::createsTheBag_data()
{
    QTest::addColumn<QString>("classId");

    const QString id = clsZedParameterBag::ClassId;
    QTest::newRow("as written") << id;
    QTest::newRow("lower case") << id.toLower();
    // Braces around the identifier are accepted as well.
    QTest::newRow("in braces") << u'{' + id + u'}';
}

void TestCreateObject::createsTheBag()
{
    QFETCH(QString, classId);

    const auto first = std::dynamic_pointer_cast<clsZedParameterBag>(CreateObject(classId));
    const auto second = std::dynamic_pointer_cast<clsZedParameterBag>(CreateObject(classId));
    QVERIFY(first);
    QVERIFY(second);
    QVERIFY(first != second);
    first->setSItem("Key", "only here");
    // A value written to the first bag must not show up in the second, which proves that they
    // share no storage.
    QVERIFY(second->bEmpty());
}

void TestCreateObject::unknownClassIsRefused()
{
    const QString unknown = "00000000-0000-0000-0000-000000000001";
    try {
        CreateObject(unknown);
        QFAIL("no error");
    } catch (const ComError& error) {
        QCOMPARE(error.number(), 429L);
        // The message has to name the identifier that was asked for.
        QVERIFY(error.description().contains(unknown));
    }
}

QTEST_GUILESS_MAIN(TestCreateObject)
#include "TestCreateObject.moc"
