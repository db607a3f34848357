/*
 * Sends a print run to images or to a PDF file, each run following begin, any newSheet calls, then
 * end. ImageTarget paints each sheet into a new white image kept in a list. PdfTarget paints
 * through a PDF writer into an in-memory buffer and writes the buffer to its path only in end.
 */
#include "model/layout/print_targets.h"
#include "model/core/safe_write.h"

#include <QPageLayout>
#include <QPageSize>

namespace layout {

bool ImageTarget::begin(PaperSize, Orientation, QSize layoutSize, const QString&, QString&)
{
    // Layout pixels count 96 per inch, so 793 × 1122 at 300 dpi gives 2478 × 3506 image pixels.
    m_size = (QSizeF(layoutSize) * (m_resolution / 96.0)).toSize();
    m_sheets.clear();
    startSheet();
    return true;
}

void ImageTarget::startSheet()
{
    // The painter is ended before a new image is appended, so it is never left bound to the
    // previous sheet.
    if (m_painter.isActive())
        m_painter.end();
    QImage sheet(m_size, QImage::Format_RGB32);
    // 300 dpi gives 11811 dots per metre.
    sheet.setDotsPerMeterX(qRound(m_resolution / 0.0254));
    sheet.setDotsPerMeterY(qRound(m_resolution / 0.0254));
    sheet.fill(Qt::white);
    m_sheets.append(sheet);
    m_painter.begin(&m_sheets.last());
    m_painter.setRenderHint(QPainter::Antialiasing);
}

void ImageTarget::newSheet()
{
    startSheet();
}

QString ImageTarget::end()
{
    if (m_painter.isActive())
        m_painter.end();
    // An empty string reports success.
    return {};
}

namespace {

QPageSize pageSizeOf(PaperSize paper, QSize layoutSize)
{
    switch (paper) {
    case PaperSize::A4: return QPageSize(QPageSize::A4);
    case PaperSize::B4: return QPageSize(QPageSize::B4);
    case PaperSize::B5: return QPageSize(QPageSize::B5);
    case PaperSize::A3: return QPageSize(QPageSize::A3);
    case PaperSize::A5: return QPageSize(QPageSize::A5);
    case PaperSize::None: break;
    }
    // A size set by the program: its layout pixels at 96 per inch.
    return QPageSize(QSizeF(layoutSize) / 96.0 * 72.0, QPageSize::Point);
}

} // namespace

bool PdfTarget::begin(PaperSize paper, Orientation orientation, QSize layoutSize, const QString& title,
                      QString& error)
{
    // Output of an earlier run is discarded, so one target can serve several runs.
    m_buffer.close();
    m_buffer.setData(QByteArray());
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(m_resolution);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("コルベナ"));
    // The page size is given in portrait form with the orientation set separately, so a landscape
    // layout size is transposed first.
    const QSize portrait = orientation == Orientation::Landscape ? layoutSize.transposed() : layoutSize;
    m_writer->setPageLayout(QPageLayout(pageSizeOf(paper, portrait),
                                        orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait,
                                        QMarginsF()));
    // On failure the writer is released and nothing is written to the path.
    if (!m_painter.begin(m_writer.get())) {
        error = m_path + QStringLiteral("に書き込めません。");
        m_writer.reset();
        return false;
    }
    return true;
}

QString PdfTarget::end()
{
    // Ending the painter completes the PDF in the buffer before it is written out.
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    m_buffer.close();
    const safe_write::Result written = safe_write::writeFile(m_path, m_buffer.data());
    m_buffer.setData(QByteArray());
    // The message joins the path text and the write error with a carriage return.
    if (!written)
        return m_path + QStringLiteral("の書き込みに失敗しました。") + u'\r' + written.error;
    return {};
}

} // namespace layout
