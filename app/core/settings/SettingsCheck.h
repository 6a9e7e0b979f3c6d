#pragma once

#include <QList>
#include <QString>

class Registry;
class clsZedParameterBag;

// A setting with which Tevox would record nothing while it seems to be working.
struct SettingsFault
{
    QString setting; // the registry value; empty when the registry file itself is at fault
    QString message; // one line that names the setting and what is wrong
};

// No settings yet: the settings file is missing or holds none of Tevox's settings. That is a first
// start, not a fault: Tevox says what to set and writes nothing.
bool notSetUp(const Registry& registry);

// The settings file (a folder, unreadable), then the receiver's address, the command port and the
// stream type as the bag holds them. A settings file at fault is the only fault reported: every
// setting would follow from it. None while Tevox is not set up.
QList<SettingsFault> checkSettings(const clsZedParameterBag& settings, const Registry& registry);

// The cause in short, for the tray's tooltip.
QString shortDescription(const SettingsFault& fault);
