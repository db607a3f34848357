#include "test_support.h"

#include "model/core/cp932_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    return f.write(bytes) == bytes.size();
}

QByteArray sjis(const QString& text)
{
    QByteArray out;
    cp932::encode(text, out);
    return out;
}

} // namespace test_support
