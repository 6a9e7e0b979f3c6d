#pragma once

#include <QString>

#include <cstdint>

class Variant;

// Small text helpers with which the settings window splits the receiver's multi-line
// information texts into fields. Searches compare exactly; "blanks" are spaces only.

// Empty or Null; a date before 1900; a text of blanks; any other value equal to 0. A value that
// cannot be tested counts as blank.
bool bIsBlank(const Variant& value);
// A date, or a text that converts to one, of the year 1900 or later.
bool bIsValidDate(const Variant& value);
// The number of delimiter-separated fields; 0 for a blank value. An empty delimiter becomes ";",
// also in the caller's variable.
std::int16_t nTokenCount(const Variant& value, QString& delimiter);
// Field number index (from 1) of the value, trimmed; beyond the last field the empty text. An
// index of 0 or less gives the rest of the text from field |index| on (0: the whole text). An
// empty delimiter becomes ";", also in the caller's variable, unless the value is Null.
QString sToken(const Variant& value, std::int16_t index, QString& delimiter);
