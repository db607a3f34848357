#pragma once

#include <QString>

// Only one copy of the program runs at a time, and no writing korvena-cli command runs beside it. Two
// locks are taken: one in the user's runtime folder, and one inside the data root itself, so that a copy
// started with another runtime folder (cron, ssh, sudo) is stopped by the data root it would write.
// Each is a kernel lock on an open file: it ends with its process, also after a crash, so a lock file
// left behind (even an empty one) never blocks a later start.
class SingleInstance final
{
public:
    // Lock file named after the program's instance name, in the runtime folder (XDG_RUNTIME_DIR).
    static QString lockPath();
    // The lock file inside a data root: no data, never backed up or restored.
    static QString lockFileName();
    static QString rootLockPath(const QString& dataRoot);

    // lockFile: the runtime lock's path (another than lockPath() only in tests); dataRoot: the data root
    // to lock as well (none when empty; a data root that does not exist yet is not locked).
    explicit SingleInstance(const QString& lockFile = lockPath(), const QString& dataRoot = {})
        : m_path(lockFile), m_root(dataRoot)
    {
    }
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the locks; false when another running copy holds one of them, or when a lock file cannot be
    // made: then failure() says what failed.
    bool tryLock();
    QString failure() const { return m_failure; }
    // Takes the data root's lock when tryLock() could not because the data root was missing (a restore
    // cut off, put back since); false when another running copy holds it.
    bool lockDataRoot();

private:
    struct Held
    {
        int fd = -1;
        QString path;
    };
    bool take(const QString& path, Held& held);
    static void release(Held& held);

    QString m_path;
    QString m_root;
    Held m_runtime;
    Held m_inRoot;
    QString m_failure;
};
