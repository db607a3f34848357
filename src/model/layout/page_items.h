#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// A small page-description kit: a page stands for one sheet of paper, layers lie on it, and items (text
// frames, boxes, lines, pictures) lie on the layers. Everything is placed in layout pixels (screen pixels
// at 96 per inch) and scaled when drawn, so that the same page draws onto a preview image, a printer or a
// PDF file through one QPainter path.
//
// The page's print, preview and paginate sequences follow the order BeginDoc / PrintBase / NewPage / EndDoc
// (and their preview and paginate counterparts); a call out of order is refused with the kit's message and
// changes nothing. Layers can only be made by a page or a layer and items only by a layer, so the placement
// rules of the kit hold by construction.
namespace layout {

enum class PaperSize { None, A4, B4, B5, A3, A5 };
enum class Orientation { Portrait, Landscape };

// The page size in layout pixels (portrait A4 794 × 1123 ...), for a screen of screenDpi pixels per inch
// (more than 96 enlarges it) and a zoom (0 < zoom < 1 shrinks it); landscape swaps the sides. None: empty.
QSize paperLayoutSize(PaperSize paper, Orientation orientation, double screenDpi = 96, double zoom = 1.0);
// The printer's paper code (A4 9, B4 12, B5 13, A3 8, A5 11; 0 for None) and orientation code (1, 2).
int paperCode(PaperSize paper);
int orientationCode(Orientation orientation);

// A font as drawn at scale on device (none: a 96 dpi layout): its size in layout pixels (points at 96
// pixels per inch) times the scale, given exactly (not rounded to whole pixels), so that a text measured in
// the layout is as wide on paper.
QFont fontAtScale(const QFont& font, double scale, const QPaintDevice* device = nullptr);
// A 96 dpi image to measure layout texts on.
const QImage& layoutDevice();
// The width of a text (the sum of its characters' advances) and the line height of a font at scale, as
// text frames place them: the same at every scale, times the scale.
qreal textWidth(const QFont& font, const QString& text, double scale = 1.0);
qreal lineHeight(const QFont& font, double scale = 1.0);

// Line styles of frames and lines.
enum LineStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };
// The dash pattern of a line style in device pixels: dash and gap lengths given in points, converted with
// (deviceDpi / 72) / scale and rounded. Empty for a solid line.
QList<qreal> dashPattern(int style, int lineWidth, double deviceDpi, double scale);

class Item
{
public:
    virtual ~Item() = default;

    QRect rect{0, 0, 65, 17}; // layout pixels, relative to the layer
    bool enabled = true;
    int lineStyle = Solid;
    QColor lineColor = Qt::black;
    int lineWidth = 1; // 0: no frame
    bool transparent = false;
    QColor transparentColor = Qt::white;

    // Draws the item into target (its rectangle already scaled onto the canvas).
    virtual void draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const = 0;

protected:
    // The pen of the frame, or none for a line width of 0.
    void setFramePen(QPainter& painter, double scale, double deviceDpi) const;
};

enum class Shape { Rectangle = 0, RoundedRectangle = 1, Circle = 2 };

class Box : public Item
{
public:
    QColor brushColor = Qt::white;
    Shape shape = Shape::Rectangle;
    // Corner radii of a rounded rectangle (layout pixels); roundSame uses roundSize for all four.
    bool roundSame = true;
    int roundSize = 10;
    int roundTL = 10, roundTR = 10, roundBL = 10, roundBR = 10;

    void draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const override;

protected:
    // The outline of the box's shape in target.
    QPainterPath outline(const QRectF& target, double scale) const;
};

enum class TextX { Left = 0, Center = 1, Right = 2, Balance = 3 };
enum class TextY { Top = 0, Center = 1, Bottom = 2 };

// A font, size (points) and colour of one line of a text frame; an empty family keeps the frame's.
struct LineFont
{
    QString family;
    int pointSize = 0;
    QColor color;
};

// One line of a text frame as placed on the canvas: where each character starts, in canvas pixels.
struct PlacedLine
{
    QString text;
    QFont font;
    QColor color;
    qreal top = 0;      // top of the line
    qreal height = 0;   // the line's height (font height, without the line pitch)
    QList<qreal> xs;    // left edge of each character
    QList<qreal> ys;    // top of each character (vertical text); else all equal to top
};

class Text : public Box
{
public:
    Text() { transparent = true; lineWidth = 0; }

    QString text;
    QFont font;              // its point size is in points of a 96-pixel-per-inch layout
    QColor color = Qt::black;
    TextX textX = TextX::Left;
    TextY textY = TextY::Top;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int charPitch = 0;       // extra space after each character
    int linePitch = 0;       // extra space between lines
    int wordSpace = 5;
    bool wordWrap = false;
    bool vertical = false;
    QList<int> lineHeights;  // per line, layout pixels; 0 or missing: the font's height + linePitch
    QList<LineFont> lineFonts; // per line; missing: the frame's font and colour
    bool proportionalNumbers = false;

    // The lines as they are placed in target at scale, measured on device.
    QList<PlacedLine> place(const QRectF& target, double scale, QPaintDevice* device) const;
    void draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const override;
};

class Image : public Box
{
public:
    // Takes the picture; a picture that is not one (it could not be decoded) is refused with the kit's
    // message, and the item keeps none.
    QString setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    void draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const override;

private:
    QImage m_picture;
};

class Line : public Item
{
public:
    QList<QPoint> points; // relative to the item's rectangle
    bool arrows = false;  // arrow heads at the start and at the end

    void draw(QPainter& painter, const QRect& target, double scale, double deviceDpi) const override;
};

enum class Align { Top, Left, Right, Bottom, Client, None };

class Layer
{
public:
    QRect rect;              // relative to its parent; for Top/Bottom only the height counts, Left/Right the width
    Align align = Align::None;
    bool enabled = true;
    // Called before the layer draws: returning 2 leaves the layer out of this page.
    std::function<int()> beforePrint;
    std::function<void()> afterPrint;

    Layer& addLayer();
    // Adds an item of type T (Box, Text, Image, Line) and returns it.
    template <typename T>
    T& add()
    {
        auto item = std::make_unique<T>();
        T& ref = *item;
        m_children.push_back(Child{std::move(item), nullptr});
        return ref;
    }
    void clear() { m_children.clear(); }

    // Lays out the aligned child layers in client (the layer's own rectangle at its place) and draws
    // every enabled child in order.
    void draw(QPainter& painter, const QRect& client, double scale, double deviceDpi) const;

private:
    struct Child
    {
        std::unique_ptr<Item> item;
        std::unique_ptr<Layer> layer;
    };
    std::vector<Child> m_children;
    friend class Page;
    // Places aligned layers inside an area as panels are aligned: top, bottom, left and right ones take
    // their side in order, client ones the rest, the others keep their own rectangle.
    static QList<QRect> arrange(const std::vector<const Layer*>& layers, const QRect& area);
};

// Where the pages of a print run go: a printer, a PDF file or images.
class PrintTarget
{
public:
    virtual ~PrintTarget() = default;
    // Starts the run on paper of this size and orientation; false (with error) when it cannot start.
    virtual bool begin(PaperSize paper, Orientation orientation, QSize layoutSize, const QString& title,
                       QString& error) = 0;
    virtual QPainter& painter() = 0;
    // Starts the next sheet.
    virtual void newSheet() = 0;
    // Ends the run; the failure when its output could not be written.
    virtual QString end() = 0;
    virtual double resolution() const = 0;   // device pixels per inch (vertical)
    virtual QPointF physicalOffset() const { return {}; } // of the printable area, device pixels
};

enum class Mode { None, Printing, Preview, Paginating };

class Page
{
public:
    PaperSize paperSize = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    int marginTop = 36, marginLeft = 36, marginRight = 36, marginBottom = 36;
    double zoomScale = 1.0;
    QString title;
    int firstPage = 0; // print range; 0 = from the start
    int lastPage = 0;  // 0 = to the end
    double screenDpi = 96;
    QSize customSize; // PaperSize::None: the size the program sets (layout pixels)
    // For PaperSize::None: the program sets the printer up itself.
    std::function<void(PrintTarget&)> onSetPrinter;

    QSize size() const
    {
        return paperSize == PaperSize::None ? customSize : paperLayoutSize(paperSize, orientation, screenDpi, zoomScale);
    }
    Layer& addLayer();
    void clear() { m_layers.clear(); }

    // Print: beginDoc, then per page (the program fills the layers) printBase and newPage, then endDoc.
    QString beginDoc(PrintTarget& target);
    QString printBase();
    void newPage();
    QString endDoc(); // the target's failure to write its output, else empty
    // Preview: beginPreview, preview once per page, endPreview.
    QString beginPreview();
    QString preview(QPainter& painter);
    void endPreview();
    // Page count: beginPaginate, paginate per page, endPaginate; then totalPages.
    QString beginPaginate();
    QString paginate();
    void endPaginate();
    // The number of pages of the last pagination; error when there was none.
    int totalPages(QString* error = nullptr) const;

    int pageNumber() const { return m_pageNumber; }
    Mode printMode() const { return m_mode; }
    double scale() const { return m_scale; }
    // Draws the page at percent (25 to 100) of its size with its top left corner at pos.
    QString scaledPreview(QPainter& painter, QPoint pos, int percent) const;
    QString smallPreview(QPainter& painter, QPoint pos, int percent) const { return scaledPreview(painter, pos, percent); }
    // Direct drawing onto the printer while printing (rectangles in layout pixels).
    QString stretchDibDraw(const QRect& rect, const QImage& picture);
    QString textRect(const QRect& rect, QPoint pos, const QString& text, const QFont& font);

    static QString versionText() { return QStringLiteral("2.4.2"); }

    // Draws every enabled layer at scale; offset shifts the layers (a printer's physical offset).
    void drawLayers(QPainter& painter, double scale, double deviceDpi, QPointF offset = {}) const;

private:
    bool inRange(int page) const;

    std::vector<std::unique_ptr<Layer>> m_layers;
    Mode m_mode = Mode::None;
    int m_pageNumber = 0;
    int m_totalPages = -1;
    double m_scale = 1.0;
    PrintTarget* m_target = nullptr;
    bool m_sheetUsed = false;    // the target's current sheet holds a page
    bool m_sheetPending = false; // newPage was called for a page in the range
};

} // namespace layout
