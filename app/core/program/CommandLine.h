#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. --help and --version are answered before anything starts.
struct CommandLine
{
    enum class Action
    {
        Run,
        ShowHelp,
        ShowVersion,
        ListSettings,
        SetSettings,
        SetWebPassword,
        Refuse
    };

    Action action = Action::Run;
    bool headless = false;
    // For SetSettings: the NAME=VALUE texts, in order.
    QStringList assignments;
    // For Refuse: the German complaint for standard error, ending in a line break.
    QString error;

    // arguments without the program name.
    static CommandLine parse(const QStringList& arguments);

    static QString helpText();
    static QString versionText(const QString& version);

    // GNU's code for a usage error.
    static constexpr int UsageErrorExitCode = 2;
};
