#pragma once

#include <QByteArray>
#include <QString>

// One output file, written in whole units (a pack, a frame). It is created only when no file of
// that name exists (a link in the way counts as a file). A failed write (a full disk, a file-size
// limit) takes back the part of the write that reached the disk, so the file ends after a whole
// unit and stays playable; later writes are refused.
class OutputFile
{
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();

    // False with errorString(); `exists` tells whether a file of that name was in the way.
    bool create(bool* exists);
    bool write(const char* data, qsizetype size);
    // Writes over bytes written before (a header completed at the end): `offset` + `size` lies
    // within size(). A failure fails the file as a failed write does.
    bool overwrite(qint64 offset, const char* data, qsizetype size);
    // Hands what is buffered to the system.
    bool flush();
    void close();
    // Closes and removes a file this object created, when a start fails after creating it.
    void discard();

    QString path() const { return m_path; }
    bool failed() const { return m_failed; }
    // German, for the user.
    QString errorString() const { return m_error; }
    qint64 size() const { return m_committed + m_buffer.size(); }

private:
    // Whole units that follow what is committed; on a failure only what came before them stays.
    bool writeOut(const char* data, qsizetype size);
    bool fail(int errorNumber);

    QString m_path;
    int m_descriptor = -1;
    QByteArray m_buffer;
    qint64 m_committed = 0;
    bool m_failed = false;
    QString m_error;
};
