#pragma once

#include "TevoxEngine/TevoxSettings.h"

#include <QString>

// Whether a text typed for a setting is a value it can take: the settings window's OK and
// "Tevox --set" judge alike. Empty when it is; else one German line that names the setting's
// label and what it takes.
QString settingValueProblem(Setting setting, const QString& typed);
