#pragma once

#include "model/layout/page_items.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

// Print targets of the model: sheets drawn into images (the preview of a run, tests) or into a PDF file
// (korvena-cli, and printing on a machine without a printer). A printer is a target of the window code.
namespace layout {

class ImageTarget : public PrintTarget
{
public:
    explicit ImageTarget(double resolution = 96) : m_resolution(resolution) {}

    bool begin(PaperSize paper, Orientation orientation, QSize layoutSize, const QString& title,
               QString& error) override;
    QPainter& painter() override { return m_painter; }
    void newSheet() override;
    QString end() override;
    double resolution() const override { return m_resolution; }

    const QList<QImage>& sheets() const { return m_sheets; }

private:
    void startSheet();

    double m_resolution;
    QSize m_size;
    QList<QImage> m_sheets;
    QPainter m_painter;
};

class PdfTarget : public PrintTarget
{
public:
    explicit PdfTarget(const QString& path, int resolution = 300) : m_path(path), m_resolution(resolution) {}

    bool begin(PaperSize paper, Orientation orientation, QSize layoutSize, const QString& title,
               QString& error) override;
    QPainter& painter() override { return m_painter; }
    void newSheet() override { m_writer->newPage(); }
    // The file is written through the safe write once the run is complete: never a partial PDF.
    QString end() override;
    double resolution() const override { return m_resolution; }

private:
    QString m_path;
    int m_resolution;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
};

} // namespace layout
