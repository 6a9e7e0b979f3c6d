#pragma once

#include "app/core/settings/SettingsCommands.h"

#include <QString>

#include <functional>
#include <optional>

class Registry;

// "Tevox --set-web-password": asks twice for the web page's password, hidden, and stores its
// salted hash. The password itself is never stored, printed or logged.
namespace WebPasswordCommand {

// One hidden line after a prompt; none when there is no terminal or the input ended.
using AskHidden = std::function<std::optional<QString>(const QString& prompt)>;

SettingsCommands::Result run(Registry& registry, const AskHidden& ask);

} // namespace WebPasswordCommand
