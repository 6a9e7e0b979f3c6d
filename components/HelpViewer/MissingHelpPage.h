#pragma once

#include <QString>

// The page shown instead of the help when its file is not there: it names the path looked for.
QString missingHelpPage(const QString& path);
