/*
 * Turns an errno value into a short German phrase with its technical name. A linear search through
 * a fixed table comes first; numbers the table lacks fall back to the C library's own wording.
 */
#include "SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

struct KnownError
{
    int number;
    const char* name;
    const char* text;
};

constexpr KnownError KnownErrors[] = {
    {ENOENT, "ENOENT", "Datei oder Ordner nicht vorhanden"},
    {ENOTDIR, "ENOTDIR", "kein Ordner"},
    {EISDIR, "EISDIR", "ist ein Ordner"},
    {EACCES, "EACCES", "keine Berechtigung"},
    {EPERM, "EPERM", "nicht erlaubt"},
    {EROFS, "EROFS", "Datenträger ist schreibgeschützt"},
    {ENOSPC, "ENOSPC", "Datenträger voll"},
    {EDQUOT, "EDQUOT", "Speicherkontingent erschöpft"},
    {EFBIG, "EFBIG", "Datei zu groß"},
    {ENAMETOOLONG, "ENAMETOOLONG", "Name zu lang"},
    {EEXIST, "EEXIST", "ist schon vorhanden"},
    {ELOOP, "ELOOP", "ist eine symbolische Verknüpfung"},
    {EIO, "EIO", "Ein-/Ausgabefehler des Datenträgers"},
    {EMFILE, "EMFILE", "zu viele offene Dateien"},
    {ENOMEM, "ENOMEM", "zu wenig Speicher"},
    {ECONNREFUSED, "ECONNREFUSED", "Verbindung abgelehnt"},
    {ECONNRESET, "ECONNRESET", "Verbindung zurückgesetzt"},
    {ETIMEDOUT, "ETIMEDOUT", "Zeitüberschreitung"},
    {EHOSTUNREACH, "EHOSTUNREACH", "Rechner nicht erreichbar"},
    {ENETUNREACH, "ENETUNREACH", "Netz nicht erreichbar"},
    {EADDRINUSE, "EADDRINUSE", "Adresse bereits belegt"},
};

} // namespace

QString systemErrorText(int errorNumber)
{
    for (const KnownError& known : KnownErrors) {
        // EACCES, for example, becomes "keine Berechtigung (EACCES)". The texts hold umlauts and
        // are decoded as UTF-8, while the names are plain ASCII.
        if (known.number == errorNumber)
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(known.text),
                                                 QString::fromLatin1(known.name));
    }
    // The number goes in first and strerror's text last, so a percent sign in that text is not
    // taken for a marker. strerror answers in the locale's encoding, hence fromLocal8Bit.
    return QStringLiteral("Systemfehler %1 (%2)")
        .arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}
