#pragma once

#include <QString>
#include <QStringList>

// The settings files hold one value per line, read back in the order they were written.
//
// Reading follows the old text-file rules so that files of every earlier version line up: an
// integer or real skips blanks and empty lines, takes the token up to the next blank, then moves to
// the next line; a text is the whole line. Past the end of the file a number reads 0 and a text
// empty, which is how a shorter, older file leaves its missing fields.
namespace settings_io {

class Reader
{
public:
    explicit Reader(QStringList lines);

    int readInt();
    double readReal();
    QString readText();
    // A line of switch characters; only the first 30 count.
    QString readSwitches();

    // False once a token was not a number; the values read after it are meaningless.
    bool ok() const { return m_ok; }

    // True when only blank lines (or none) are left.
    bool atEnd() const;

private:
    QString nextToken();

    QStringList m_lines;
    qsizetype m_line = 0;
    bool m_ok = true;
};

class Writer
{
public:
    void writeInt(int value);
    void writeReal(double value);
    void writeText(const QString& value);

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// A real as 23 characters: sign or blank, d.dddddddddddddd, "E", exponent sign, four digits.
QString formatReal(double value);

} // namespace settings_io
