#pragma once

#include <QString>

// Users read German: a system error number as a short German text, the technical name in
// brackets ("Datenträger voll (ENOSPC)").
QString systemErrorText(int errorNumber);
