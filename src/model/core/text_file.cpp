/*
 * Reads and writes the program's CP932 text files. readBytes loads a regular file up to a size
 * cap, splitLines cuts the bytes into lines with forEachLine and decodes each one, and readLines
 * joins the two into a ReadResult. On the way out, encodeLines turns each line into CP932 followed
 * by CR LF, and writeLines passes the bytes to the safe-write function, writing nothing when a
 * character cannot be encoded.
 */
#include "model/core/text_file.h"

#include "model/core/cp932_codec.h"
#include "model/core/file_utils.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text_file {
namespace {

QString tooLarge()
{
    return QStringLiteral("ファイルが大きすぎます（上限%1MB）。").arg(kMaxReadBytes / (1024 * 1024));
}

} // namespace

QString lineEndsLostMessage()
{
    return QStringLiteral("改行が失われ、全体が1行になっています。");
}

QStringList splitLines(QByteArrayView bytes)
{
    QStringList lines;
    forEachLine(bytes, [&lines](QByteArrayView line) {
        lines.append(cp932::decode(line));
        return true;
    });
    return lines;
}

bool readBytes(const QString& path, QByteArray& bytes, QString& error)
{
    bytes.clear();
    const QByteArray name = QFile::encodeName(file_utils::resolvePath(path));
    // Opened without blocking, so that a named pipe does not wait for a writer; the type is then
    // checked on the open file itself.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("通常のファイルではありません。");
        ok = false;
    } else if (st.st_size > kMaxReadBytes) {
        error = tooLarge();
        ok = false;
    }
    if (ok) {
        // The buffer starts at the size fstat reported; if the file shrank meanwhile, read returns
        // 0 early and the buffer is cut to what arrived.
        bytes.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        // The file may grow while it is read: never past the limit.
        for (;;) {
            if (done == bytes.size()) {
                // The buffer never grows past kMaxReadBytes + 1, so filling it means the file
                // outgrew the limit: a file of exactly 64 MB that gains one byte is refused.
                if (bytes.size() > kMaxReadBytes) {
                    error = tooLarge();
                    ok = false;
                    break;
                }
                bytes.resize(qMin<qsizetype>(bytes.size() + 65536, kMaxReadBytes + 1));
            }
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                ok = false;
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        bytes.resize(ok ? done : 0);
    }
    ::close(fd);
    return ok;
}

ReadResult readLines(const QString& path)
{
    ReadResult r;
    QByteArray bytes;
    if (!readBytes(path, bytes, r.error))
        return r;
    r.lines = splitLines(bytes);
    r.ok = true;
    return r;
}

bool encodeLines(const QStringList& lines, QByteArray& out, QString* error)
{
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() * 2 + 2;
    out.reserve(out.size() + total);
    for (const QString& line : lines) {
        qsizetype bad = -1;
        if (!cp932::encode(line, out, &bad)) {
            if (error)
                *error = QStringLiteral("「%1」は保存できない文字です。").arg(line.mid(bad, line[bad].isHighSurrogate() ? 2 : 1));
            return false;
        }
        out.append("\r\n", 2);
    }
    return true;
}

safe_write::Result writeLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    QString error;
    if (!encodeLines(lines, bytes, &error))
        return safe_write::Result{false, error};
    return safe_write::writeFile(file_utils::resolvePath(path), bytes);
}

} // namespace text_file
