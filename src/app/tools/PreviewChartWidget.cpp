/*
 * Keeps one preview chart and paints it through the drawing layer's Qt canvas. setChart stores the
 * chart and schedules a repaint, and paintEvent draws the chart over the whole widget.
 */
#include "app/tools/PreviewChartWidget.h"

#include "render/QtCanvas.h"
#include "render/QtTextMetrics.h"

#include <QPainter>

namespace kvx::app {

PreviewChartWidget::PreviewChartWidget(QWidget* parent) : QWidget(parent) { setMinimumSize(400, 300); }

void PreviewChartWidget::setChart(tools::PreviewChart chart) {
    // The chart is moved in, so the caller's copy is not kept. update() only schedules a paint,
    // and drawing happens later in paintEvent.
    m_chart = std::move(chart);
    update();
}

void PreviewChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const render::QtTextMetrics metrics;
    render::QtCanvas canvas(painter, logicalDpiX(), logicalDpiY(), metrics);
    // The rectangle is the widget's size at paint time, so after a resize the chart is drawn at
    // the new size.
    tools::DrawPreviewChart(canvas, {0, 0, width(), height()}, m_chart);
}

} // namespace kvx::app
