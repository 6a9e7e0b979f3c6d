/*
 * Puts a path into a fixed German notice, escaped first so that characters such as "&" and "<"
 * show as text and do not act as markup.
 */
#include "MissingHelpPage.h"

QString missingHelpPage(const QString& path)
{
    return QStringLiteral("<h1>Hilfe nicht gefunden</h1>"
                          "<p>Die Hilfe-Datei <b>%1</b> ist nicht vorhanden.</p>"
                          "<p>Tevox arbeitet auch ohne sie weiter. Die Hilfe gehört in den "
                          "Ordner <b>HTMLHelp</b> neben dem Programm; eine neue Installation "
                          "von Tevox bringt sie wieder mit.</p>")
        .arg(path.toHtmlEscaped());
}
