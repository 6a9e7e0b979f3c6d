/*
 * Checks that widgets whose texts come from Qt itself show them in German. The translations are
 * loaded once, before the first test builds a widget, because a widget takes its standard texts
 * when it is created. Each test then builds one kind of widget and reads the texts off its buttons
 * or actions.
 */
#include "app/ui/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// Qt's own dialogs and menus speak German like the rest of Tevox.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadQtTranslations()); }

    void standardButtonsAreGerman_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "&Abbrechen";
        QTest::newRow("Open") << int(QDialogButtonBox::Open) << "&Öffnen";
    }
    void standardButtonsAreGerman()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        const auto standard = QDialogButtonBox::StandardButton(button);
        QDialogButtonBox box{standard};
        // The mnemonic mark is dropped on both sides, so "&Abbrechen" and "Abbrechen" count as
        // equal and only the wording is tested.
        QCOMPARE(box.button(standard)->text().remove('&'), text.remove('&'));
    }

    // A field's context menu: "Rückgängig", "Ausschneiden", ... instead of "Undo", "Cut".
    void aFieldsContextMenuIsGerman()
    {
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        // An action's text can carry a mnemonic mark and, after a tab, its shortcut. Both are cut
        // off, so that contains() below can compare whole words.
        for (const QAction* action : menu->actions())
            texts << action->text().remove('&').section('\t', 0, 0);
        QVERIFY2(texts.contains("Rückgängig") && texts.contains("Ausschneiden") &&
                     texts.contains("Einfügen"),
                 qPrintable(texts.join(", ")));
    }

    void theFileDialogIsGerman()
    {
        QFileDialog dialog;
        // A native dialog is drawn by the platform and has no QPushButton children to search, so
        // Qt's own dialog is forced.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            labels << button->text().remove('&');
        QVERIFY2(labels.contains("Abbrechen"), qPrintable(labels.join(", ")));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "TestQtTranslations.moc"
