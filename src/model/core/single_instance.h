#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Only one copy of the program runs at a time. The lock lives in the user's runtime folder and is
// released when the process ends, also after a crash.
class SingleInstance final
{
public:
    // Lock file named after the program's instance name, in the runtime folder (XDG_RUNTIME_DIR).
    static QString lockPath();

    // lockFile: the lock's path (another than lockPath() only in tests).
    explicit SingleInstance(const QString& lockFile = lockPath()) : m_path(lockFile) {}

    // Takes the lock; false when another running copy holds it, or when the lock file cannot be made:
    // then failure() says what failed.
    bool tryLock();
    QString failure() const { return m_failure; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QString m_failure;
};
