#include "OutputFile.h"

#include "platform/NewFiles.h"
#include "platform/SystemErrorText.h"

#include <cerrno>

namespace {

// Small enough that the bytes are still in the cache when the system copies them: a larger
// buffer made the write cost a third more CPU on a busy machine.
constexpr qsizetype FlushSize = 64 * 1024;

} // namespace

OutputFile::OutputFile(const QString& path) : m_path(path)
{
    m_buffer.reserve(FlushSize * 2);
}

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::create(bool* exists)
{
    *exists = false;
    // The platform's calls, so that the error number behind a failure is at hand.
    int error = 0;
    m_descriptor = NewFiles::openNewFile(m_path, error);
    if (m_descriptor >= 0)
        return true;
    *exists = error == EEXIST;
    return fail(error);
}

bool OutputFile::write(const char* data, qsizetype size)
{
    if (m_failed)
        return false;
    // A unit as large as the buffer goes to the system from where it is: no copy of its own.
    if (m_buffer.isEmpty() && size >= FlushSize)
        return writeOut(data, size);
    m_buffer.append(data, size);
    return m_buffer.size() < FlushSize || flush();
}

bool OutputFile::flush()
{
    if (m_failed || !writeOut(m_buffer.constData(), m_buffer.size()))
        return false;
    m_buffer.resize(0); // keeps the allocation
    return true;
}

bool OutputFile::overwrite(qint64 offset, const char* data, qsizetype size)
{
    if (!flush())
        return false;
    const int error = NewFiles::writeAllAt(m_descriptor, offset, data, size);
    return error == 0 || fail(error);
}

bool OutputFile::writeOut(const char* data, qsizetype size)
{
    qsizetype done = 0;
    const int error = NewFiles::writeAll(m_descriptor, data, size, done);
    if (error != 0) {
        // Only whole units stay: cut what part of these bytes got through. Nothing is written
        // after a failure, so where the descriptor points no longer matters.
        if (!NewFiles::truncateFile(m_descriptor, m_committed))
            m_committed += done; // the part stays, and size() says so
        return fail(error);
    }
    m_committed += done;
    return true;
}

void OutputFile::close()
{
    if (m_descriptor < 0)
        return;
    flush();
    NewFiles::closeFile(m_descriptor);
    m_descriptor = -1;
}

void OutputFile::discard()
{
    if (m_descriptor < 0)
        return;
    NewFiles::closeFile(m_descriptor);
    m_descriptor = -1;
    NewFiles::removeFile(m_path);
}

bool OutputFile::fail(int errorNumber)
{
    m_failed = true;
    m_error = systemErrorText(errorNumber);
    m_buffer.clear();
    return false;
}
