#pragma once

#include "tools/PreviewChart.h"

#include <QWidget>

namespace kvx::app {

// Shows one preview chart of the normalizer, drawn through the drawing
// layer's Qt canvas at one dot per pixel.
class PreviewChartWidget : public QWidget {
public:
    explicit PreviewChartWidget(QWidget* parent = nullptr);
    void setChart(tools::PreviewChart chart);
    const tools::PreviewChart& chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    tools::PreviewChart m_chart;
};

} // namespace kvx::app
