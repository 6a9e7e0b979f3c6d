/*
 * Answers a request path by looking it up in a fixed table and reading the matching Qt resource
 * whole into memory, together with its content type. The path must equal an entry exactly,
 * including case.
 */
#include "SiteFiles.h"

#include <QFile>

#include <array>

namespace SiteFiles {

namespace {

struct Entry
{
    const char* path;
    const char* resource;
    const char* contentType;
};

constexpr const char* Html = "text/html; charset=utf-8";
constexpr const char* Script = "text/javascript; charset=utf-8";

// The size must grow with the table: one more row without it does not compile.
constexpr std::array<Entry, 9> entries = {{
    {"/", ":/web/site/status.html", Html},
    {"/meldungen", ":/web/site/meldungen.html", Html},
    {"/anmelden", ":/web/site/anmelden.html", Html},
    {"/tevox.css", ":/web/site/tevox.css", "text/css; charset=utf-8"},
    {"/tevox.js", ":/web/site/tevox.js", Script},
    {"/status.js", ":/web/site/status.js", Script},
    {"/meldungen.js", ":/web/site/meldungen.js", Script},
    {"/anmelden.js", ":/web/site/anmelden.js", Script},
    {"/chart.js", ":/web/chart.min.js", Script},
}};

} // namespace

std::optional<File> find(const QString& path)
{
    for (const Entry& entry : entries) {
        if (path != QLatin1String(entry.path))
            continue;
        QFile file(QString::fromLatin1(entry.resource));
        // A resource that cannot be opened looks to the caller just like an unknown path.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return File{entry.contentType, file.readAll()};
    }
    return std::nullopt;
}

} // namespace SiteFiles
