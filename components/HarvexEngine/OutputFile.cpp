#include "OutputFile.h"

#include <QFileInfo>

namespace {

constexpr qsizetype FlushSize = 256 * 1024;

} // namespace

OutputFile::OutputFile(const QString& path) : m_file(path)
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
    if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return true;
    *exists = QFileInfo::exists(m_file.fileName());
    m_failed = true;
    m_error = m_file.errorString();
    return false;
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
    if (m_buffer.isEmpty())
        return true;
    const qint64 written = m_file.write(m_buffer);
    if (written != m_buffer.size()) {
        // A write that stops short without an error is a file that cannot grow: a full disk.
        const QString error =
            m_file.error() == QFileDevice::NoError || m_file.error() == QFileDevice::ResourceError
                ? QStringLiteral("Kein Platz mehr auf dem Datenträger")
                : m_file.errorString();
        // Only whole units stay: cut what part of this write got through.
        m_file.resize(m_committed);
        return fail(error);
    }
    m_committed += written;
    m_buffer.resize(0); // keeps the allocation
    return true;
}

void OutputFile::close()
{
    if (!m_file.isOpen())
        return;
    flush();
    m_file.close();
}

void OutputFile::discard()
{
    if (m_file.isOpen())
        m_file.remove();
}

bool OutputFile::fail(const QString& error)
{
    m_failed = true;
    m_error = error;
    m_buffer.clear();
    return false;
}
