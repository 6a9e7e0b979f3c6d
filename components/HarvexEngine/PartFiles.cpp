/*
 * Writes a recording as numbered files, one open at a time. A caller begins with createFirst(); to
 * change parts it gets a file from createNext() and passes it to moveTo(), which alone advances
 * m_part and the total of the closed parts. After a write error or a discard, flags decide how the
 * last part counts in the size and the list of names.
 */
#include "PartFiles.h"

#include "CaptureTexts.h"
#include "HarvexCapture.h"
#include "ZedBasicObjects/ComError.h"

#include <QFileInfo>

PartFiles::PartFiles(const QString& path, ReportSink& reports) : m_path(path), m_reports(reports) {}

void PartFiles::createFirst()
{
    const QString path = HarvexCapture::partPath(m_path, m_part);
    auto file = std::make_unique<OutputFile>(path);
    bool exists = false;
    if (!file->create(&exists)) {
        if (exists)
            throw ComError(FileExists, CaptureTexts::fileExists(path));
        throw ComError(PathAccessError, CaptureTexts::fileNotCreated(path, file->errorString()));
    }
    m_file = std::move(file);
    m_reports.message(CaptureTexts::fileCreated(path));
}

std::unique_ptr<OutputFile> PartFiles::createNext() const
{
    // m_part stays as it is, so after a failure the next call tries the same number again.
    auto next = std::make_unique<OutputFile>(HarvexCapture::partPath(m_path, m_part + 1));
    bool exists = false;
    if (!next->create(&exists)) {
        // Nothing is overwritten and nothing lost: the current part simply grows.
        m_reports.message(exists ? CaptureTexts::nextPartTaken(next->path(), m_file->path())
                                 : CaptureTexts::fileNotCreated(next->path(), next->errorString()));
        return nullptr;
    }
    return next;
}

bool PartFiles::moveTo(std::unique_ptr<OutputFile> next)
{
    m_file->close();
    // Closing flushes the buffer, so an error in the last write shows only now. With parts of 1000
    // and 400 bytes closed, m_earlierParts is 1400.
    if (m_file->failed())
        return false;
    m_earlierParts += m_file->size();
    m_file = std::move(next);
    ++m_part;
    m_reports.message(CaptureTexts::fileCreated(m_file->path()));
    return true;
}

void PartFiles::endedOnError()
{
    m_failed = true;
    m_failedPartBytes = QFileInfo(m_file->path()).size();
}

void PartFiles::discardCurrent()
{
    if (!m_file || m_discarded)
        return;
    // The object stays, so current() is not null afterwards.
    m_file->discard();
    m_discarded = true;
}

qint64 PartFiles::bytesWritten() const
{
    if (m_failed)
        return m_earlierParts + m_failedPartBytes;
    return m_earlierParts + (m_file && !m_discarded ? m_file->size() : 0);
}

QStringList PartFiles::files() const
{
    QStringList parts;
    // With part 3 discarded the list holds parts 1 and 2; with part 1 discarded it is empty.
    for (int part = 1; part <= (m_discarded ? m_part - 1 : m_part); ++part)
        parts.append(HarvexCapture::partPath(m_path, part));
    return parts;
}

QString PartFiles::stateText(bool begun) const
{
    if (m_failed)
        return CaptureTexts::writeStopped();
    if (!begun)
        return CaptureTexts::waitingForPicture();
    return CaptureTexts::writingPart(m_part, m_file->size());
}
