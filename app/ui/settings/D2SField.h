#pragma once

#include "app/core/encoder/D2SSettingsTable.h"

#include <span>

class D2SSettingsFiles;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// A control of an encoder page and the [Settings] key of the settings copy that keeps its value,
// in the form of the key's kind. A stored value that does not fit the control shows the key's
// read default.
class D2SField
{
public:
    D2SField(const D2SSettingsTable::Row& row, QCheckBox* box);
    D2SField(const D2SSettingsTable::Row& row, QRadioButton* option);
    // By position or by text, as the row's kind says.
    D2SField(const D2SSettingsTable::Row& row, QComboBox* list);
    D2SField(const D2SSettingsTable::Row& row, QLineEdit* text);

    // Setting the control runs its handling, as a user's change does.
    void load(const D2SSettingsFiles& files) const;
    void store(D2SSettingsFiles& files) const;

private:
    const D2SSettingsTable::Row* m_row;
    QWidget* m_control;
};

void loadFields(std::span<const D2SField> fields, const D2SSettingsFiles& files);
void storeFields(std::span<const D2SField> fields, D2SSettingsFiles& files);

// Selects the stored position; one that is no position of the list selects the fallback's.
void showListIndex(QComboBox* list, const QString& stored, const QString& fallback);
// The selected position, "-1" when the text shown was typed rather than chosen.
QString listIndexText(const QComboBox* list);
