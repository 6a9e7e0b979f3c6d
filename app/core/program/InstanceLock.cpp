#include "InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& registryFile)
{
    const QByteArray settingsId =
        QCryptographicHash::hash(QFileInfo(registryFile).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(folder);
    m_lock =
        std::make_unique<QLockFile>(folder + "/Tevox-" + QString::fromLatin1(settingsId) + ".lock");
}

bool InstanceLock::acquire()
{
    return m_lock->tryLock(0);
}

QString InstanceLock::alreadyRunningText()
{
    return QStringLiteral("Tevox läuft bereits mit diesen Einstellungen.");
}
