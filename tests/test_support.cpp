/*
 * File helpers for the tests, and runCutOffAt, which stops a piece of work at its k-th
 * file-changing call counted through safe_write's step hook. With fault 0 the work runs in a
 * forked child that exits with 99 at call k; otherwise call k returns the fault in this process.
 */
#include "test_support.h"

#include "model/core/cp932_codec.h"
#include "model/core/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

QString fixturePath(const QString& relative)
{
    return QStringLiteral(KORVENA_FIXTURES_DIR "/") + relative;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return f.write(bytes) == bytes.size();
}

QByteArray sjis(const QString& text)
{
    QByteArray out;
    cp932::encode(text, out);
    return out;
}

CutOff runCutOffAt(int k, int fault, const std::function<bool()>& work)
{
    CutOff r;
    if (fault == 0) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int n = 0;
            safe_write::setStepHook([&n, k] {
                if (++n == k)
                    ::_exit(99);
                return 0;
            });
            ::_exit(work() ? 0 : 1);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            r.crashed = true;
            return r;
        }
        // 99 marks the cut, and 0 and 1 are work's own result, so reached and ok never both hold.
        r.reached = WEXITSTATUS(status) == 99;
        r.ok = WEXITSTATUS(status) == 0;
        return r;
    }
    int n = 0;
    safe_write::setStepHook([&n, &r, k, fault] {
        if (++n != k)
            return 0;
        r.reached = true;
        return fault;
    });
    r.ok = work();
    // The hook is cleared so later writes in the same test run unfaulted.
    safe_write::setStepHook({});
    return r;
}

} // namespace test_support
