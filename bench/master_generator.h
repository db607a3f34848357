#pragma once

// A generated master for the benchmarks: realistic cells, rows in no particular order.
#include "model/core/line_codec.h"
#include "model/master/master_file.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace bench {

// Rows in no particular order: codes, dates and sold-to names are scattered, many cells repeat. The
// codes are sound (a code check finds nothing), so a check has to read every row: each own pair code is
// shared by one male and one female, and the sibling codes of one parent pair differ.
inline QString makeRow(int r, int rows)
{
    const int n = int((qint64(r) * 7919) % rows) + 1;
    const QStringList sexes{QStringLiteral("オス"), QStringLiteral("メス")};
    QStringList cells{QString::number(r),
                      QStringLiteral("十姉妹"),
                      QStringLiteral("BA1-%1").arg(n),
                      sexes[n % 2],
                      n % 4 ? QStringLiteral("自家生") : QStringLiteral("ショップ"),
                      QStringLiteral("20%1.%2.%3")
                          .arg(10 + n % 14)
                          .arg(1 + n % 12, 2, 10, QChar(u'0'))
                          .arg(1 + n % 28, 2, 10, QChar(u'0')),
                      QString::number(n % 7),
                      QString::number(10 + n % 5),
                      QString::number(12 + n % 9),
                      QString::number(15 + n % 11),
                      n % 2 ? QStringLiteral("白") : QStringLiteral("ＷＨＩＴＥ１"),
                      QStringLiteral("茶まだら"),
                      QStringLiteral("A"),
                      QStringLiteral("BA1-%1.jpg").arg(n),
                      QStringLiteral("BAP1-%1").arg(n / 2),
                      QStringLiteral("BAP1-%1").arg(n / 8),
                      QStringLiteral("%1R-%2").arg(n % 8 / 4 + 1).arg(n % 4 + 1),
                      n % 10 == 0 ? QStringLiteral("おとなしい,よく鳴く") : QStringLiteral("元気"),
                      n % 50 == 0 ? QStringLiteral("事故死") : QString(),
                      QStringLiteral("ペットショップ"),
                      QStringLiteral("2023.04.01"),
                      QStringLiteral("1,500"),
                      n % 3 == 0 ? QStringLiteral("山田様") : QString(),
                      n % 3 == 0 ? QStringLiteral("2024.03.01") : QString(),
                      n % 3 == 0 ? QStringLiteral("3,000") : QString(),
                      QString::number(rows + 1 - n)};
    return line_codec::joinCells(cells);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The lines of a master file: the captions, then rows 1 to rows.
inline QStringList makeMaster(int rows)
{
    QStringList captions;
    for (const ColumnDef& c : buildDefaultColumns(96))
        captions.append(c.caption);
    QStringList lines{line_codec::joinCells(captions)};
    for (int r = 1; r <= rows; ++r)
        lines.append(makeRow(r, rows));
    return lines;
}

} // namespace bench
