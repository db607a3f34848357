#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Small helpers shared by the tests.
namespace test_support {

QString fixturePath(const QString& relative);

// Bytes of a file, or an empty array when it cannot be read.
QByteArray readBytes(const QString& path);

// Writes bytes, creating the folders on the way. Returns false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

// CP932 bytes of a UTF-16 text (lines joined by CR LF when given as a list).
QByteArray sjis(const QString& text);

// One run of work with its k-th file-changing call cut off: fault 0 kills the process there (work runs in
// a forked child and its changes stay on disk), any other fault makes that call fail with the error number.
struct CutOff
{
    bool reached = false; // the k-th call came
    bool ok = false;      // work reported success
    bool crashed = false; // the child ended without an exit status
};
CutOff runCutOffAt(int k, int fault, const std::function<bool()>& work);

} // namespace test_support
