/*
 * Asks for a password twice through the given function and hands its hash to the settings commands
 * to store. Each input that will not do ends in a refusal before that step.
 */
#include "WebPasswordCommand.h"

#include "TevoxEngine/TevoxSettings.h"
#include "WebPassword.h"

namespace WebPasswordCommand {

SettingsCommands::Result run(Registry& registry, const AskHidden& ask)
{
    const auto refused = [](const QString& problem) {
        return SettingsCommands::refused({problem});
    };
    const std::optional<QString> first = ask(QStringLiteral("Neues Kennwort für die Webseite: "));
    if (!first)
        return refused(QStringLiteral("Das Kennwort wird nur an einem Terminal eingegeben."));
    if (first->isEmpty())
        return refused(QStringLiteral("Ein leeres Kennwort gibt es nicht; „Tevox --set "
                                      "TevoxWebPassword=“ entfernt das Kennwort."));
    // Input that ends at this second prompt gives no value, which differs from the first entry and
    // is refused too.
    if (ask(QStringLiteral("Noch einmal: ")) != first)
        return refused(QStringLiteral("Die beiden Eingaben sind verschieden."));
    return SettingsCommands::store(settingName(Setting::TevoxWebPassword),
                                   WebPassword::hash(*first), registry);
}

} // namespace WebPasswordCommand
