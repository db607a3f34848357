#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows code page 932 (Shift-JIS with the NEC and IBM extensions), the encoding of every data file.
//
// Decoding never fails: a byte that does not start a valid character becomes the lone surrogate
// U+DC00 + byte, and encoding turns such a placeholder back into the same byte, so an unedited file
// survives a read and write byte for byte. The only bytes that can change are the duplicate codes
// (one character with two or three byte pairs): they are written in the form Windows writes.
namespace cp932 {

QString decode(QByteArrayView bytes);

// Appends the encoding of text to out. Returns false when a character has no CP932 form; then
// *badIndex (when given) is its position in text and out holds the bytes encoded before it.
bool encode(QStringView text, QByteArray& out, qsizetype* badIndex = nullptr);

// Number of bytes text takes in CP932 (characters without a CP932 form count as one byte).
qsizetype byteLength(QStringView text);

// True when every character of text has a CP932 form.
bool canEncode(QStringView text);

// Text from other programs often uses look-alikes of CP932 characters (wave dash U+301C for "～",
// minus sign U+2212 for "－" ...): gives the text with them replaced by the CP932 ones.
QString toEncodable(const QString& text);

inline bool isPlaceholder(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

} // namespace cp932
