#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Changes a page's control as a user would, by "name=value": a field takes the text, a list the
// position after "#" or else the text, an option or check box is set when the value is 1 and
// cleared when it is 0.
inline void changeControl(QWidget* page, const QString& assignment)
{
    const QString name = assignment.section('=', 0, 0);
    const QString value = assignment.section('=', 1);
    QWidget* control = page->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    if (auto* field = qobject_cast<QLineEdit*>(control))
        field->setText(value);
    else if (auto* list = qobject_cast<QComboBox*>(control))
        value.startsWith('#') ? list->setCurrentIndex(value.mid(1).toInt())
                              : list->setEditText(value);
    else
        qobject_cast<QAbstractButton*>(control)->setChecked(value == u"1");
}
