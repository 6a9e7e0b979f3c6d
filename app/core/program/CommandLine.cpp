/*
 * Reads the arguments from left to right into a CommandLine value and supplies the German texts
 * for help, version and refusals. The action is both the result and the state of the parse: what
 * it already holds decides which options are still accepted. Help, version and a refusal end the
 * parse at once, while the other options go on to the next argument. Nothing is printed or carried
 * out here.
 */
#include "CommandLine.h"

namespace {

QString refusal(const QString& complaint)
{
    return QStringLiteral("Tevox: %1\n„Tevox --help“ zeigt die möglichen Optionen.\n")
        .arg(complaint);
}

} // namespace

// The list must not contain the program name, because an argument that matches no option is
// refused.
CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    for (auto next = arguments.cbegin(); next != arguments.cend(); ++next) {
        const QString& argument = *next;
        // Help replaces an action chosen earlier, but a fault further left has already ended the
        // parse: "--foo --help" is refused, "--headless --help" shows the help.
        if (argument == "--help" || argument == "-h") {
            line.action = Action::ShowHelp;
            return line;
        }
        if (argument == "--version") {
            line.action = Action::ShowVersion;
            return line;
        }
        // Tested before the password rule below, so it may stand on either side of the other
        // options.
        if (argument == "--headless") {
            line.headless = true;
            continue;
        }
        // Accepted only while the action is still Run. A second one, or one after "--set", falls
        // through to the last refusal and is reported as unknown.
        if (argument == "--list-settings" && line.action == Action::Run) {
            line.action = Action::ListSettings;
            continue;
        }
        if (argument == "--set-web-password" && line.action == Action::Run) {
            line.action = Action::SetWebPassword;
            continue;
        }
        // The password is typed, never an argument: it would stand in the shell's history.
        if (line.action == Action::SetWebPassword) {
            line.action = Action::Refuse;
            line.error =
                refusal(QStringLiteral("„--set-web-password“ nimmt nichts dazu, auch nicht „%1“")
                            .arg(argument));
            return line;
        }
        if (argument == "--set" && line.action != Action::ListSettings) {
            // Without this check a "--set" at the end would read past the list.
            if (std::next(next) == arguments.cend()) {
                line.action = Action::Refuse;
                line.error = refusal(QStringLiteral("„--set“ braucht NAME=WERT"));
                return line;
            }
            line.action = Action::SetSettings;
            // Takes the following argument whatever it looks like: "--set --help" stores "--help"
            // as an assignment. Its form is not checked here. Repeated options add to the list in
            // their order.
            line.assignments << *++next;
            continue;
        }
        line.action = Action::Refuse;
        line.error = argument.startsWith('-')
                         ? refusal(QStringLiteral("unbekannte Option „%1“").arg(argument))
                         : refusal(QStringLiteral("überzähliges Argument „%1“").arg(argument));
        return line;
    }
    return line;
}

// The text contains a literal %1, the shell's job number in the kill example, so it must not be
// passed through arg(), which would replace it.
QString CommandLine::helpText()
{
    return QStringLiteral(
        "Aufruf: Tevox [OPTION]...\n"
        "Nimmt Sendungen vom Receiver (Neutrino, dBox2) auf, sobald er einen\n"
        "Aufnahme-Befehl schickt, und zeigt seinen Zustand im Infobereich der\n"
        "Kontrollleiste.\n"
        "\n"
        "      --headless   ohne Fenster und Tray-Symbol laufen (als Dienst); was Tray\n"
        "                   und Statusfenster zeigen würden, geht auf die Standardausgabe\n"
        "  -h, --help       diese Hilfe anzeigen und beenden\n"
        "      --version    Versionsinformation anzeigen und beenden\n"
        "      --list-settings\n"
        "                   alle Einstellungen als NAME=WERT anzeigen und beenden\n"
        "      --set NAME=WERT\n"
        "                   eine Einstellung prüfen und speichern (mehrmals möglich);\n"
        "                   ein laufendes Tevox nimmt sie beim nächsten Start\n"
        "      --set-web-password\n"
        "                   das Kennwort der Webseite zweimal verdeckt abfragen und als\n"
        "                   Hash speichern (nur an einem Terminal)\n"
        "\n"
        "Die Einstellungen stehen in $TEVOX_REGISTRY, sonst in\n"
        "$XDG_CONFIG_HOME/Tevox/registry.ini (~/.config/Tevox/registry.ini).\n"
        "SIGTERM, SIGINT und SIGHUP beenden Tevox wie „Beenden“ im Tray-Menü: eine\n"
        "laufende Aufnahme wird sauber beendet und ihr Protokoll geschrieben.\n"
        "\n"
        "Ausprobieren ohne Receiver: der Simulator tevox-dboxsim spielt ihn. Diese\n"
        "drei Befehle im Terminal, dann „record“ eintippen, später „stop“; Strg+C\n"
        "beendet den Simulator, „kill %1“ dann Tevox, die Aufnahme liegt in\n"
        "/tmp/tevox-demo/:\n"
        "  export TEVOX_REGISTRY=/tmp/tevox-demo.ini\n"
        "  Tevox --set DBoxIPAdress=127.0.0.2:8080 --set DBoxPort=4010 \\\n"
        "      --set TevoxGrabPath=/tmp/tevox-demo/ --set HarvexEngineStreamType=1 \\\n"
        "      && Tevox --headless &\n"
        "  tevox-dboxsim --http-port 8080 --recorder 127.0.0.1:4010 --stream\n"
        "\n"
        "Rückgabewert: 0 bei Erfolg, 1 wenn Tevox schon läuft oder nicht speichern\n"
        "kann, 2 bei falschen Optionen oder Werten.\n");
}

QString CommandLine::versionText(const QString& version)
{
    return QStringLiteral("Tevox %1\n").arg(version);
}
