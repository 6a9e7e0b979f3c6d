#pragma once

#include <QString>

class QLineEdit;

// The window's one file picker: shows the files matching the filter, given in the Windows form
// "description|pattern;pattern" and matched regardless of letter case, and puts the chosen
// file's full path into the field, which runs the field's own handling. Cancelling changes
// nothing.
void browseInto(QLineEdit* field, const QString& windowsFilter);
