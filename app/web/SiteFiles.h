#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The page's files, compiled into the program: a fixed table from the request's path to a
// resource, so no path from a request ever reaches the file system and nothing is listed.
namespace SiteFiles {

struct File
{
    QByteArray contentType;
    QByteArray content;
};

std::optional<File> find(const QString& path);

} // namespace SiteFiles
