#pragma once

#include <QString>

// "Mit der Anmeldung starten": an XDG autostart entry ($XDG_CONFIG_HOME/autostart/tevox.desktop)
// that starts this program with the user's desktop session.
namespace Autostart {

bool isEnabled();
// Writes or removes the entry; empty when done, else why not, in German.
QString setEnabled(bool enabled);

} // namespace Autostart
