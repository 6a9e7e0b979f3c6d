#pragma once

#include "TevoxEngine10Export.h"

#include <QDateTime>
#include <QString>

namespace basTevoxEngineFunctions {

// The text between the first "<tag>" and the first "</tag>" (case-sensitive). An element that is
// absent altogether gives an empty text; a closing mark missing or standing before the value
// throws an invalid-argument ComError.
TEVOXENGINE10_EXPORT QString GetXMLValue(const QString& sXMLData, const QString& tag);

// Sets the PC's local date and time to the second; false when the system refuses.
TEVOXENGINE10_EXPORT bool SetSystemDateTime(const QDateTime& value);

} // namespace basTevoxEngineFunctions
