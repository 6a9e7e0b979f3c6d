#pragma once

#include "TevoxEngine10Export.h"

#include <QString>

// A line of the status messages and the log: the local date and time in the PC's short date and
// long time formats, the text, CR LF.
TEVOXENGINE10_EXPORT QString messageLine(const QString& text);
