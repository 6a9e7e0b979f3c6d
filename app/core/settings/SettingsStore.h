#pragma once

#include "platform/Registry.h"

class clsZedParameterBag;

// The settings of the program, kept as values of the registry key
// HKEY_LOCAL_MACHINE\Software\Tevox\ and held at run time in the settings bag.

// Puts every setting into the bag, missing ones as empty text (or the table's text for it) or 0.
// Texts and 16-bit integers go in as the settings table says; the bag converts on reading.
void LoadSettings(clsZedParameterBag& settings, const Registry& registry = Registry::instance());

// Writes every setting from the bag to the registry; write statuses are not examined.
void SaveSettings(const clsZedParameterBag& settings, Registry& registry = Registry::instance());
