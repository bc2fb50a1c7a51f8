#pragma once

#include "app/BorderDrag.h"

#include "pageframework/DeviceReduction.h"
#include "pageframework/DisplayList.h"
#include "pageframework/PrinterProfile.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <cstdint>
#include <list>
#include <memory>

namespace kvx::app {

// The page container on screen: shows the current page's retained picture
// at its zoom, centred when narrower than the view and 10 pixels from the
// top, with the dotted margin frame when the page asks for it. Zooming and
// scrolling only replay the retained display lists. Screen pixels are
// printer dots × zoom ÷ 100 × 96 ÷ the printer's resolution.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kScreenDpi = 96;
    static constexpr int kTopMarginPixels = 10;

    explicit PageView(QWidget* parent = nullptr);

    // The picture of the page's printable area, on the sheet of printer,
    // with the frames of selected axes (when given) laid over the content.
    // A new selection over the same content only lays the frames over the
    // content's kept picture.
    void setPicture(std::shared_ptr<const pageframework::DisplayList> content,
                    std::shared_ptr<const pageframework::DisplayList> marginFrame,
                    const pageframework::PrinterProfile& printer, std::uint32_t zoomPercent,
                    std::shared_ptr<const pageframework::DisplayList> selection = nullptr);
    void clear();
    void setZoomPercent(std::uint32_t zoomPercent);
    std::uint32_t zoomPercent() const { return m_zoom; }
    bool hasPage() const { return m_content != nullptr; }

    // The page's size on screen at the zoom, and its top-left corner in the
    // viewport (before scrolling).
    QSize pageSizePixels() const;
    QPoint pageOrigin() const;
    // The client area the fit computations use, and the scroll bar sizes.
    QSize clientSize() const;
    int verticalScrollBarWidth() const;
    int horizontalScrollBarHeight() const;

    // Paints the page into an image of the viewport's size (tests, screenshots).
    QImage renderViewport();

    // Where the header's bottom and the footer's top border lie, in dots of
    // the sheet, and the height between the margins; the borders of a part
    // not shown cannot be dragged.
    struct Borders {
        bool headerShown = false;
        std::int32_t headerTopDots = 0;
        std::int32_t headerBottomDots = 0;
        bool footerShown = false;
        std::int32_t footerTopDots = 0;
        std::int32_t footerBottomDots = 0;
        std::int32_t heightBetweenMarginsDots = 0;
        std::int32_t headerPercent = 10;
        std::int32_t footerPercent = 10;
    };
    void setBorders(const Borders& borders) { m_borders = borders; }
    // The viewport's y of a height in sheet dots.
    int viewportYOfDots(std::int32_t dots) const;
    DragKind dragKind() const { return m_dragKind; }

    // Mouse input on the page, handed on in the page's printer dots.
    enum class MouseKind { Press, Release, DoubleClick, Move };
    // The page dots under a point of the viewport.
    pageframework::DotPoint pageDotsAt(const QPoint& viewportPoint) const;

signals:
    // The view took a wheel turn while it lacked the focus.
    void focusTakenByWheel();
    // A header or footer border was dragged: its new height in percent of
    // the height between the margins.
    void borderDragged(kvx::app::DragKind kind, int percent);
    // A page was painted on the screen.
    void pagePainted();
    // The left button went down, up or twice down, or the mouse moved, over
    // the page (not while a border is dragged).
    void pageMouse(kvx::app::PageView::MouseKind kind, kvx::pageframework::DotPoint dots, bool shiftDown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateScrollBars();
    void paintPage(QPainter& painter);
    // The page's picture at a size on screen: replayed from the display
    // lists once, then kept, so that scrolling, repaints and going back to
    // a page or a zoom seen recently only copy pixels.
    const QImage& pagePicture(QSize page);
    // The content's index for replaying it less the markers that land on
    // pixels already drawn: made once per content, kept for the pages shown
    // recently.
    const pageframework::DeviceReduction& reductionOfContent();
    // Pixels below the page's top edge for a viewport position, and back.
    int pageY(const QPoint& viewportPoint) const;
    double pixelsPerDotY() const;
    BorderDragGeometry dragGeometry() const;

    struct Picture {
        std::shared_ptr<const pageframework::DisplayList> content;
        std::shared_ptr<const pageframework::DisplayList> marginFrame;
        QImage image;
        // The image with the selection frames laid over it, for that selection.
        std::shared_ptr<const pageframework::DisplayList> selection;
        QImage selected;
    };
    static constexpr std::size_t kKeptPictures = 4;
    std::list<Picture> m_pictures;
    static constexpr std::size_t kKeptReductions = 2;
    std::list<std::unique_ptr<const pageframework::DeviceReduction>> m_reductions;
    std::shared_ptr<const pageframework::DisplayList> m_content;
    std::shared_ptr<const pageframework::DisplayList> m_marginFrame;
    std::shared_ptr<const pageframework::DisplayList> m_selection;
    pageframework::PrinterProfile m_printer;
    std::uint32_t m_zoom = 25;
    Borders m_borders;
    DragKind m_dragKind = DragKind::None;
    bool m_dragging = false;
    int m_guideY = 0;
};

} // namespace kvx::app
