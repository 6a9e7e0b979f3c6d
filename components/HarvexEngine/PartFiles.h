#pragma once

#include "OutputFile.h"
#include "ReportSink.h"

#include <QStringList>

#include <memory>

// The parts of a recording written in parts, "<name>[01].m2p", "<name>[02].m2p", ...: the current
// one open, the earlier ones closed, each a new file.
class PartFiles
{
public:
    PartFiles(const QString& path, ReportSink& reports);

    // The first part; throws ComError (58 when a file is in the way).
    void createFirst();
    // The part after the current one; null when it cannot be created, and the message says that
    // the current part grows instead.
    std::unique_ptr<OutputFile> createNext() const;
    // Closes the current part and goes on in `next`; false when closing the current one failed.
    bool moveTo(std::unique_ptr<OutputFile> next);
    // The current part was cut on disk after a write error: its size is taken from there.
    void endedOnError();
    // Removes the current part: it holds nothing worth keeping.
    void discardCurrent();

    OutputFile* current() const { return m_file.get(); }
    bool failed() const { return m_failed; }
    qint64 bytesWritten() const;
    QStringList files() const;
    // `begun`: the part has its beginning (a picture to start from).
    QString stateText(bool begun) const;

private:
    QString m_path;
    ReportSink& m_reports;
    std::unique_ptr<OutputFile> m_file;
    int m_part = 1;
    qint64 m_earlierParts = 0;
    qint64 m_failedPartBytes = 0;
    bool m_failed = false;
    bool m_discarded = false;
};
