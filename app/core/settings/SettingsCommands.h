#pragma once

#include <QString>
#include <QStringList>

class Registry;

// Reading and changing the settings without a window, for a service ("Tevox --list-settings",
// "Tevox --set KEY=VALUE").
namespace SettingsCommands {

struct Result
{
    int exitCode = 0;
    QString output; // for standard output
    QString error;  // for standard error
};

// Every setting as "KEY=VALUE", with its label and range as a comment.
Result list(const Registry& registry);
// Checks every assignment as the settings window's OK does; writes only when all are right.
Result set(const QStringList& assignments, Registry& registry);
// Writes one value the program made itself (the web page's password hash), unchecked.
Result store(const QString& name, const QString& value, Registry& registry);
// Each problem a line, then that nothing was written.
Result refused(const QStringList& problems);

} // namespace SettingsCommands
