#include "OutputFile.h"

#include "SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    // The system's own calls, so that the error number behind a failure is at hand.
    m_descriptor = ::open(QFile::encodeName(m_path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_descriptor >= 0)
        return true;
    const int error = errno;
    *exists = error == EEXIST;
    return fail(error);
}

bool OutputFile::write(const char* data, qsizetype size)
{
    if (m_failed)
        return false;
    m_buffer.append(data, size);
    return m_buffer.size() < FlushSize || flush();
}

bool OutputFile::flush()
{
    if (m_failed)
        return false;
    qsizetype done = 0;
    while (done < m_buffer.size()) {
        const ssize_t written =
            ::write(m_descriptor, m_buffer.constData() + done, std::size_t(m_buffer.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing without an error is a file that cannot grow.
            const int error = written < 0 ? errno : ENOSPC;
            // Only whole units stay: cut what part of this buffer got through. Nothing is
            // written after a failure, so where the descriptor points no longer matters.
            if (::ftruncate(m_descriptor, m_committed) != 0)
                m_committed += done; // the part stays, and size() says so
            return fail(error);
        }
        done += written;
    }
    m_committed += done;
    m_buffer.resize(0); // keeps the allocation
    return true;
}

void OutputFile::close()
{
    if (m_descriptor < 0)
        return;
    flush();
    ::close(m_descriptor);
    m_descriptor = -1;
}

void OutputFile::discard()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    m_descriptor = -1;
    ::unlink(QFile::encodeName(m_path).constData());
}

bool OutputFile::fail(int errorNumber)
{
    m_failed = true;
    m_error = systemErrorText(errorNumber);
    m_buffer.clear();
    return false;
}
