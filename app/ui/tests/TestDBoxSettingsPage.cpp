/*
 * Fills a receiver settings page from a bag of answers and compares the resulting information
 * tree, flattened to one line per node, with the expected lines. A data row gives the answers in
 * the order of their table positions and the tree they must produce. The page stands alone here,
 * without a window, server or registry.
 */
#include "TevoxEngine/TevoxEngineTypes.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/ui/settings/DBoxSettingsPage.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// One line per node, indented by depth: "key text", "+" after an expanded node's text.
QStringList shape(const QTreeWidget* tree)
{
    QStringList lines;
    // The iterator wants a non-const tree, but nothing is changed through it. It visits a parent
    // before its children, so the lines read from top to bottom.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        // A node two levels down gets four spaces: key InfoText1 with text Neutrino gives "
        // InfoText1 Neutrino".
        lines << QString(depth * 2, ' ') + (*it)->data(0, Qt::UserRole).toString() + ' ' +
                     (*it)->text(0) + ((*it)->isExpanded() ? "+" : "");
    }
    return lines;
}

} // namespace

class TestDBoxSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void infoTreeFollowsTheAnswers_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("two lines with a final line feed, one without any")
            << QStringList{"Neutrino\n  dBox2 \n", "1.6", "", "2"}
            << QStringList{
                   "ROOT dBox Information+", "  Info Info+",         "    InfoText1 Neutrino",
                   "    InfoText2 dBox2",    "    InfoText3 ",       "  Version Version+",
                   "    VersionText1 1.6",   "  Settings Settings+", "  httpdVersion httpdVersion+",
                   "    httpdVersionText1 2"};
        // A first answer of spaces alone must leave the tree empty, although the other three
        // answers hold text.
        QTest::newRow("blank first answer")
            << QStringList{"   ", "1.6", "Boxtype Nokia", "2"} << QStringList{};
        QTest::newRow("no first answer") << QStringList{} << QStringList{};
    }
    void infoTreeFollowsTheAnswers()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, tree);
        clsZedParameterBag dBoxInfo;
        // Table positions count from 1, so answers[0] goes in under tableKey(1). An empty list
        // leaves the bag empty.
        for (int member = 0; member < answers.size(); ++member)
            dBoxInfo.setSItem(TevoxEngine10::tableKey(member + 1), answers[member]);
        DBoxSettingsPage page;
        auto* view = page.findChild<QTreeWidget*>("tvDBoxInfo");
        // Rebuilt, not added to.
        page.FillDBoxInfo(dBoxInfo);
        page.FillDBoxInfo(dBoxInfo);
        QCOMPARE(shape(view), tree);
    }
};

QTEST_MAIN(TestDBoxSettingsPage)
#include "TestDBoxSettingsPage.moc"
