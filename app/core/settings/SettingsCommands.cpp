/*
 * Lists, checks and changes settings from the command line, returning an exit code and texts
 * instead of printing them. list(), set() and store() each load all settings from the registry
 * into a bag of their own. Changes are made in that bag and reach the registry only through
 * save(), which writes the whole table and loads it again to compare. Exit code 0 means done, 1
 * that a value did not read back as set, and 2 that assignments were refused before any write.
 */
#include "SettingsCommands.h"

#include "SettingValue.h"
#include "SettingsStore.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "platform/Registry.h"

#include <optional>

namespace SettingsCommands {

namespace {

// Names compare exactly, case included; no result tells set() that the table has no such setting.
std::optional<Setting> settingNamed(const QString& name)
{
    for (const SettingDefinition& row : allSettings())
        if (name == QLatin1String(row.name))
            return row.setting;
    return std::nullopt;
}

QString rangeText(const SettingDefinition& row)
{
    // A minimum above the maximum marks a setting without a range: 1 and 10 give " (1–10)", 1 and
    // 0 give an empty text.
    return row.minimum > row.maximum ? QString()
                                     : QStringLiteral(" (%1–%2)").arg(row.minimum).arg(row.maximum);
}

// The password's hash stays out of every listing: it is as good as the password to a guesser.
QString listedValue(const clsZedParameterBag& settings, const SettingDefinition& row)
{
    const QString value = settings.sItem(QLatin1String(row.name));
    // An empty value stays empty, so the listing still tells whether a password is set.
    return row.setting == Setting::TevoxWebPassword && !value.isEmpty()
               ? QStringLiteral("(gesetzt)")
               : value;
}

QString problemLine(const QString& problem)
{
    return QStringLiteral("Tevox: %1\n").arg(problem);
}

// Writes the settings and reads back `names`: the store does not report a failed write.
Result save(const clsZedParameterBag& settings, const QStringList& names, Registry& registry)
{
    SaveSettings(settings, registry);
    // A fresh bag makes the comparison run against what the registry returns, not against the
    // values just handed to it.
    clsZedParameterBag stored;
    LoadSettings(stored, registry);
    Result result;
    for (const QString& name : names) {
        if (stored.sItem(name) != settings.sItem(name)) {
            result.exitCode = 1;
            result.error = problemLine(
                QStringLiteral("Die Einstellungen konnten nicht in %1 gespeichert werden.")
                    .arg(registry.filePath()));
            return result;
        }
    }
    // A headless user learns here which other settings there are.
    result.output = QStringLiteral("Gespeichert in %1. Ein laufendes Tevox nimmt die Änderung "
                                   "beim nächsten Start.\n"
                                   "Alle Einstellungen mit ihren Werten zeigt „Tevox "
                                   "--list-settings“.\n")
                        .arg(registry.filePath());
    return result;
}

} // namespace

Result list(const Registry& registry)
{
    clsZedParameterBag settings;
    LoadSettings(settings, registry);
    Result result;
    result.output = QStringLiteral("# %1\n").arg(registry.filePath());
    for (const SettingDefinition& row : allSettings()) {
        const QString name = QLatin1String(row.name);
        // One arg() call fills all places in a single pass, so a "%1" inside a value is left as it
        // is.
        result.output +=
            QStringLiteral("%1=%2\t# %3%4\n")
                .arg(name, listedValue(settings, row), settingLabel(row.setting), rangeText(row));
    }
    return result;
}

Result set(const QStringList& assignments, Registry& registry)
{
    clsZedParameterBag settings;
    LoadSettings(settings, registry);
    // Problems are gathered over the whole loop, so one run reports every wrong assignment.
    QStringList problems;
    QStringList names;
    for (const QString& assignment : assignments) {
        const QString name = assignment.section(u'=', 0, 0);
        // Only the first "=" separates: "A=b=c" gives the name "A" and the value "b=c". Blanks
        // around the value are dropped, those around the name are not.
        const QString value = assignment.section(u'=', 1).trimmed();
        const std::optional<Setting> setting = settingNamed(name);
        QString problem;
        if (!assignment.contains(u'='))
            problem = QStringLiteral("„%1“ hat nicht die Form NAME=WERT.").arg(assignment);
        else if (!setting)
            problem = QStringLiteral("Eine Einstellung „%1“ gibt es nicht; „Tevox "
                                     "--list-settings“ zeigt alle.")
                          .arg(name);
        else
            problem = settingValueProblem(*setting, value);
        if (!problem.isEmpty()) {
            problems << problem;
            continue;
        }
        // Changes the local bag only; if another assignment fails, the bag is dropped and the
        // registry stays as it was.
        settings.setSItem(name, value);
        names << name;
    }
    if (!problems.isEmpty())
        return refused(problems);
    return save(settings, names, registry);
}

Result store(const QString& name, const QString& value, Registry& registry)
{
    clsZedParameterBag settings;
    LoadSettings(settings, registry);
    settings.setSItem(name, value);
    return save(settings, {name}, registry);
}

Result refused(const QStringList& problems)
{
    Result result;
    result.exitCode = 2;
    for (const QString& problem : problems)
        result.error += problemLine(problem);
    result.error += QStringLiteral("Nichts wurde geändert.\n");
    return result;
}

} // namespace SettingsCommands
