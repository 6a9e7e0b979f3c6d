#pragma once

#include "TevoxEngine/TevoxSettings.h"

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;
class clsZedParameterBag;

// How the settings pages take their values from the settings bag and give them back.
QString bagText(const clsZedParameterBag& settings, Setting setting);
// 0 for a value that is no number.
std::int16_t bagNumber(const clsZedParameterBag& settings, Setting setting);
// A typed text goes in without blanks around it.
void putText(clsZedParameterBag& settings, Setting setting, const QString& typed);
void putNumber(clsZedParameterBag& settings, Setting setting, int value);

// A page's control and the setting it shows.
template <class Control> struct BagField
{
    Setting setting;
    Control* control;
};

// Why a page's values cannot be stored: one German line that names the field, and the field to
// correct.
struct PageProblem
{
    QString message;
    QLineEdit* field;
};

// The field's text is no value the whole-number setting takes.
std::optional<PageProblem> numberProblem(Setting setting, QLineEdit* field);
