// Writes the Bengalese-finch sample class that the first-run setup installs, and the program's icon:
//
//   make_sample <data folder>
//
// into <data folder>/sample/ (the files the program delivers beside itself) and <data folder>/korvena.png.
// Everything is made from a fixed seed, so a second run writes the same files. The lineage has six
// generations; from the third on, the first pair of a generation are cousins where the birds allow it,
// so the inbreeding check finds crossings.
#include "model/core/data_root.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/master/master_file.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kGenerations = 6;
const QString kMidCode = QStringLiteral("BA");
const QString kFno = QStringLiteral("1");
const QString kBreed = QStringLiteral("十姉妹");

// Linear congruential generator with 32-bit wraparound. Its fixed starting state makes every run
// draw the same sequence, so the whole sample and its pictures come out identical each time.
struct Random
{
    quint32 state = 20240601;
    // Returns a value in [0, n), so n must be positive. The low 8 bits of the state are dropped
    // because the lowest bits of this kind of generator repeat with short periods.
    int next(int n)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(n));
    }
};

// One bird, which becomes one row of the master table in masterLines. Empty strings and invalid
// dates become empty cells there.
struct Bird
{
    int serial = 0;
    bool male = false;
    int generation = 0;
    QDate born;
    QString parentPair; // page number as code, empty for a bought bird
    // One-based index into Sample::pairs of the parents' pair, or 0 for founders and bought birds.
    // grandparentPairs and the brood-size cell look the pair up as pairs[parentPage - 1].
    int parentPage = 0;
    // Brood and chick number, such as "2R-1"; masterLines reads its first character as the brood
    // number.
    QString sibling;
    // Code of the pair this bird was put into. A non-empty value keeps the bird out of
    // generation(), so it is never paired twice.
    QString ownPair;
    QString colour1;
    QString colour2;
    int length = 11;
    int firstWeight = 9;
    int weight = 13;
    QString rank;
    QString remarks;
    // Death note; a non-empty value also keeps the bird out of generation().
    QString history;
    QString boughtFrom;
    QDate boughtOn;
    QString price;
    QString soldTo;
    QDate soldOn;
    QString soldPrice;
    // Set in finish; decides whether a picture is drawn and linked from the master table.
    bool picture = false;
    // Serial 12 gives "BA1-12"; the same text names the bird's picture file.
    QString code() const { return kMidCode + kFno + u'-' + QString::number(serial); }
};

// One results row of a pair page, written in resultColumns order by pageLines.
struct Brood
{
    QDate start;
    int eggs = 0;
    QDate hatch;
    int hatched = 0;
    QDate fledged;
    int fledgedCount = 0;
    QDate separated;
    // Number of young raised; it is also the number of chicks breed adds, and the brood size shown
    // for each of them.
    int young = 0;
    QString remarks;
};

// A breeding pair, whose page equals its index in Sample::pairs plus one.
struct Pair
{
    int page = 0;
    int male = 0; // index into the birds
    int female = 0;
    QDate formed;
    QDate dissolved;
    QString cageKind;
    QString cageSize;
    QStringList memo;
    QList<Brood> broods;
    // Page 3 gives "BAP1-3"; the code marks the pair's birds and names its page file.
    QString code() const { return kMidCode + QStringLiteral("P") + kFno + u'-' + QString::number(page); }
};

// An invalid (default) date gives an empty string, so an unsold bird's sale-date cell stays blank.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

// Encodes the whole image in memory first, so a failed encoding writes nothing to disk. The bytes
// then go to safe_write::writeFile, and any error is printed with the path.
bool writeImage(const QString& path, const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) {
        std::fprintf(stderr, "%s: cannot be encoded\n", qPrintable(path));
        return false;
    }
    const auto r = safe_write::writeFile(path, bytes);
    if (!r)
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(r.error));
    return bool(r);
}

// Same reporting as writeImage, for text files written through text_file::writeLines.
bool write(const QString& path, const QStringList& lines)
{
    const auto r = text_file::writeLines(path, lines);
    if (!r)
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(r.error));
    return bool(r);
}

// Colour pool for bought birds; every name in it has its own case in featherColour.
const QStringList kColours = {QStringLiteral("白"), QStringLiteral("並"), QStringLiteral("茶"),
                              QStringLiteral("チョコ"), QStringLiteral("黒白"), QStringLiteral("茶白")};

// Any name not matched below, 茶白 included, falls through to the last colour.
QColor featherColour(const QString& name)
{
    if (name == QStringLiteral("白"))
        return QColor(250, 248, 240);
    if (name == QStringLiteral("並"))
        return QColor(120, 92, 60);
    if (name == QStringLiteral("茶"))
        return QColor(176, 122, 70);
    if (name == QStringLiteral("チョコ"))
        return QColor(92, 58, 36);
    if (name == QStringLiteral("黒白"))
        return QColor(40, 36, 34);
    return QColor(196, 140, 90); // 茶白
}

// 黒白 and 茶白 count as pied; 白 alone and the colours without 白 do not.
bool pied(const QString& name)
{
    return name.contains(QStringLiteral("白")) && name != QStringLiteral("白");
}

// A Bengalese finch on a branch: body, wing, tail, head with its beak and eye, patches for a pied bird,
// a crest for a 梵天 bird.
QImage drawFinch(const Bird& b, Random& rnd)
{
    // Fixed 320×240 canvas; all coordinates below assume this size.
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(214, 234, 248));
    sky.setColorAt(1, QColor(246, 250, 236));
    p.fillRect(img.rect(), sky);
    // Branch.
    p.setPen(QPen(QColor(110, 78, 48), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(20, 196, 300, 180);
    const QColor main = featherColour(b.colour1);
    // A white bird's shade uses a smaller factor (115 against 140), so its wing and tail stay
    // closer to the body colour.
    const QColor dark = main.darker(b.colour1 == QStringLiteral("白") ? 115 : 140);
    // Even serials face left. Moving the origin to the right edge and mirroring x flips the bird,
    // so every shape below is written for a bird facing right.
    const bool facingLeft = b.serial % 2 == 0;
    p.translate(facingLeft ? 320 : 0, 0);
    p.scale(facingLeft ? -1 : 1, 1);
    // Tail.
    QPainterPath tail;
    tail.moveTo(110, 150);
    // The random draws come from the caller's generator in a fixed order, so reordering the
    // drawing steps changes every later picture.
    tail.lineTo(40, 190 + rnd.next(8));
    tail.lineTo(54, 200);
    tail.lineTo(122, 166);
    p.setPen(QPen(dark.darker(120), 2));
    p.setBrush(dark);
    p.drawPath(tail);
    // Body and belly.
    p.setBrush(main);
    p.drawEllipse(QRectF(92, 96, 130, 90));
    // A factor of 100 leaves the colour unchanged, so a white bird gets no separate belly tone.
    p.setBrush(main.lighter(b.colour1 == QStringLiteral("白") ? 100 : 135));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(150, 130, 64, 50));
    // Patches of a pied bird.
    if (pied(b.colour1)) {
        p.setBrush(QColor(252, 252, 248));
        // Three white patches of random size, placed within the body area.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(105 + rnd.next(80), 105 + rnd.next(50), 22 + rnd.next(16), 16 + rnd.next(12)));
    }
    // Wing.
    p.setPen(QPen(dark.darker(130), 2));
    p.setBrush(dark);
    QPainterPath wing;
    wing.moveTo(110, 120);
    wing.cubicTo(140, 100, 190, 112, 196, 140);
    wing.cubicTo(170, 160, 130, 166, 104, 150);
    wing.closeSubpath();
    p.drawPath(wing);
    // Head.
    p.setPen(QPen(dark.darker(120), 2));
    p.setBrush(main);
    p.drawEllipse(QRectF(188, 70, 66, 62));
    // The crest is five overlapping dark ellipses along the top of the head, every second one 4 px
    // lower.
    if (b.colour2 == QStringLiteral("梵天")) {
        p.setBrush(dark);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QRectF(196 + i * 9, 60 + (i % 2) * 4, 14, 18));
    }
    // Beak and eye.
    p.setBrush(QColor(150, 150, 156));
    QPainterPath beak;
    beak.moveTo(248, 92);
    beak.lineTo(276, 104);
    beak.lineTo(248, 114);
    beak.closeSubpath();
    p.drawPath(beak);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(226, 88, 11, 11));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(229, 90, 3, 3));
    // Feet.
    p.setPen(QPen(QColor(200, 150, 140), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(150, 180, 146, 190);
    p.drawLine(176, 180, 174, 188);
    // Back to the identity transform, so the code reads normally even on a mirrored bird.
    p.resetTransform();
    // The code, bottom right.
    p.setPen(QColor(60, 60, 60));
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    // Right-aligned inside a 310 px wide box, which leaves a 10 px margin at the edge.
    p.drawText(QRect(0, 206, 310, 28), Qt::AlignRight | Qt::AlignVCenter, b.code());
    return img;
}

// The program's icon: a finch's head in profile on a green leaf-shaped card.
QImage drawIcon()
{
    // ARGB filled with transparency, so the area outside the rounded card stays transparent in the
    // PNG.
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 256, 256);
    g.setColorAt(0, QColor(94, 170, 96));
    g.setColorAt(1, QColor(38, 110, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The card is inset 8 px on each side and has 48 px corner radii.
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    // Body.
    p.setBrush(QColor(250, 246, 236));
    p.drawEllipse(QRectF(42, 100, 150, 110));
    p.setBrush(QColor(176, 122, 70));
    p.drawEllipse(QRectF(56, 122, 90, 60));
    // Head.
    p.setBrush(QColor(250, 246, 236));
    p.drawEllipse(QRectF(120, 52, 90, 86));
    p.setBrush(QColor(176, 122, 70));
    p.drawEllipse(QRectF(128, 56, 50, 40));
    // Beak and eye.
    p.setBrush(QColor(120, 124, 132));
    QPainterPath beak;
    beak.moveTo(204, 86);
    beak.lineTo(240, 102);
    beak.lineTo(204, 116);
    beak.closeSubpath();
    p.drawPath(beak);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(QRectF(170, 80, 16, 16));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(174, 83, 5, 5));
    // A line of descent under the bird.
    p.setPen(QPen(QColor(250, 246, 236), 8, Qt::SolidLine, Qt::RoundCap));
    // A horizontal and a vertical stroke join into a T under the bird.
    p.drawLine(60, 226, 196, 226);
    p.drawLine(128, 210, 128, 226);
    return img;
}

// Birds and pairs are only ever appended, so stored indices stay valid. One generator drives every
// choice, so calling founders, then breed for each generation, then finish fixes the whole
// lineage; changing that order changes every bird.
struct Sample
{
    QList<Bird> birds;
    QList<Pair> pairs;
    Random rnd;

    // The serial becomes the index plus one, so birds[i].serial == i + 1 holds throughout, and row
    // r of the master table is birds[r].
    int addBird(Bird b)
    {
        b.serial = int(birds.size()) + 1;
        birds.append(b);
        return int(birds.size()) - 1;
    }

    // items must not be empty.
    QString pick(const QStringList& items) { return items[rnd.next(int(items.size()))]; }

    // Adds eight generation-0 birds, alternating male (even i) and female, which take serials 1–8.
    // The first four come from the first shop and the last four from the second, and birds 2 and 5
    // carry the 梵天 crest.
    void founders()
    {
        const QStringList shops = {QStringLiteral("小鳥の店 ひばり"), QStringLiteral("ペットショップ 森の鳥")};
        const QStringList colours = {QStringLiteral("白"),   QStringLiteral("茶白"), QStringLiteral("並"),
                                     QStringLiteral("白"),   QStringLiteral("チョコ"), QStringLiteral("黒白"),
                                     QStringLiteral("茶"),   QStringLiteral("茶白")};
        for (int i = 0; i < 8; ++i) {
            Bird b;
            b.male = i % 2 == 0;
            b.generation = 0;
            b.born = QDate(2019, 4, 2 + i * 3);
            b.colour1 = colours[i];
            b.colour2 = i == 2 || i == 5 ? QStringLiteral("梵天") : QString();
            b.boughtFrom = shops[i / 4];
            b.boughtOn = QDate(2019, 8, 10 + i / 4 * 7);
            // Gives one of 1800, 2000, 2200 or 2400.
            b.price = QString::number(1800 + 200 * rnd.next(4));
            b.remarks = i == 0 ? QStringLiteral("よく歌う") : (i == 3 ? QStringLiteral("おとなしい") : QString());
            addBird(b);
        }
    }

    // Only full siblings count. Birds without parents, founders and bought birds, are never
    // related to anyone.
    bool related(int a, int b) const
    {
        // Siblings share their parents' pair.
        return !birds[a].parentPair.isEmpty() && birds[a].parentPair == birds[b].parentPair;
    }

    // The pair of the grandparents on the side of one parent, for the cousin test.
    QStringList grandparentPairs(int i) const
    {
        QStringList out;
        if (birds[i].parentPage == 0)
            return out;
        const Pair& p = pairs[birds[i].parentPage - 1];
        for (int parent : {p.male, p.female})
            if (!birds[parent].parentPair.isEmpty())
                out.append(birds[parent].parentPair);
        return out;
    }

    // Siblings are excluded first, because they share every grandparent pair. Otherwise, one
    // shared grandparent pair is enough to make the two birds cousins.
    bool cousins(int a, int b) const
    {
        if (related(a, b))
            return false;
        const QStringList ga = grandparentPairs(a);
        for (const QString& g : grandparentPairs(b))
            if (ga.contains(g))
                return true;
        return false;
    }

    // Unpaired, living birds of generation g and the given sex, in index order, so the
    // earliest-added birds come first.
    QList<int> generation(int g, bool male) const
    {
        QList<int> out;
        for (int i = 0; i < birds.size(); ++i)
            if (birds[i].generation == g && birds[i].male == male && birds[i].history.isEmpty() &&
                birds[i].ownPair.isEmpty())
                out.append(i);
        return out;
    }

    // A bird bought in to bring new blood when the generation has no partner for a bird.
    int buy(int g, bool male)
    {
        Bird b;
        b.male = male;
        b.generation = g;
        b.born = QDate(2019 + g, 5, 1 + rnd.next(20));
        b.colour1 = pick(kColours);
        b.boughtFrom = QStringLiteral("ペットショップ 森の鳥");
        b.boughtOn = b.born.addDays(100 + rnd.next(30));
        b.price = QString::number(1800 + 200 * rnd.next(4));
        return addBird(b);
    }

    // Forms pairCount pairs from generation g, each raising two broods whose chicks make up
    // generation g + 1. The male and female candidate lists are taken once, and shrink as each
    // pair is formed.
    void breed(int g, int pairCount, bool crossing)
    {
        QList<int> males = generation(g, true);
        QList<int> females = generation(g, false);
        for (int n = 0; n < pairCount; ++n) {
            // If the males run out, one is bought into the same generation.
            if (males.isEmpty())
                males.append(buy(g, true));
            int male = males.first();
            int chosen = -1;
            // The first pair of a crossing generation: any male with a cousin among the females.
            if (crossing && n == 0)
                for (int m : std::as_const(males))
                    for (int f : std::as_const(females))
                        if (chosen < 0 && cousins(m, f)) {
                            // The chosen < 0 guard keeps the first cousin match in scan order; the
                            // loops go on, but change nothing after that.
                            male = m;
                            chosen = f;
                        }
            // The male is removed by value, because the crossing search may have picked one other
            // than the first.
            males.removeOne(male);
            // Otherwise the first female in index order who is neither a sibling nor a cousin is
            // taken.
            for (int f : std::as_const(females))
                if (chosen < 0 && !related(male, f) && !cousins(male, f))
                    chosen = f;
            // If no female is acceptable, a bought one is added, and she can never be related.
            if (chosen < 0)
                chosen = buy(g, false);
            // A bought female is not in the list, so removing her then changes nothing.
            females.removeOne(chosen);
            Pair p;
            p.page = int(pairs.size()) + 1;
            p.male = male;
            p.female = chosen;
            // Pairs of the same generation are formed 5 days apart.
            p.formed = QDate(2020 + g, 2, 1).addDays(n * 5);
            // Pairs formed from generation 4 (kGenerations - 2), the last one bred, get no
            // dissolution date.
            if (g < kGenerations - 2)
                p.dissolved = p.formed.addDays(170 + rnd.next(20));
            p.cageKind = pick({QStringLiteral("竹カゴ"), QStringLiteral("金網カゴ")});
            p.cageSize = pick({QStringLiteral("35cm"), QStringLiteral("40cm")});
            // Marking both birds with the pair code keeps them out of generation() from now on.
            birds[male].ownPair = p.code();
            birds[chosen].ownPair = p.code();
            // This replaces any earlier remark, such as a founder's.
            birds[male].remarks = QStringLiteral("繁殖用");
            birds[chosen].remarks = QStringLiteral("繁殖用");
            p.memo << QStringLiteral("%1 × %2 のペア。").arg(birds[male].colour1, birds[chosen].colour1);
            // The cousin note is written only when the cross-search actually found cousins. If it
            // fell back to an ordinary female, the memo stays plain.
            if (crossing && n == 0 && cousins(male, chosen))
                p.memo << QStringLiteral("いとこ同士の組み合わせ（近親交配の例）。");
            p.memo << QStringLiteral("巣箱は壺巣を使用。");
            // The first brood starts 18–23 days after the pair is formed.
            QDate start = p.formed.addDays(18 + rnd.next(6));
            const int broodCount = 2;
            for (int k = 0; k < broodCount; ++k) {
                Brood b;
                // Three young in the first brood and two in the second make five chicks per pair.
                b.young = k == 0 ? 3 : 2;
                b.start = start;
                // Eggs fall between young+1 and young+3, and hatched is young or young+1. So eggs
                // ≥ hatched ≥ fledgedCount always holds.
                b.eggs = b.young + 1 + rnd.next(3);
                b.hatch = start.addDays(16 + rnd.next(2));
                b.hatched = b.young + rnd.next(2);
                b.fledged = b.hatch.addDays(21 + rnd.next(3));
                b.fledgedCount = b.young;
                // Separation comes 42–46 days after hatching.
                b.separated = b.hatch.addDays(42 + rnd.next(5));
                b.remarks = k == 0 ? QStringLiteral("順調") : QString();
                p.broods.append(b);
                for (int y = 0; y < b.young; ++y) {
                    Bird c;
                    // Sex alternates with y + k: the first brood gives male, female, male and the
                    // second female, male. That is 3 males and 2 females per pair, so three pairs
                    // leave 9 males and 6 females for the next generation.
                    c.male = (y + k) % 2 == 0;
                    c.generation = g + 1;
                    c.born = b.hatch;
                    c.parentPair = p.code();
                    c.parentPage = p.page;
                    // The second brood's first chick gets "2R-1".
                    c.sibling = QStringLiteral("%1R-%2").arg(k + 1).arg(y + 1);
                    c.colour1 = rnd.next(2) == 0 ? birds[male].colour1 : birds[chosen].colour1;
                    // A crest is possible only when a parent has a second colour, and then with a
                    // 1-in-3 chance.
                    if (!birds[male].colour2.isEmpty() || !birds[chosen].colour2.isEmpty())
                        c.colour2 = rnd.next(3) == 0 ? QStringLiteral("梵天") : QString();
                    addBird(c);
                }
                // The next brood starts 10–19 days after this brood is separated.
                start = b.separated.addDays(10 + rnd.next(10));
            }
            pairs.append(p);
        }
    }

    // Must run after every breed call, because it keys on generation, ownPair and serial to fill
    // in sizes, rank, pictures, remarks, sales and deaths.
    void finish()
    {
        const QStringList remarks = {QString(), QString(), QStringLiteral("人懐こい"), QStringLiteral("よく鳴く"),
                                     QString(), QStringLiteral("羽色がきれい")};
        int sold = 0;
        for (Bird& b : birds) {
            b.length = 10 + rnd.next(3);
            b.firstWeight = 8 + rnd.next(3);
            b.weight = 12 + rnd.next(4);
            // B is listed twice, so it is drawn twice as often as A or C.
            b.rank = pick({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("C")});
            // Only generations 0 and 1 get pictures.
            b.picture = b.generation < 2;
            if (b.remarks.isEmpty() && b.generation > 0)
                b.remarks = pick(remarks);
            // Some young of the later generations went to a shop.
            if (b.generation >= 3 && b.ownPair.isEmpty() && b.serial % 4 == 0 && sold < 6) {
                ++sold;
                b.soldTo = pick({QStringLiteral("小鳥の店 さくら"), QStringLiteral("鈴木様")});
                b.soldOn = b.born.addDays(120 + rnd.next(30));
                b.soldPrice = QString::number(2000 + 500 * rnd.next(3));
            }
        }
        // Indices 1 and 6 are founders, since founders() adds the first eight birds.
        birds[1].history = QStringLiteral("2023.11.20 老衰のため死亡");
        birds[6].history = QStringLiteral("2022.12.05 死亡（原因不明）");
        // The first unpaired generation-2 bird in index order gets a death note 75 days after
        // hatching; the loop then stops, so only one bird is marked.
        for (Bird& b : birds)
            if (b.generation == 2 && b.ownPair.isEmpty() && b.history.isEmpty()) {
                b.history = b.born.addDays(75).toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" 死亡（落鳥）");
                break;
            }
    }

    // main uses this to confirm that the run produced at least one cousin pair.
    bool hasCrossing() const
    {
        for (const Pair& p : pairs)
            if (cousins(p.male, p.female))
                return true;
        return false;
    }
};

// Column positions are looked up from the ColumnDefs, so these cells land correctly whatever the
// column order. Writes a caption row, one row per bird, then six blank rows.
QStringList masterLines(const Sample& s, const ColumnDefs& columns)
{
    const ColumnPositions pos = findColumnPositions(columns);
    QStringList lines;
    QStringList captions;
    for (const ColumnDef& c : columns)
        captions.append(c.caption);
    lines.append(line_codec::joinCells(captions));
    const int blankRows = 6;
    for (int r = 0; r < s.birds.size() + blankRows; ++r) {
        // The list is sized to the column count, so any cell not set below stays empty.
        QStringList cells(columns.size());
        // The first cell holds the row number.
        cells[0] = QString::number(r + 1);
        if (r < s.birds.size()) {
            const Bird& b = s.birds[r];
            const ClassNames sample{QStringLiteral("鳥類"), QStringLiteral("サンプル"), QString()};
            cells[pos.whin()] = kBreed;
            cells[pos.wcod()] = b.code();
            cells[pos.wsex()] = b.male ? QStringLiteral("オス") : QStringLiteral("メス");
            // Any bird with a seller is marked bought; all others are marked bred at home.
            cells[pos.wgek()] = b.boughtFrom.isEmpty() ? QStringLiteral("自家生") : QStringLiteral("購入");
            cells[pos.wymd()] = dateText(b.born);
            if (b.parentPage > 0)
                cells[pos.wbra()] = QString::number(s.pairs[b.parentPage - 1].broods.value(b.sibling.left(1).toInt() - 1).young);
            cells[pos.whei()] = QString::number(b.length);
            cells[pos.wwe1()] = QString::number(b.firstWeight);
            cells[pos.wwe2()] = QString::number(b.weight);
            cells[pos.wcl1()] = b.colour1;
            cells[pos.wcl2()] = b.colour2;
            cells[pos.wrnk()] = b.rank;
            // Stored from the big class folder on: the program maps it onto its data root.
            if (b.picture)
                cells[pos.wimg()] = sample.big + u'\\' + sample.mid + u'\\' + b.code() + QStringLiteral(".jpg");
            cells[pos.wmco()] = b.ownPair;
            cells[pos.wpco()] = b.parentPair;
            cells[pos.wfco()] = b.sibling;
            cells[pos.wbik()] = b.remarks;
            cells[pos.whis()] = b.history;
            cells[pos.wksk()] = b.boughtFrom;
            cells[pos.wkmd()] = dateText(b.boughtOn);
            cells[pos.wkkg()] = b.price;
            cells[pos.whsk()] = b.soldTo;
            cells[pos.whmd()] = dateText(b.soldOn);
            cells[pos.whkg()] = b.soldPrice;
        }
        // Empty rows keep their place after the birds when the table opens in display order.
        cells[pos.wnrb()] = QString::number(r + 1);
        lines.append(line_codec::joinCells(cells));
    }
    return lines;
}

// The results table of a bird class, in its default order.
struct ResultColumn
{
    // Column width written into the layout file.
    int width;
    // Column key, written as-is into the layout.
    const char* kind;
    QString title;
    // Marks a date column in the layout flags.
    bool date;
    // Numeric columns write their own index into the layout instead of 0.
    bool numeric;
};

// Built once, on first use. The order must match the cells of each brood row in pageLines.
const QList<ResultColumn>& resultColumns()
{
    static const QList<ResultColumn> columns = {
        {46, "wnum", QStringLiteral(" No"), false, false},
        {90, "whmd", QStringLiteral("抱卵開始日"), true, false},
        {51, "wegc", QStringLiteral("産卵数"), false, true},
        {90, "wfuk", QStringLiteral("孵化年月日"), true, false},
        {51, "wfuc", QStringLiteral("孵化数"), false, true},
        {90, "wsmd", QStringLiteral("巣立年月日"), true, false},
        {51, "wsdc", QStringLiteral("巣立数"), false, true},
        {90, "womd", QStringLiteral("親分年月日"), true, false},
        {51, "wbra", QStringLiteral("兄弟数"), false, true},
        {200, "wbik", QStringLiteral("備考"), false, false},
        {40, "wtou", QStringLiteral("登録"), false, false},
    };
    return columns;
}

// Captions for slots 1–12. pageLines fills slots 13–25 with placeholder names, and pairIndexLines
// reuses a few of these captions.
const QStringList kSlotCaptions = {QStringLiteral("ペア名称"),  QStringLiteral("ペアコード"), QStringLiteral("オス品種"),
                                   QStringLiteral("オスコード"), QStringLiteral("メス品種"), QStringLiteral("メスコード"),
                                   QStringLiteral("ペア結成日"), QStringLiteral("ペア解散日"), QStringLiteral("ケージ種類"),
                                   QStringLiteral("ケージサイズ"), QStringLiteral("自由使用"), QStringLiteral("メモ")};

// A 白 male and a 並 female on page 3 give "白×並 3号".
QString pairName(const Sample& s, const Pair& p)
{
    return s.birds[p.male].colour1 + QStringLiteral("×") + s.birds[p.female].colour1 + QStringLiteral(" ") +
           QString::number(p.page) + QStringLiteral("号");
}

// Writes two counts, the title row, the brood rows, 25 captions and 25 slot texts, then the cage
// kind and size, the memo lines and a closing empty line.
QStringList pageLines(const Sample& s, const Pair& p)
{
    QStringList lines;
    // One more than the number of brood rows, which is 3 for the two broods made here. The next
    // line counts the memo lines written near the end.
    lines.append(QString::number(p.broods.size() + 1));
    lines.append(QString::number(p.memo.size()));
    QStringList titles;
    for (const ResultColumn& c : resultColumns())
        titles.append(c.title);
    lines.append(line_codec::joinCells(titles));
    for (int k = 0; k < p.broods.size(); ++k) {
        const Brood& b = p.broods[k];
        lines.append(line_codec::joinCells({QString::number(k + 1), dateText(b.start), QString::number(b.eggs),
                                            dateText(b.hatch), QString::number(b.hatched), dateText(b.fledged),
                                            QString::number(b.fledgedCount), dateText(b.separated),
                                            QString::number(b.young), b.remarks, QStringLiteral("済")}));
    }
    for (int slot = 1; slot <= 25; ++slot)
        lines.append(slot <= kSlotCaptions.size() ? kSlotCaptions[slot - 1] : QStringLiteral("pLabel%1").arg(slot));
    // Only slots 1–8 are filled here. The cage values of slots 9–10 and the memo of slot 12 follow
    // after the 25 texts, and the other slots stay blank.
    QStringList texts(25);
    texts[0] = pairName(s, p);
    texts[1] = p.code();
    texts[2] = kBreed;
    texts[3] = s.birds[p.male].code();
    texts[4] = kBreed;
    texts[5] = s.birds[p.female].code();
    texts[6] = dateText(p.formed);
    texts[7] = dateText(p.dissolved);
    lines += texts;
    lines.append(p.cageKind);
    lines.append(p.cageSize);
    lines += p.memo;
    lines.append(QString());
    return lines;
}

// Each row has six cells, matching the six columns of indexColumnLines. Rows are numbered from 1,
// and the fNo cell is left empty.
QStringList pairIndexLines(const Sample& s)
{
    QStringList lines;
    lines.append(line_codec::joinCells({QStringLiteral("No"), kSlotCaptions[0], kSlotCaptions[1], kSlotCaptions[6],
                                        kSlotCaptions[7], QStringLiteral("fNo")}));
    int row = 0;
    for (const Pair& p : s.pairs)
        lines.append(line_codec::joinCells({QString::number(++row), pairName(s, p), p.code(), dateText(p.formed),
                                            dateText(p.dissolved), QString()}));
    // The index keeps one free row after the last page.
    lines.append(line_codec::joinCells({QString::number(++row), QString(), QString(), QString(), QString(), QString()}));
    return lines;
}

// A version line, then width, kind and title for each of the six columns, in the same order as the
// cells in pairIndexLines.
QStringList indexColumnLines()
{
    QStringList lines{QStringLiteral("Ver%1").arg(kRunningVersion)};
    const QList<std::tuple<int, QString, QString>> columns = {
        {46, QStringLiteral("wnum"), QStringLiteral(" No")},
        {160, QStringLiteral("whin"), QStringLiteral("   ペア名称")},
        {90, QStringLiteral("wcod"), QStringLiteral("ペアコード")},
        {90, QStringLiteral("wyms"), QStringLiteral("ペア結成日")},
        {90, QStringLiteral("wyme"), QStringLiteral("ペア解散日")},
        {46, QStringLiteral("wfno"), QStringLiteral("fNo")}};
    for (const auto& [width, kind, title] : columns)
        lines << QString::number(width) << kind << title;
    return lines;
}

// The page panel in its default layout, and the results table of a bird class.
QStringList pageLayoutLines()
{
    constexpr int h = 20; // the common box height of the default font
    QStringList lines{QString::number(kRunningVersion)};
    lines << QStringLiteral("2") << QStringLiteral("25") << QStringLiteral("25") << QStringLiteral("2")
          << QStringLiteral("1") << QStringLiteral("1");
    // Each control takes five lines: left, top, width, height and name.
    auto record = [&lines](int left, int top, int width, int height, const QString& name) {
        lines << QString::number(left) << QString::number(top) << QString::number(width) << QString::number(height)
              << name;
    };
    // Left and top of captions 1–12.
    const int captionAt[12][2] = {{19, 18},  {391, 18}, {19, 48},   {391, 48},  {19, 84},   {391, 84},
                                  {624, 19}, {624, 48}, {624, 78},  {624, 108}, {624, 135}, {19, 120}};
    // Left, top and width of edit boxes 1–11.
    const int boxAt[11][3] = {{96, 18, 277},  {474, 18, 121}, {96, 48, 277},  {474, 48, 121},
                              {96, 84, 277},  {474, 84, 121}, {727, 19, 121}, {727, 48, 121},
                              {727, 78, 121}, {727, 108, 121}, {727, 138, 121}};
    for (int n = 1; n <= 25; ++n) {
        const QString name = QStringLiteral("pLabel%1").arg(n);
        // Captions 13–25 are placed at the origin and marked "notUse ".
        if (n <= 12)
            record(captionAt[n - 1][0], captionAt[n - 1][1], 75, h, name);
        else
            record(0, 0, 80, h, QStringLiteral("notUse ") + name);
    }
    for (int n = 1; n <= 25; ++n) {
        const QString name = QStringLiteral("eblEdit%1").arg(n);
        // Slots 9 and 10 keep their values in the drop-down boxes, slot 12 in the memo.
        if (n <= 11 && n != 9 && n != 10)
            record(boxAt[n - 1][0], boxAt[n - 1][1], boxAt[n - 1][2], h, name);
        else
            record(n <= 11 ? boxAt[n - 1][0] : 0, n <= 11 ? boxAt[n - 1][1] : 0, n <= 11 ? 121 : 277, h,
                   QStringLiteral("notUse ") + name);
    }
    record(42, 0, 96, 72, QStringLiteral("Image1"));
    record(618, 0, 96, 72, QStringLiteral("Image2"));
    record(727, 78, 121, h, QStringLiteral("EblComboBox1"));
    record(727, 108, 121, h, QStringLiteral("EblComboBox2"));
    record(614, 10, 2, 190, QStringLiteral("Bevel1"));
    record(57, 117, 316, 96, QStringLiteral("EblMemo1"));
    record(0, 0, 121, h, QStringLiteral("notUse tmpEdit1"));
    lines << QStringLiteral("223") << QStringLiteral("459");
    // Only wbik counts as remembered, so it gets 1 and every other column 0.
    int memory = 0;
    // Each column writes thirteen values. Its date flag is 1 for the four date columns, and
    // numeric columns write their index, so wegc at index 2 writes 2.
    for (int i = 0; i < resultColumns().size(); ++i) {
        const ResultColumn& c = resultColumns()[i];
        const QString kind = QString::fromLatin1(c.kind);
        const bool remembered = kind == QStringLiteral("wbik");
        lines << QString::number(c.width) << kind << c.title << QStringLiteral("1") << QStringLiteral("clWhite")
              << (c.date ? QStringLiteral("1") : QStringLiteral("0"))
              << (kind == QStringLiteral("wbik") ? QStringLiteral("1") : QStringLiteral("0")) << QStringLiteral("0")
              << QStringLiteral("0") << QStringLiteral("0") << QString::number(c.numeric ? i : 0)
              << QStringLiteral("0") << QString::number(remembered ? ++memory : 0);
    }
    return lines;
}

} // namespace

int main(int argc, char* argv[])
{
    // Created before the argument check, because QPainter needs a QGuiApplication to draw text
    // with fonts.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample <data folder>\n");
        return 2;
    }
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString out = DataRoot::join(data, QStringLiteral("sample"));
    // The sample folder is cleared first, so no file from an earlier run stays next to the fresh
    // ones.
    QDir(out).removeRecursively();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "%s: cannot be made\n", qPrintable(out));
        return 1;
    }

    Sample s;
    s.founders();
    // Five calls breed generations 0–4: four pairs from the founders, then three per generation.
    // Crossing starts at g = 2, the first generation whose birds have grandparent pairs.
    for (int g = 0; g < kGenerations - 1; ++g)
        s.breed(g, g == 0 ? 4 : 3, g >= 2);
    s.finish();
    // Before any bought birds, the lineage holds 8 + 4×5 + 4×3×5 = 88 birds.
    if (!s.hasCrossing() || s.birds.size() < 80) {
        std::fprintf(stderr, "the lineage lacks its crossing or its birds (%d birds)\n", int(s.birds.size()));
        return 1;
    }

    const ColumnDefs columns = buildDefaultColumns(96);
    // The master table is written before the column file; a column-file error clears ok without
    // stopping the later writes.
    bool ok = write(DataRoot::join(out, QStringLiteral("十姉妹サンプル.csv")), masterLines(s, columns));
    const QString columnError =
        writeColumnFile(DataRoot::join(out, data_files::columnFile()), columns, kRunningVersion);
    if (!columnError.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(columnError));
        ok = false;
    }
    // Thanks to ok &&, once a text file fails, every later text file is skipped.
    ok = ok && write(DataRoot::join(out, data_files::classIndex(QStringLiteral("サンプル"))),
                     {line_codec::joinCells({QStringLiteral(" No"), QStringLiteral("        品種名"),
                                             QStringLiteral(" 品種ｺｰﾄﾞ"), QStringLiteral(" 年月日"),
                                             QStringLiteral(" 登録"), QStringLiteral(" fNo")}),
                      line_codec::joinCells({QStringLiteral("  1"), QStringLiteral("十姉妹サンプル"),
                                             kMidCode + kFno, QStringLiteral("2020.01.01"), QStringLiteral("済"),
                                             kFno})});
    ok = ok && write(DataRoot::join(out, data_files::pairIndex()), pairIndexLines(s));
    ok = ok && write(DataRoot::join(out, data_files::pairIndexColumns()), indexColumnLines());
    ok = ok && write(DataRoot::join(out, data_files::pairColumnFile()), pageLayoutLines());
    // Ties the male and female code boxes (edits 4 and 6) to the breed caption and box in slots 3
    // and 5.
    ok = ok && write(DataRoot::join(out, data_files::pairEditLinks()),
                     {QStringLiteral("eblEdit4&pLabel3&eblEdit3"), QStringLiteral("eblEdit6&pLabel5&eblEdit5")});
    // One page file per pair, named from its code.
    for (const Pair& p : std::as_const(s.pairs))
        ok = ok && write(DataRoot::join(out, data_files::page(p.code())), pageLines(s, p));
    // A separate generator with the same seed, so drawing never shifts the lineage's draws, and
    // the pictures come out the same on each run.
    Random pictures;
    for (const Bird& b : std::as_const(s.birds)) {
        if (!b.picture)
            continue;
        const QString path = DataRoot::join(out, b.code() + QStringLiteral(".jpg"));
        // The image is written before && ok is checked, so every picture is attempted even after
        // an earlier failure.
        ok = writeImage(path, drawFinch(b, pictures), "JPG", 85) && ok;
    }
    const QString icon = DataRoot::join(data, QStringLiteral("korvena.png"));
    // Quality −1 takes Qt's default. The icon goes into the data folder itself, outside the sample
    // folder that was cleared.
    ok = writeImage(icon, drawIcon(), "PNG", -1) && ok;
    std::printf("%d birds, %d pairs\n", int(s.birds.size()), int(s.pairs.size()));
    // Exit status is 0 only if every file was written, 1 on any failure, and 2 for a wrong
    // argument count.
    return ok ? 0 : 1;
}
