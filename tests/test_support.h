#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Small helpers shared by the tests.
namespace test_support {

QString fixturePath(const QString& relative);

// Bytes of a file, or an empty array when it cannot be read.
QByteArray readBytes(const QString& path);

// Writes bytes, creating the folders on the way. Returns false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);

// CP932 bytes of a UTF-16 text (lines joined by CR LF when given as a list).
QByteArray sjis(const QString& text);

} // namespace test_support
