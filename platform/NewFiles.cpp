/*
 * Creates, writes and appends to files through POSIX calls, reporting errors as errno values with
 * 0 for success. writeFile and appendToFile build on the small functions below them and try to
 * undo their work on failure: a file they created is removed, and an existing one is cut back
 * after a failed partial append.
 */
#include "NewFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NewFiles {

// Parent folders are not created, and a path that already exists gives EEXIST. The umask narrows
// the mode.
int createFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? 0 : errno;
}

int writeFile(const QString& path, const QByteArray& bytes)
{
    int error = 0;
    const int descriptor = openNewFile(path, error);
    if (descriptor < 0)
        return error;
    qsizetype done = 0;
    error = writeAll(descriptor, bytes.constData(), bytes.size(), done);
    // The descriptor is closed even after a failed write, and the write's error wins over the
    // close's.
    const int closeError = closeFile(descriptor);
    if (error == 0)
        error = closeError;
    // Removing by path is acceptable here because openNewFile fails on an existing file, so this
    // call made the one being removed.
    if (error != 0)
        removeFile(path);
    return error;
}

int appendToFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    bool created = false;
    int descriptor = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // Opening in two steps tells whether this call created the file, which decides how a failure
    // is undone. If another process creates it in between, O_EXCL makes the second open fail with
    // EEXIST.
    if (descriptor < 0 && errno == ENOENT) {
        descriptor =
            ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = descriptor >= 0;
    }
    if (descriptor < 0)
        return errno;
    struct stat before
    {
    };
    int error = ::fstat(descriptor, &before) == 0 ? 0 : errno;
    qsizetype done = 0;
    if (error == 0)
        error = writeAll(descriptor, bytes.constData(), bytes.size(), done);
    // With 100 bytes before and 30 of 50 appended when the disk fills up, the file is cut back to
    // 100.
    if (error != 0 && done > 0 && !created)
        truncateFile(descriptor, before.st_size);
    const int closeError = closeFile(descriptor);
    if (error == 0)
        error = closeError;
    if (error != 0 && created)
        removeFile(path);
    return error;
}

int openNewFile(const QString& path, int& error)
{
    // O_EXCL with O_CREAT never follows a link at the last step; O_NOFOLLOW says so twice.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    error = descriptor < 0 ? errno : 0;
    return descriptor;
}

// write may take less than asked: of 10 bytes it may take 6, and the next round offers the last 4.
// A call interrupted by a signal is repeated. On failure, done tells the caller how much was
// written.
int writeAll(int descriptor, const char* data, qsizetype size, qsizetype& done)
{
    done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, data + done, static_cast<size_t>(size - done));
        if (written > 0)
            done += written;
        else if (written == 0)
            return ENOSPC; // a write that takes nothing without an error: the file cannot grow
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Works like writeAll, but pwrite leaves the descriptor's file position alone, so the offset must
// advance with done.
int writeAllAt(int descriptor, qint64 offset, const char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t written =
            ::pwrite(descriptor, data + done, static_cast<size_t>(size - done), offset + done);
        if (written > 0)
            done += written;
        else if (written == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool truncateFile(int descriptor, qint64 size)
{
    return ::ftruncate(descriptor, size) == 0;
}

// Some file systems report a failed write only at close, so callers treat this result as part of
// writing.
int closeFile(int descriptor)
{
    return ::close(descriptor) == 0 ? 0 : errno;
}

void removeFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

} // namespace NewFiles
