#pragma once

#include <QString>

// A text file for people, written once in UTF-8 as a new file: a name that is taken (by a file,
// a folder or a link) moves to the next free name, "<name> (2).<ending>", " (3)"...
namespace NewTextFile {

struct Result
{
    QString path;  // where the text went, or where writing failed
    int error = 0; // the system error number; 0 when written
};

Result write(const QString& path, const QString& text);

} // namespace NewTextFile
