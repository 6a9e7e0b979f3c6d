/*
 * Translates between the text of a settings key and the state of the control that shows it. The
 * constructor overload fixes the control's type and asserts that the row's kind suits it; load and
 * store rely on that when they switch on the kind and cast the control back. load replaces values
 * the control can't show with the row's read default, and store produces the text form of the same
 * kind.
 */
#include "D2SField.h"

#include "D2SSettingsFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace D2SSettingsTable;

namespace {

void setOption(QAbstractButton* option, bool selected)
{
    QButtonGroup* group = option->group();
    // An exclusive group refuses to clear its selected button.
    const bool exclusive = group && group->exclusive();
    // Lifting the exclusivity for a moment lets a stored false clear the selected button, even if
    // that leaves the group with no selection. It is restored afterwards so that clicks exclude
    // each other again.
    if (exclusive && !selected)
        group->setExclusive(false);
    option->setChecked(selected);
    if (exclusive)
        group->setExclusive(true);
}

void showCheckBox(QAbstractButton* box, const QString& stored, const QString& fallback)
{
    std::optional<int> value = wholeNumber(stored);
    // An empty optional equals neither 0 nor 1, so unreadable text takes the fallback just as "2"
    // does.
    if (value != 0 && value != 1)
        value = wholeNumber(fallback);
    box->setChecked(value == 1);
}

} // namespace

D2SField::D2SField(const Row& row, QCheckBox* box) : m_row(&row), m_control(box)
{
    Q_ASSERT(row.kind == Kind::CheckBox);
}

D2SField::D2SField(const Row& row, QRadioButton* option) : m_row(&row), m_control(option)
{
    Q_ASSERT(row.kind == Kind::Option);
}

D2SField::D2SField(const Row& row, QComboBox* list) : m_row(&row), m_control(list)
{
    // One control type serves two kinds, so load and store have to look at the kind to choose
    // between position and text.
    Q_ASSERT(row.kind == Kind::ListIndex || row.kind == Kind::ComboText);
}

D2SField::D2SField(const Row& row, QLineEdit* text) : m_row(&row), m_control(text)
{
    Q_ASSERT(row.kind == Kind::Text);
}

void D2SField::load(const D2SSettingsFiles& files) const
{
    const QString stored = files.setting(*m_row);
    const QString fallback = QString::fromLatin1(m_row->readDefault);
    switch (m_row->kind) {
    case Kind::CheckBox:
        showCheckBox(static_cast<QAbstractButton*>(m_control), stored, fallback);
        break;
    case Kind::Option:
        // The fallback is evaluated even when the stored text is readable, so the read default of
        // every Option row has to be a valid truth value.
        setOption(static_cast<QAbstractButton*>(m_control),
                  truthValue(stored).value_or(*truthValue(fallback)));
        break;
    case Kind::ListIndex:
        showListIndex(static_cast<QComboBox*>(m_control), stored, fallback);
        break;
    case Kind::ComboText:
        // Changes only the edit line, so a text that is not in the list is shown as well. The list
        // has to be editable for this.
        static_cast<QComboBox*>(m_control)->setEditText(stored);
        break;
    case Kind::Text:
        static_cast<QLineEdit*>(m_control)->setText(stored);
        break;
    }
}

void D2SField::store(D2SSettingsFiles& files) const
{
    switch (m_row->kind) {
    case Kind::CheckBox:
    case Kind::Option:
        files.setSetting(*m_row, flagText(static_cast<QAbstractButton*>(m_control)->isChecked()));
        break;
    case Kind::ListIndex:
        files.setSetting(*m_row, listIndexText(static_cast<QComboBox*>(m_control)));
        break;
    case Kind::ComboText:
        files.setSetting(*m_row, static_cast<QComboBox*>(m_control)->currentText());
        break;
    case Kind::Text:
        files.setSetting(*m_row, static_cast<QLineEdit*>(m_control)->text());
        break;
    }
}

// Fields are set in their given order, so a handler started by one control sees the earlier ones
// already loaded.
void loadFields(std::span<const D2SField> fields, const D2SSettingsFiles& files)
{
    for (const D2SField& field : fields)
        field.load(files);
}

void storeFields(std::span<const D2SField> fields, D2SSettingsFiles& files)
{
    for (const D2SField& field : fields)
        field.store(files);
}

// With three entries the positions 0 to 2 are taken, while "3", "-1" and unreadable text lead to
// the fallback. The fallback itself has to be a number, as it is used without a further check.
void showListIndex(QComboBox* list, const QString& stored, const QString& fallback)
{
    std::optional<int> index = wholeNumber(stored);
    if (!index || *index < 0 || *index >= list->count())
        index = wholeNumber(fallback);
    list->setCurrentIndex(*index);
}

QString listIndexText(const QComboBox* list)
{
    const int index = list->currentIndex();
    // In an editable list the index can stay on the old entry while the user types, so the text is
    // compared too.
    const bool chosen = index >= 0 && list->currentText() == list->itemText(index);
    return QString::number(chosen ? index : -1);
}
