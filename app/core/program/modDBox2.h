#pragma once

#include <QString>

// Waits until the date difference in the unit ("s": seconds) exceeds the interval, letting
// pending window events run meanwhile. Counts unit boundaries crossed, so a wait of 1 s ends
// between one and two seconds after the call. False on failure (an unknown unit).
bool bWait(short interval, const QString& unit);
