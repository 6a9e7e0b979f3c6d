#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// One output file, written in whole units (a pack, a frame). It is created only when no file of
// that name exists. A failed write (a full disk) takes back the part of the write that reached the
// disk, so the file ends after a whole unit and stays playable; later writes are refused.
class OutputFile
{
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();

    // False with errorString(); `exists` tells whether a file of that name was in the way.
    bool create(bool* exists);
    bool write(const char* data, qsizetype size);
    // Hands what is buffered to the system.
    bool flush();
    void close();
    // Closes and removes a file this object created, when a start fails after creating it.
    void discard();

    QString path() const { return m_file.fileName(); }
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    qint64 size() const { return m_committed + m_buffer.size(); }

private:
    bool fail(const QString& error);

    QFile m_file;
    QByteArray m_buffer;
    qint64 m_committed = 0;
    bool m_failed = false;
    QString m_error;
};
