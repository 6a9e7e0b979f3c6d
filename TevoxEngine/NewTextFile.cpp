/*
 * Writes a text as a new UTF-8 file, trying numbered names in turn while the wanted one is taken.
 */
#include "NewTextFile.h"

#include "RecordingNames.h"
#include "platform/NewFiles.h"

#include <cerrno>

namespace NewTextFile {

namespace {

// As many as the names leave room for (") (999").
constexpr int MaxNumber = 999;

} // namespace

Result write(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Result result{path, NewFiles::writeFile(path, bytes)};
    // EEXIST alone leads to another name; success or a different error ends the loop. The plain
    // name counts as the first, so numbering begins at 2. If number 999 is taken too, the result
    // carries that path and EEXIST.
    for (int number = 2; result.error == EEXIST && number <= MaxNumber; ++number) {
        result.path = RecordingNames::numberedPath(path, number);
        result.error = NewFiles::writeFile(result.path, bytes);
    }
    return result;
}

} // namespace NewTextFile
