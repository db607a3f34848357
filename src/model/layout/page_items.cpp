/*
 * Lays out and draws printed pages from layers of items (boxes, texts, images and lines) and runs
 * print, preview and pagination passes under a Page mode. Positions and sizes are layout pixels at
 * 96 dpi. Every draw call gets a scale to device pixels, and text is measured through
 * ScaledMetrics at a fixed reference size so that placement grows linearly with the scale.
 * Page::drawLayers docks the top-level layers inside the page margins, and each Layer::draw walks
 * its children in m_children order, arranging sub-layers and drawing items. The calls of one mode
 * go begin, per-page call, end; refusals come back as message texts, empty on success.
 */
#include "model/layout/page_items.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <cmath>

namespace layout {

namespace {

// Message texts returned by the Page methods below when a call is refused; each method returns an
// empty string on success.
const QString kPrinting = QStringLiteral("プリンタは印刷中です．");
const QString kPaginatingNoPrint = QStringLiteral("Paginate中です、印刷できません．");
const QString kBadRange = QStringLiteral("印刷ページ範囲が正しくありません．");
const QString kNoDoc = QStringLiteral("BeginDocが呼び出されていません．");
const QString kPrintingNoPreview = QStringLiteral("プリンタが印刷中のため、プレビューを開始できません．");
const QString kPaginatingNoPreview = QStringLiteral("Paginate中です、プレビュー表示できません．");
const QString kPrintingNoPaginate = QStringLiteral("印刷中のため、Paginateを開始できません．");
const QString kNoPaginate = QStringLiteral("BeginPaginateが呼び出されていません．");
const QString kNoTotal = QStringLiteral("Paginate処理で総ページ数を取得してください．");
const QString kBadScale = QStringLiteral("印刷スケールが無効です．");
const QString kPrintingOnly = QStringLiteral("印刷中のみ使用可能なメゾッドです．");
const QString kNotBitmap = QStringLiteral("BITMAP以外の画像が印刷に使用されました。");

// A font's size in layout pixels (its points at 96 pixels per inch).
qreal layoutPixels(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // Without a pixel size, the point size is converted at 96 pixels per inch, using 9 points when
    // none is set: 9 * 96 / 72 = 12 pixels.
    return (font.pointSizeF() > 0 ? font.pointSizeF() : 9.0) * 96.0 / 72.0;
}


QRect scaled(const QRect& r, double scale)
{
    const int left = qRound(r.left() * scale);
    const int top = qRound(r.top() * scale);
    // The edges are scaled rather than the size, so rectangles that touch stay touching after
    // rounding: left 1 and width 1 at scale 1.5 give edges 2 and 3. QRect's corner form includes
    // its bottom-right pixel, hence the minus one.
    const int right = qRound((r.left() + r.width()) * scale);
    const int bottom = qRound((r.top() + r.height()) * scale);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A number as the proportional-number switch aligns it: digits with an optional sign, point or commas.
bool isNumber(const QString& text)
{
    // A sign counts only in first place, while points and commas may stand anywhere. At least one
    // digit is needed, so "-" alone is not a number.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool digit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit())
            digit = true;
        else if (!(c == u'.' || c == u',' || ((c == u'-' || c == u'+') && i == 0)))
            return false;
    }
    return digit;
}

// The corner path of a rounded rectangle with its own radius per corner.
QPainterPath roundedPath(const QRectF& r, qreal tl, qreal tr, qreal bl, qreal br)
{
    auto clampR = [&](qreal v) { return qBound(0.0, v, qMin(r.width(), r.height()) / 2); };
    tl = clampR(tl);
    tr = clampR(tr);
    bl = clampR(bl);
    br = clampR(br);
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    p.closeSubpath();
    return p;
}

// Measures a layout font at eight times its size and scales the result: a text placed at any scale is
// the same text scaled, whatever rounding the font engine does at small sizes.
class ScaledMetrics
{
public:
    ScaledMetrics(const QFont& layoutFont, double scale);
    qreal advance(QChar c) const
    {
        // Advances are cached per character code on first use. The cache lives in the shared Font
        // that m_font points to, which is why a const method can fill it.
        auto it = m_font->advances.constFind(c.unicode());
        if (it == m_font->advances.cend())
            it = m_font->advances.insert(c.unicode(), m_font->fm.horizontalAdvance(c));
        return *it * m_factor;
    }
    qreal advance(const QString& text) const { return m_font->fm.horizontalAdvance(text) * m_factor; }
    qreal height() const { return m_font->fm.height() * m_factor; }
    qreal cellHeight(const QString& text) const { return m_font->fm.boundingRect(text).height() * m_factor; }

private:
    // Eight is the reference scale: metrics are taken from the font at eight times its layout size
    // and multiplied by scale / 8.
    static constexpr double kReference = 8.0;
    // The metrics of each font met, kept for the run: a table page measures thousands of cells in a few fonts.
    struct Font
    {
        QFontMetricsF fm;
        QHash<char16_t, qreal> advances;
    };
    // Points into the static cache in the constructor, which keeps every Font alive for the rest
    // of the run.
    Font* m_font;
    double m_factor;
};

} // namespace

QFont fontAtScale(const QFont& font, double scale, const QPaintDevice* device)
{
    QFont f = font;
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    // Point size = layout pixels * scale * 72 / dpi. A 12-pixel font at scale 1 on a 96 dpi device
    // gives 9 points, and on a 600 dpi device at scale 6.25 it gives 12 * 6.25 * 72 / 600 = 9
    // points again. 0.5 points is the floor for tiny scales.
    f.setPointSizeF(qMax(0.5, layoutPixels(font) * scale * 72.0 / dpi));
    // Advances unhinted: the same text is as wide at every scale.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const QImage& layoutDevice()
{
    // A single static 1x1 image serves as the measuring device, so layout metrics never depend on
    // the screen's resolution.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return image;
}

ScaledMetrics::ScaledMetrics(const QFont& layoutFont, double scale) : m_factor(scale / kReference)
{
    // Keyed by the reference font's key, so each distinct family, size and style is measured once
    // and shared by all instances.
    static QHash<QString, std::shared_ptr<Font>> fonts;
    const QFont reference = fontAtScale(layoutFont, kReference, &layoutDevice());
    std::shared_ptr<Font>& font = fonts[reference.key()];
    if (!font)
        font = std::make_shared<Font>(Font{QFontMetricsF(reference, &layoutDevice()), {}});
    m_font = font.get();
}

// Sums per-character advances instead of measuring the string, matching the way Text::place
// positions characters one by one.
qreal textWidth(const QFont& font, const QString& text, double scale)
{
    const ScaledMetrics fm(font, scale);
    qreal width = 0;
    for (const QChar ch : text)
        width += fm.advance(ch);
    return width;
}

qreal lineHeight(const QFont& font, double scale)
{
    return ScaledMetrics(font, scale).height();
}

QSize paperLayoutSize(PaperSize paper, Orientation orientation, double screenDpi, double zoom)
{
    QSizeF s;
    switch (paper) {
    case PaperSize::A4: s = {794, 1123}; break;
    case PaperSize::B4: s = {971, 1376}; break;
    case PaperSize::B5: s = {688, 971}; break;
    case PaperSize::A3: s = {1123, 1587}; break;
    case PaperSize::A5: s = {561, 794}; break;
    case PaperSize::None: return {};
    }
    // Screens above 96 dpi enlarge the page, and zoom only shrinks it (values between 0 and 1).
    // The result is truncated: A4 at 144 dpi gives 1191 x 1684.
    if (screenDpi > 96)
        s *= screenDpi / 96.0;
    if (zoom > 0 && zoom < 1)
        s *= zoom;
    QSize size(int(s.width()), int(s.height()));
    if (orientation == Orientation::Landscape)
        size.transpose();
    return size;
}

int paperCode(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A4: return 9;
    case PaperSize::B4: return 12;
    case PaperSize::B5: return 13;
    case PaperSize::A3: return 8;
    case PaperSize::A5: return 11;
    case PaperSize::None: break;
    }
    return 0;
}

int orientationCode(Orientation orientation)
{
    return orientation == Orientation::Portrait ? 1 : 2;
}

QList<qreal> dashPattern(int style, int lineWidth, double deviceDpi, double scale)
{
    // Pattern lengths are given in points and converted to layout pixels: points at the device's
    // dpi, divided by the scale that setFramePen multiplies back in. With width 1, 96 dpi and
    // scale 1, a dash is round(24 * 4 / 3) = 32 and its gap is round(8 * 4 / 3) = 11.
    const double perPoint = (deviceDpi / 72.0) / (scale > 0 ? scale : 1.0);
    auto px = [&](int points) { return qreal(qRound(points * perPoint)); };
    const int w = lineWidth;
    const qreal dash = px(w + 23), dashGap = px(2 * w + 6);
    const qreal dot = px(w + 3), dotGap = px(2 * w + 2);
    switch (style) {
    case Dash: return {dash, dashGap};
    case Dot: return {dot, dotGap};
    case DashDot: return {dash, dotGap, dot, dotGap};
    case DashDotDot: return {dash, dotGap, dot, dotGap, dot, dotGap};
    default: return {};
    }
}

// --- items ---

void Item::setFramePen(QPainter& painter, double scale, double deviceDpi) const
{
    if (lineWidth <= 0) {
        painter.setPen(Qt::NoPen);
        return;
    }
    const qreal width = qMax(1.0, lineWidth * scale);
    QPen pen(lineColor, width);
    pen.setJoinStyle(Qt::MiterJoin);
    const QList<qreal> pattern = dashPattern(lineStyle, lineWidth, deviceDpi, scale);
    if (!pattern.isEmpty()) {
        // Pattern lengths are layout pixels; a pen counts them in its widths on the device.
        QList<qreal> inWidths;
        // QPen counts dash lengths in pen widths, so each device length is divided by the width,
        // with every dash and gap at least one device pixel.
        for (const qreal v : pattern)
            inWidths.append(qMax(1.0, v * scale) / width);
        // Flat caps keep dashes at their set length; square caps would lengthen each one into its
        // gap.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern(inWidths);
    }
    painter.setPen(pen);
}

QPainterPath Box::outline(const QRectF& target, double scale) const
{
    QPainterPath p;
    switch (shape) {
    case Shape::Rectangle: p.addRect(target); break;
    case Shape::Circle: p.addEllipse(target); break;
    case Shape::RoundedRectangle:
        if (roundSame)
            p = roundedPath(target, roundSize * scale, roundSize * scale, roundSize * scale, roundSize * scale);
        else
            p = roundedPath(target, roundTL * scale, roundTR * scale, roundBL * scale, roundBR * scale);
        break;
    }
    return p;
}

void Box::draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const
{
    painter.save();
    // The frame lies inside the box, as thick as it is drawn.
    const qreal inset = lineWidth > 0 ? qMax(1.0, lineWidth * scale) / 2 : 0;
    // The path is inset by half the pen width so that the stroke, centred on the path, stays
    // inside target. The fill uses the same inset path.
    const QPainterPath path = outline(QRectF(target).adjusted(inset, inset, -inset, -inset), scale);
    if (!transparent)
        painter.fillPath(path, brushColor);
    setFramePen(painter, scale, deviceDpi);
    painter.setBrush(Qt::NoBrush);
    if (lineWidth > 0)
        painter.drawPath(path);
    painter.restore();
}

QList<PlacedLine> Text::place(const QRectF& target, double scale, QPaintDevice* device) const
{
    // Splitting on CRLF, rejoining with LF and splitting again makes both "\r\n" and "\n" break
    // lines.
    QStringList lines = text.split(QStringLiteral("\r\n")).join(u'\n').split(u'\n');
    auto fontOf = [&](qsizetype i, QColor& c) {
        QFont f = font;
        c = color;
        // Line i takes its family, size and colour from lineFonts[i] where they are given; lines
        // beyond that list use the item's font and colour.
        if (i < lineFonts.size()) {
            const LineFont& lf = lineFonts[i];
            if (!lf.family.isEmpty())
                f.setFamily(lf.family);
            if (lf.pointSize > 0)
                f.setPointSize(lf.pointSize);
            if (lf.color.isValid())
                c = lf.color;
        }
        return f;
    };
    const QPaintDevice* drawnOn = device ? device : &layoutDevice();

    QList<PlacedLine> placed;
    if (vertical) {
        // Each line a column from the right edge leftwards, characters stacked downwards in cells as tall
        // as the full-width "茨".
        qreal x = target.right() - marginRight * scale;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            PlacedLine pl;
            pl.text = lines[i];
            const QFont base = fontOf(i, pl.color);
            pl.font = fontAtScale(base, scale, drawnOn);
            const ScaledMetrics fm(base, scale);
            const qreal cell = fm.cellHeight(QStringLiteral("茨"));
            const qreal column = fm.advance(QStringLiteral("茨"));
            // The column width is taken off before placing, so the first line sits against the
            // right margin and each later one further left, linePitch apart.
            x -= column;
            qreal y = target.top() + marginTop * scale;
            pl.top = y;
            pl.height = cell;
            for (const QChar ch : pl.text) {
                Q_UNUSED(ch);
                pl.xs.append(x);
                pl.ys.append(y);
                // Each character cell is the height of the reference glyph plus charPitch.
                // Vertical text is neither wrapped nor aligned by textX or textY.
                y += cell + charPitch * scale;
            }
            placed.append(pl);
            x -= linePitch * scale;
        }
        return placed;
    }

    // Word wrap breaks a line where it would pass the right margin.
    if (wordWrap) {
        QStringList wrapped;
        const qreal room = target.width() - (marginLeft + marginRight) * scale;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QColor c;
            const ScaledMetrics fm(fontOf(i, c), scale);
            QString current;
            qreal width = 0;
            for (const QChar ch : lines[i]) {
                const qreal w = fm.advance(ch) + charPitch * scale;
                // A character that would pass the room starts a new line, but never on an empty
                // one, so a room narrower than one character still holds one character per line.
                if (!current.isEmpty() && width + w > room) {
                    wrapped.append(current);
                    current.clear();
                    width = 0;
                }
                current += ch;
                width += w;
            }
            wrapped.append(current);
        }
        lines = wrapped;
    }

    // Heights first: the vertical start depends on the total.
    qreal total = 0;
    QList<QFont> bases;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        PlacedLine pl;
        pl.text = lines[i];
        const QFont base = fontOf(i, pl.color);
        pl.font = fontAtScale(base, scale, drawnOn);
        pl.height = ScaledMetrics(base, scale).height();
        bases.append(base);
        placed.append(pl);
        const int own = i < lineHeights.size() ? lineHeights[i] : 0;
        // A positive lineHeights entry (in layout pixels) replaces the font height plus linePitch
        // for that line; the same rule advances y further down.
        total += own > 0 ? own * scale : pl.height + linePitch * scale;
    }
    qreal y = target.top();
    switch (textY) {
    case TextY::Top: y += marginTop * scale; break;
    // Center and Bottom use the whole target height and ignore the margins.
    case TextY::Center: y += (target.height() - total) / 2; break;
    case TextY::Bottom: y += target.height() - total; break;
    }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        PlacedLine& pl = placed[i];
        const ScaledMetrics fm(bases[i], scale);
        QList<qreal> advances;
        qreal lineWidth = 0;
        for (const QChar ch : pl.text) {
            advances.append(fm.advance(ch));
            // lineWidth includes a charPitch after the last character.
            lineWidth += advances.last() + charPitch * scale;
        }
        qreal x = target.left();
        qreal spread = 0;
        // Numbers bypass textX and are right-aligned. With target left 0, width 100, scale 1 and a
        // lineWidth of 30 that includes a trailing pitch of 2, x = 100 - 4 - 28 = 68 and the last
        // character ends at 96.
        if (proportionalNumbers && isNumber(pl.text)) {
            // The pitch lies between the digits: the last one ends 4 pixels before the edge.
            x = target.left() + target.width() - 4 * scale - (lineWidth - charPitch * scale);
        } else {
            switch (textX) {
            case TextX::Left: x += marginLeft * scale; break;
            case TextX::Center: x += (target.width() - lineWidth) / 2; break;
            case TextX::Right: x += target.width() - (lineWidth + marginRight * scale); break;
            case TextX::Balance: {
                x += marginLeft * scale;
                const qreal free = target.width() - (marginLeft + marginRight) * scale - lineWidth;
                // Balance spreads the free width evenly over the gaps: width 100, no margins,
                // lineWidth 40 and 5 characters give 60 / 4 = 15 extra per gap. A single character
                // or no free room leaves the line left-aligned at the margin.
                if (pl.text.size() > 1 && free > 0)
                    spread = free / (pl.text.size() - 1);
                break;
            }
            }
        }
        pl.top = y;
        for (qsizetype c = 0; c < pl.text.size(); ++c) {
            pl.xs.append(x);
            pl.ys.append(y);
            x += advances[c] + charPitch * scale + spread;
        }
        const int own = i < lineHeights.size() ? lineHeights[i] : 0;
        y += own > 0 ? own * scale : pl.height + linePitch * scale;
    }
    return placed;
}

void Text::draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const
{
    // The box background and frame go under the text, and the text is clipped to the target.
    Box::draw(painter, target, scale, deviceDpi);
    painter.save();
    painter.setClipRect(target);
    for (const PlacedLine& pl : place(target, scale, painter.device())) {
        painter.setFont(pl.font);
        painter.setPen(pl.color);
        const QFontMetricsF fm(pl.font, painter.device());
        for (qsizetype c = 0; c < pl.text.size(); ++c)
            painter.drawText(QPointF(pl.xs[c], pl.ys[c] + fm.ascent()), QString(pl.text[c]));
    }
    painter.restore();
}

QString Image::setPicture(const QImage& picture)
{
    if (picture.isNull()) {
        m_picture = QImage();
        return kNotBitmap;
    }
    m_picture = picture;
    return {};
}

void Image::draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const
{
    painter.save();
    if (!m_picture.isNull()) {
        painter.setClipPath(outline(QRectF(target), scale));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (transparent) {
            // The transparent colour lets what lies below show through.
            QImage masked = m_picture.convertToFormat(QImage::Format_ARGB32);
            // Only RGB is compared, with alpha masked off. Matching pixels become fully
            // transparent in the converted copy, and m_picture is left as it is.
            const QRgb key = transparentColor.rgb() & 0xFFFFFF;
            for (int y = 0; y < masked.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
                for (int x = 0; x < masked.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key)
                        line[x] = 0;
            }
            painter.drawImage(QRectF(target), masked);
        } else {
            painter.drawImage(QRectF(target), m_picture);
        }
    }
    painter.restore();
    // The frame is drawn after restore, so it lies outside the clip and is centred on the outline
    // without any inset.
    if (lineWidth > 0) {
        painter.save();
        setFramePen(painter, scale, deviceDpi);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline(QRectF(target), scale));
        painter.restore();
    }
}

void Line::draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const
{
    // A line needs two points and a visible width. The points are layout pixels relative to the
    // target's top-left.
    if (points.size() < 2 || lineWidth <= 0)
        return;
    painter.save();
    setFramePen(painter, scale, deviceDpi);
    QPolygonF poly;
    for (const QPoint& p : points)
        poly.append(QPointF(target.left() + p.x() * scale, target.top() + p.y() * scale));
    painter.drawPolyline(poly);
    if (arrows) {
        // A filled head at each end, pointing away from the line.
        const qreal length = qMax(6.0, 4.0 * lineWidth) * scale;
        auto head = [&](QPointF tip, QPointF from) {
            const qreal angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
            QPolygonF h;
            h << tip << tip - QPointF(length * std::cos(angle - M_PI / 8), length * std::sin(angle - M_PI / 8))
              << tip - QPointF(length * std::cos(angle + M_PI / 8), length * std::sin(angle + M_PI / 8));
            painter.setBrush(lineColor);
            painter.drawPolygon(h);
        };
        head(poly.first(), poly[1]);
        head(poly.last(), poly[poly.size() - 2]);
    }
    painter.restore();
}

// --- layers ---

Layer& Layer::addLayer()
{
    // The child layer lives on the heap, so the returned reference stays valid when m_children
    // grows.
    auto layer = std::make_unique<Layer>();
    Layer& ref = *layer;
    m_children.push_back(Child{nullptr, std::move(layer)});
    return ref;
}

QList<QRect> Layer::arrange(const std::vector<const Layer*>& layers, const QRect& area)
{
    QList<QRect> rects;
    // Docking layers take strips off the free area in list order, so earlier layers win. In a 100
    // x 100 area, a Top layer of height 20 gets (0, 0, 100, 20) and free then starts at y 20.
    QRect free = area;
    for (const Layer* l : layers) {
        QRect r;
        switch (l->align) {
        case Align::Top:
            r = QRect(free.left(), free.top(), free.width(), qMin(l->rect.height(), free.height()));
            free.setTop(r.bottom() + 1);
            break;
        case Align::Bottom:
            r = QRect(free.left(), free.bottom() + 1 - qMin(l->rect.height(), free.height()), free.width(),
                      qMin(l->rect.height(), free.height()));
            free.setBottom(r.top() - 1);
            break;
        case Align::Left:
            r = QRect(free.left(), free.top(), qMin(l->rect.width(), free.width()), free.height());
            free.setLeft(r.right() + 1);
            break;
        case Align::Right:
            r = QRect(free.right() + 1 - qMin(l->rect.width(), free.width()), free.top(),
                      qMin(l->rect.width(), free.width()), free.height());
            free.setRight(r.left() - 1);
            break;
        case Align::Client:
        case Align::None:
            break;
        }
        rects.append(r);
    }
    // Client layers take what is left, the others their own rectangle in the area.
    for (size_t i = 0; i < layers.size(); ++i) {
        // Every Client layer gets the same remaining area, and None layers keep their own rect,
        // offset by the area's top-left.
        if (layers[i]->align == Align::Client)
            rects[qsizetype(i)] = free;
        else if (layers[i]->align == Align::None)
            rects[qsizetype(i)] = layers[i]->rect.translated(area.topLeft());
    }
    return rects;
}

void Layer::draw(QPainter& painter, const QRect& client, double scale, double deviceDpi) const
{
    std::vector<const Layer*> layers;
    for (const Child& c : m_children)
        if (c.layer)
            layers.push_back(c.layer.get());
    // Child layers are arranged in the client's own coordinates and moved by its top-left
    // afterwards.
    const QList<QRect> layerRects = arrange(layers, QRect(QPoint(0, 0), client.size()));
    qsizetype next = 0;
    for (const Child& c : m_children) {
        if (c.item) {
            if (c.item->enabled)
                c.item->draw(painter, scaled(c.item->rect.translated(client.topLeft()), scale), scale, deviceDpi);
            continue;
        }
        const Layer& l = *c.layer;
        // next advances for each layer child before the enabled check, so skipped layers do not
        // shift the rectangles of later ones.
        const QRect r = layerRects[next++].translated(client.topLeft());
        // A beforePrint result of 2 skips the layer, its children and its afterPrint.
        if (!l.enabled || (l.beforePrint && l.beforePrint() == 2))
            continue;
        l.draw(painter, r, scale, deviceDpi);
        if (l.afterPrint)
            l.afterPrint();
    }
}

// --- the page ---

Layer& Page::addLayer()
{
    m_layers.push_back(std::make_unique<Layer>());
    return *m_layers.back();
}

void Page::drawLayers(QPainter& painter, double scale, double deviceDpi, QPointF offset) const
{
    std::vector<const Layer*> layers;
    for (const auto& l : m_layers)
        layers.push_back(l.get());
    const QSize s = size();
    const QRect area(marginLeft, marginTop, s.width() - marginLeft - marginRight, s.height() - marginTop - marginBottom);
    const QList<QRect> rects = Layer::arrange(layers, area);
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& l = *layers[i];
        if (!l.enabled || (l.beforePrint && l.beforePrint() == 2))
            continue;
        QRect r = rects[qsizetype(i)];
        // On paper the layers move by the printer's unprintable edge.
        if (!offset.isNull())
            r.translate(-qRound(offset.x() / scale), -qRound(offset.y() / scale));
        l.draw(painter, r, scale, deviceDpi);
        if (l.afterPrint)
            l.afterPrint();
    }
}

bool Page::inRange(int page) const
{
    // A firstPage below 1 counts as 1, and a lastPage of 0 or less means there is no upper bound.
    return page >= qMax(1, firstPage) && (lastPage <= 0 || page <= lastPage);
}

QString Page::beginDoc(PrintTarget& target)
{
    if (m_mode == Mode::Printing)
        return kPrinting;
    if (m_mode == Mode::Paginating)
        return kPaginatingNoPrint;
    if (m_mode == Mode::Preview)
        endPreview();
    // A last page before the first is reset to the first, and the document is not begun; a retry
    // then prints that single page.
    if (lastPage > 0 && lastPage < firstPage) {
        lastPage = firstPage;
        return kBadRange;
    }
    QString error;
    if (paperSize == PaperSize::None && onSetPrinter)
        onSetPrinter(target);
    const QSize s = size().isEmpty() ? QSize(794, 1123) : size();
    if (!target.begin(paperSize, orientation, s, title, error))
        return error;
    m_target = &target;
    m_mode = Mode::Printing;
    m_pageNumber = 0;
    m_sheetUsed = false;
    m_sheetPending = false;
    // Scale from layout pixels to printer pixels: a 600 dpi target with screenDpi 96 gives 6.25.
    m_scale = target.resolution() / screenDpi;
    return {};
}

QString Page::printBase()
{
    if (m_mode != Mode::Printing || !m_target)
        return kNoDoc;
    // Every page counts, printed or not, so numbering stays continuous across skipped pages.
    ++m_pageNumber;
    if (!inRange(m_pageNumber)) {
        // Laid out for the numbering, drawn where nothing reaches the paper.
        const QSize s = size().isEmpty() ? QSize(1, 1) : size();
        QImage dummy(s, QImage::Format_Mono);
        QPainter p(&dummy);
        drawLayers(p, 1.0, screenDpi);
        return {};
    }
    // A new sheet is fed only when newPage asked for one after a sheet was printed, so the first
    // printed page uses the sheet that begin opened.
    if (m_sheetUsed && m_sheetPending)
        m_target->newSheet();
    m_sheetPending = false;
    m_sheetUsed = true;
    m_scale = m_target->resolution() / screenDpi;
    drawLayers(m_target->painter(), m_scale, m_target->resolution(), m_target->physicalOffset());
    return {};
}

void Page::newPage()
{
    // The next sheet is started when a page of the range comes to it: no empty sheet at the end.
    if (m_mode == Mode::Printing && inRange(m_pageNumber))
        m_sheetPending = true;
}

QString Page::endDoc()
{
    if (m_mode != Mode::Printing)
        return {};
    // The target's end result is passed on, and totalPages keeps its value.
    const QString error = m_target ? m_target->end() : QString();
    m_target = nullptr;
    m_mode = Mode::None;
    m_pageNumber = 0;
    return error;
}

QString Page::beginPreview()
{
    if (m_mode == Mode::Printing)
        return kPrintingNoPreview;
    if (m_mode == Mode::Paginating)
        return kPaginatingNoPreview;
    m_mode = Mode::Preview;
    m_pageNumber = 0;
    m_scale = 1.0;
    return {};
}

QString Page::preview(QPainter& painter)
{
    if (m_mode != Mode::Preview)
        return kNoDoc;
    m_scale = 1.0;
    // Each preview call draws one page at scale 1 on white and advances the page number.
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    ++m_pageNumber;
    drawLayers(painter, 1.0, screenDpi);
    return {};
}

void Page::endPreview()
{
    if (m_mode == Mode::Preview) {
        m_mode = Mode::None;
        m_pageNumber = 0;
    }
}

QString Page::beginPaginate()
{
    if (m_mode == Mode::Printing)
        return kPrintingNoPaginate;
    if (m_mode == Mode::Preview)
        endPreview();
    m_mode = Mode::Paginating;
    m_pageNumber = 0;
    // -1 marks the total as unknown until endPaginate stores the number of paginate calls.
    m_totalPages = -1;
    return {};
}

QString Page::paginate()
{
    if (m_mode != Mode::Paginating)
        return kNoPaginate;
    ++m_pageNumber;
    return {};
}

void Page::endPaginate()
{
    if (m_mode != Mode::Paginating)
        return;
    m_totalPages = m_pageNumber;
    m_mode = Mode::None;
    m_pageNumber = 0;
}

int Page::totalPages(QString* error) const
{
    // Until a pagination has finished, the result is -1 and *error, if given, receives kNoTotal.
    if (m_totalPages < 0 && error)
        *error = kNoTotal;
    return m_totalPages;
}

QString Page::scaledPreview(QPainter& painter, QPoint pos, int percent) const
{
    // Changes neither the mode nor the page number, and draws only at 25 to 100 percent.
    if (percent < 25 || percent > 100)
        return kBadScale;
    const double s = percent / 100.0;
    painter.save();
    painter.translate(pos);
    painter.fillRect(QRect(QPoint(0, 0), scaled(QRect(QPoint(0, 0), size()), s).size()), Qt::white);
    // The dpi is scaled with the page so that dash patterns shrink in step.
    drawLayers(painter, s, screenDpi * s);
    painter.restore();
    return {};
}

QString Page::stretchDibDraw(const QRect& rect, const QImage& picture)
{
    if (m_mode != Mode::Printing || !m_target)
        return kPrintingOnly;
    if (picture.isNull())
        return kNotBitmap;
    // Outside the page range nothing is drawn and no error is returned. rect is in layout pixels.
    if (inRange(m_pageNumber))
        m_target->painter().drawImage(QRectF(scaled(rect, m_scale)), picture);
    return {};
}

QString Page::textRect(const QRect& rect, QPoint pos, const QString& text, const QFont& font)
{
    if (m_mode != Mode::Printing || !m_target)
        return kPrintingOnly;
    if (!inRange(m_pageNumber))
        return {};
    QPainter& p = m_target->painter();
    p.save();
    const QRect r = scaled(rect, m_scale);
    p.setClipRect(r);
    const QFont f = fontAtScale(font, m_scale, p.device());
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    // pos is in layout pixels and marks the top-left of the text (the ascent is added for the
    // baseline); it is not an offset within rect, which only clips.
    p.drawText(QPointF(pos.x() * m_scale, pos.y() * m_scale + fm.ascent()), text);
    p.restore();
    return {};
}

} // namespace layout
