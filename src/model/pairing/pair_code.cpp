#include "model/pairing/pair_code.h"

namespace pair_code {

QString make(const QString& midCode, const QString& fNo, int page)
{
    return midCode + u'P' + fNo + u'-' + QString::number(page);
}

QString pageText(const QString& pairCode)
{
    const qsizetype dash = pairCode.lastIndexOf(u'-');
    return dash < 0 ? QString() : pairCode.mid(dash + 1);
}

int pageNumber(const QString& pairCode)
{
    const QString text = pageText(pairCode);
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

namespace {

// A code made under a four-letter mid-class code ("BRDA1-5", "BRDAP12-3") loses the letters 2 and 3
// of that code. Counting back from the "-" would cut into a file number of two or more digits, and would
// shorten a code again that was shortened before; the four letters tell an old code from a new one.
QString shortened(const QString& code, int minDash)
{
    const qsizetype p = code.indexOf(u'-') + 1; // 1-based, 0 when absent
    if (p <= minDash || code.size() < 4)
        return code;
    for (int i = 0; i < 4; ++i) {
        const char16_t c = code[i].unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return code;
    }
    return code.left(1) + code.mid(3, 12);
}

} // namespace

QString shortenedPairCode(const QString& pairCode)
{
    return shortened(pairCode, 6);
}

QString shortenedIndividualCode(const QString& code)
{
    return shortened(code, 5);
}

} // namespace pair_code
