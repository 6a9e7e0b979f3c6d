#pragma once

#include <QString>

// What Tevox says while it has no settings yet, and the usual values the settings window shows as
// hints in its empty fields. None of them is ever stored: the user sets every value.
namespace FirstStart {

// The receiver's own default for its streaming server's port.
constexpr int UsualPort = 4000;

// The tooltip's text after "Tevox - ".
QString stateText();
// For the tray program: which settings a recording needs, and where to set them.
QString windowHint();
// For a headless Tevox: a complete command line that sets up a first recording, and where the
// other settings are listed. `program` is the name it was started by.
QString commandLineHint(const QString& program);
// A grab folder below the user's videos folder, ending in "/".
QString usualGrabFolder();

} // namespace FirstStart
