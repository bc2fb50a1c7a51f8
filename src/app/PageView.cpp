/*
 * Shows one printed page inside a scroll area. The content and margin-frame display lists are
 * rendered at the current zoom into an image, centred horizontally below a fixed top gap, with a
 * drop shadow and an optional selection overlay. Rendered images and device reductions are kept in
 * small most-recent-first caches keyed by list identity and size, so returning to an earlier zoom
 * or repainting needs no new replay. Mouse input is turned into page dots and emitted, except near
 * the header or footer border, where a press starts a drag that draws a dotted guide and emits the
 * new border percentage on release.
 */
#include "app/PageView.h"

#include "application/PageFit.h"
#include "render/ScreenPicture.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace kvx::app {

namespace {

// dots × zoom ÷ (printer dpi ÷ screen dpi) ÷ 100, to the nearest pixel.
int dotsToScreen(std::int64_t dots, std::uint32_t zoom, std::int32_t printerDpi) {
    // A zero or negative dpi falls back to the screen dpi, so the scale reduces to zoom ÷ 100.
    if (printerDpi <= 0)
        printerDpi = PageView::kScreenDpi;
    // For example, 1200 dots at a printer dpi twice kScreenDpi and zoom 150 give 1200 × 150 ÷ 2 ÷
    // 100 = 900 pixels.
    return static_cast<int>(std::llround(static_cast<double>(dots) * zoom * PageView::kScreenDpi /
                                         (static_cast<double>(printerDpi) * 100.0)));
}

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("PageBox"));
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets moves without a pressed button reach mouseMoveEvent, which sets the resize
    // cursor near a border.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

// The caches are not cleared here: entries are matched by list pointer, so new lists simply miss,
// and unchanged lists reuse their images.
void PageView::setPicture(std::shared_ptr<const pageframework::DisplayList> content,
                          std::shared_ptr<const pageframework::DisplayList> marginFrame,
                          const pageframework::PrinterProfile& printer, std::uint32_t zoomPercent,
                          std::shared_ptr<const pageframework::DisplayList> selection) {
    m_content = std::move(content);
    m_marginFrame = std::move(marginFrame);
    m_selection = std::move(selection);
    m_printer = printer;
    m_zoom = zoomPercent;
    updateScrollBars();
    viewport()->update();
}

// Also drops both caches, releasing their images and reductions; with no content the page size is
// empty and both scroll ranges become 0.
void PageView::clear() {
    m_pictures.clear();
    m_reductions.clear();
    m_content.reset();
    m_marginFrame.reset();
    m_selection.reset();
    updateScrollBars();
    viewport()->update();
}

// Older pictures stay cached by size, so returning to an earlier zoom reuses its image.
void PageView::setZoomPercent(std::uint32_t zoomPercent) {
    if (zoomPercent == m_zoom)
        return;
    m_zoom = zoomPercent;
    updateScrollBars();
    viewport()->update();
}

QSize PageView::pageSizePixels() const {
    if (!m_content)
        return {};
    return {dotsToScreen(m_printer.physicalWidthDots(), m_zoom, m_printer.dpiX()),
            dotsToScreen(m_printer.physicalHeightDots(), m_zoom, m_printer.dpiY())};
}

QPoint PageView::pageOrigin() const {
    const QSize page = pageSizePixels();
    const int width = viewport()->width();
    // A page narrower than the viewport is centred, e.g. 600 pixels in an 800-pixel viewport
    // starts at x 100; a wider one starts at 0 and scrolls.
    return {page.width() < width ? (width - page.width()) / 2 : 0, kTopMarginPixels};
}

QSize PageView::clientSize() const { return size() - QSize(2 * frameWidth(), 2 * frameWidth()); }

int PageView::verticalScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

int PageView::horizontalScrollBarHeight() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void PageView::updateScrollBars() {
    const QSize page = pageSizePixels();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - view.width()));
    // The top gap is counted twice, so the same gap stays below the page when scrolled to the end.
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * kTopMarginPixels - view.height()));
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

const QImage& PageView::pagePicture(QSize page) {
    // Linear search for the same content pointer, margin-frame pointer and pixel size.
    auto entry = m_pictures.begin();
    while (entry != m_pictures.end() &&
           !(entry->content == m_content && entry->marginFrame == m_marginFrame && entry->image.size() == page))
        ++entry;
    if (entry != m_pictures.end()) {
        // Most recent first.
        m_pictures.splice(m_pictures.begin(), m_pictures, entry);
    } else {
        // Replayed from the retained lists less the markers that would land
        // on pixels already drawn at this size: a zoom step costs what shows.
        const pageframework::ReplayOmissions omitted = render::screenOmissions(reductionOfContent(), m_printer, page);
        QImage image = render::paintScreenPicture(*m_content, m_marginFrame.get(), m_printer, page, &omitted);
        // The selection fields start empty, so the overlay is drawn on the first use with a
        // selection.
        m_pictures.push_front({m_content, m_marginFrame, std::move(image), nullptr, {}});
        // Beyond kKeptPictures, the least recently used picture is dropped.
        if (m_pictures.size() > kKeptPictures)
            m_pictures.pop_back();
    }
    Picture& picture = m_pictures.front();
    if (!m_selection)
        return picture.image;
    // The overlay is cached per selection pointer; it is redrawn only when the selection list
    // changes.
    if (picture.selection != m_selection) {
        // The frames over a copy of the content's picture: the content is
        // not replayed again.
        picture.selected = picture.image.copy();
        render::paintScreenSelection(picture.selected, *m_selection, m_marginFrame.get(), m_printer);
        picture.selection = m_selection;
    }
    return picture.selected;
}

// Same most-recent-first scheme as the pictures, with one reduction per content list, capped at
// kKeptReductions.
const pageframework::DeviceReduction& PageView::reductionOfContent() {
    for (auto entry = m_reductions.begin(); entry != m_reductions.end(); ++entry) {
        if ((*entry)->list() == m_content) {
            m_reductions.splice(m_reductions.begin(), m_reductions, entry);
            return *m_reductions.front();
        }
    }
    m_reductions.push_front(std::make_unique<pageframework::DeviceReduction>(m_content));
    if (m_reductions.size() > kKeptReductions)
        m_reductions.pop_back();
    return *m_reductions.front();
}

void PageView::paintPage(QPainter& painter) {
    if (!m_content)
        return;
    const QSize page = pageSizePixels();
    if (page.isEmpty())
        return;
    const QPoint origin = pageOrigin() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The shadow is filled first and the picture drawn over it, so only a 3-pixel strip shows at
    // the right and bottom.
    painter.fillRect(QRect(origin + QPoint(3, 3), page), QColor(0x40, 0x40, 0x40));
    painter.drawImage(origin, pagePicture(page));
    if (m_dragging) {
        // The guide: from the header's top down to the pointer, or from the
        // pointer down to the footer's bottom, across the page.
        const BorderDragGeometry geometry = dragGeometry();
        const int top = m_dragKind == DragKind::Header ? geometry.headerTop : m_guideY;
        const int bottom = m_dragKind == DragKind::Header ? m_guideY : geometry.footerBottom;
        painter.save();
        // The clip keeps the guide within the page even when the pointer has left it.
        painter.setClipRect(QRect(origin, page));
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(QRect(origin.x() + 1, origin.y() + top, page.width() - 3, bottom - top));
        painter.restore();
    }
}

double PageView::pixelsPerDotY() const {
    // Without content this gives 0, which mouseMoveEvent uses to ignore moves; the max keeps the
    // division off zero.
    return m_content ? static_cast<double>(pageSizePixels().height()) / std::max(1, m_printer.physicalHeightDots())
                     : 0.0;
}

int PageView::viewportYOfDots(std::int32_t dots) const {
    return static_cast<int>(std::lround(dots * pixelsPerDotY())) + pageOrigin().y() - verticalScrollBar()->value();
}

int PageView::pageY(const QPoint& viewportPoint) const {
    // For example, viewport y 50, scroll 200 and origin y 10 give page y 240.
    return viewportPoint.y() + verticalScrollBar()->value() - pageOrigin().y();
}

BorderDragGeometry PageView::dragGeometry() const {
    const double scale = pixelsPerDotY();
    BorderDragGeometry geometry;
    geometry.headerTop = static_cast<std::int32_t>(std::lround(m_borders.headerTopDots * scale));
    geometry.footerBottom = static_cast<std::int32_t>(std::lround(m_borders.footerBottomDots * scale));
    // Kept at least 1 pixel even when the scaled height rounds to 0.
    geometry.heightBetweenMargins =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(m_borders.heightBetweenMarginsDots * scale)));
    geometry.headerPercent = m_borders.headerPercent;
    geometry.footerPercent = m_borders.footerPercent;
    return geometry;
}

pageframework::DotPoint PageView::pageDotsAt(const QPoint& viewportPoint) const {
    const QPoint onPage = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) -
                          pageOrigin();
    return application::ScreenToPage(onPage.x(), onPage.y(), m_zoom, m_printer, kScreenDpi);
}

// During a drag only the guide moves; otherwise the move is emitted and m_dragKind is updated, and
// a later press relies on that value.
void PageView::mouseMoveEvent(QMouseEvent* event) {
    const double scale = pixelsPerDotY();
    if (scale <= 0)
        return;
    const int y = pageY(event->position().toPoint());
    if (m_dragging) {
        m_guideY = clampGuide(m_dragKind, y, dragGeometry());
        viewport()->update();
        return;
    }
    emit pageMouse(MouseKind::Move, pageDotsAt(event->position().toPoint()), false);
    // For example, page y 240 at 0.2 pixels per dot is 1200 dots.
    const auto yDots = static_cast<std::int32_t>(std::lround(y / scale));
    m_dragKind = borderNear(yDots, m_borders.headerShown, m_borders.headerBottomDots, m_borders.footerShown,
                            m_borders.footerTopDots);
    viewport()->setCursor(m_dragKind == DragKind::None ? Qt::ArrowCursor : Qt::SizeVerCursor);
}

// A press over a border starts a drag and is neither emitted nor passed to the base class; other
// buttons there go to the base class.
void PageView::mousePressEvent(QMouseEvent* event) {
    if (m_content && event->button() == Qt::LeftButton && m_dragKind == DragKind::None)
        emit pageMouse(MouseKind::Press, pageDotsAt(event->position().toPoint()),
                       event->modifiers().testFlag(Qt::ShiftModifier));
    if (m_dragKind == DragKind::None || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_dragging = true;
    m_guideY = clampGuide(m_dragKind, pageY(event->position().toPoint()), dragGeometry());
    viewport()->update();
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) {
        if (m_content && event->button() == Qt::LeftButton)
            emit pageMouse(MouseKind::Release, pageDotsAt(event->position().toPoint()),
                           event->modifiers().testFlag(Qt::ShiftModifier));
        return QAbstractScrollArea::mouseReleaseEvent(event);
    }
    // The guide's last position is ignored: the percentage comes from the release point itself.
    m_dragging = false;
    const int percent = percentOfGuide(m_dragKind, pageY(event->position().toPoint()), dragGeometry());
    const DragKind kind = m_dragKind;
    viewport()->update();
    emit borderDragged(kind, percent);
}

void PageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_content && event->button() == Qt::LeftButton && m_dragKind == DragKind::None)
        emit pageMouse(MouseKind::DoubleClick, pageDotsAt(event->position().toPoint()),
                       event->modifiers().testFlag(Qt::ShiftModifier));
    else
        QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    paintPage(painter);
    if (m_content)
        emit pagePainted();
}

// Paints as paintEvent does, but into an opaque image of the viewport's size, and emits no
// pagePainted.
QImage PageView::renderViewport() {
    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&image);
    paintPage(painter);
    return image;
}

void PageView::wheelEvent(QWheelEvent* event) {
    // The first wheel turn over an unfocused view only takes focus; ignoring the event lets it
    // propagate to the parent.
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        emit focusTakenByWheel();
        event->ignore();
        return;
    }
    const int turn = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (turn == 0)
        return;
    // Any modifier or held button turns the wheel into horizontal scrolling.
    const bool sideways = event->modifiers() != Qt::NoModifier || event->buttons() != Qt::NoButton;
    QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
    // Each event moves one fixed step whatever the delta; for example, -120 (turning down) adds
    // 20.
    bar->setValue(bar->value() + (turn < 0 ? bar->singleStep() : -bar->singleStep()));
    event->accept();
}

} // namespace kvx::app
