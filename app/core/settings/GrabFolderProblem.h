#pragma once

#include <QString>

// Why a grab folder could not take this user's recordings: it cannot be made (a recording's
// start makes the last folder only, in a folder that exists) or it cannot be written. Empty
// when it can, and for an empty setting.
QString grabFolderProblem(const QString& folder);
