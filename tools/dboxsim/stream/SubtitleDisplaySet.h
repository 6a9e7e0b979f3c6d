#pragma once

#include <QByteArray>

// One DVB subtitle display set of page 1 (display definition, an empty page composition and the
// end of the display set), as the subtitle segments of a PES packet without its data identifier
// and end marker. `version`: the page's version (0 to 15).
QByteArray subtitleDisplaySet(int version, int width, int height);
