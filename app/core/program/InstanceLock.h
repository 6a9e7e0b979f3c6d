#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps a second Tevox with the same settings from starting: two would fight over the command
// port and the receiver. The lock lives in the user's runtime folder ($XDG_RUNTIME_DIR; for a
// system service the unit's RuntimeDirectory=, $RUNTIME_DIRECTORY), one per registry file, and a
// lock left by a crashed process is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString& registryFile);

    // False when another running Tevox holds the lock.
    bool acquire();

    static QString alreadyRunningText();

private:
    std::unique_ptr<QLockFile> m_lock;
};
