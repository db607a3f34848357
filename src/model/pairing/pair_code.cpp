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

QString shortened(const QString& code, int minDash, int back)
{
    const qsizetype p = code.indexOf(u'-') + 1; // 1-based, 0 when absent
    if (p <= minDash)
        return code;
    return code.left(1) + code.mid(p - back - 1, 12);
}

} // namespace

QString shortenedPairCode(const QString& pairCode)
{
    return shortened(pairCode, 6, 3);
}

QString shortenedIndividualCode(const QString& code)
{
    return shortened(code, 5, 2);
}

} // namespace pair_code
