/*
 * Derives a lock file from the registry file's path and takes it. The constructor only settles
 * folder and name and creates the folder; nothing is locked before acquire().
 */
#include "InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& registryFile)
{
    // The path is made absolute first, so a relative and an absolute spelling of one file give the
    // same lock name.
    const QByteArray settingsId =
        QCryptographicHash::hash(QFileInfo(registryFile).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    // A system service has no session's runtime folder: systemd names the one its unit's
    // RuntimeDirectory= made.
    const QString serviceFolder = qEnvironmentVariable("RUNTIME_DIRECTORY").section(u':', 0, 0);
    const QString folder = serviceFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                               : serviceFolder;
    QDir().mkpath(folder);
    m_lock =
        std::make_unique<QLockFile>(folder + "/Tevox-" + QString::fromLatin1(settingsId) + ".lock");
}

bool InstanceLock::acquire()
{
    // A timeout of 0 answers at once when the lock is held instead of waiting for it.
    return m_lock->tryLock(0);
}

QString InstanceLock::alreadyRunningText()
{
    return QStringLiteral("Tevox läuft bereits mit diesen Einstellungen.");
}
