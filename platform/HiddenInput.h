#pragma once

#include "TevoxPlatformExport.h"

#include <QString>

#include <optional>

namespace HiddenInput {

// One line typed on the terminal without showing it (a password), after `prompt` on standard
// error. None when standard input is no terminal or ends: a secret is never read from a pipe,
// where it would stand in a script or a shell's history.
TEVOXPLATFORM_EXPORT std::optional<QString> readLine(const QString& prompt);

} // namespace HiddenInput
