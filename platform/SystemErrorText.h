#pragma once

#include "TevoxPlatformExport.h"

#include <QString>

// Users read German: a system error number as a short German text, the technical name in
// brackets ("Datenträger voll (ENOSPC)").
TEVOXPLATFORM_EXPORT QString systemErrorText(int errorNumber);
