/*
 * Routes mouse input over the current page to the page's graph. graphAt tests a page point against
 * the graph's page rectangle and turns it into graph dots, and each handler passes the event on to
 * the graph's mouse methods. A press stores the graph that accepted it in m_pressed. The release
 * always clears it, and becomes a click only when it lands on that same graph. redrawn reads and
 * clears the graph's selection flag, and marks the page for rendering when the page must be shown
 * again.
 */
#include "application/GraphPointer.h"

#include "graphs/TWPGraph.h"

namespace kvx::application {

graphs::TWPGraph* GraphPointer::graphAt(pageframework::DotPoint pagePoint, pageframework::DotPoint& graphPoint) const {
    documents::TWPPage* page = m_document.currentPage();
    graphs::TWPGraph* graph = page != nullptr ? page->Graph() : nullptr;
    // A page without a graph, or a disabled graph, takes no input.
    if (graph == nullptr || !graph->enabled())
        return nullptr;
    const pageframework::EdgeRect& rect = graph->PageRect;
    // The test includes the edges: with left 100 and right 500, x 100 and x 500 both hit and x 501
    // misses.
    if (pagePoint.x < rect.left || pagePoint.x > rect.right || pagePoint.y < rect.top || pagePoint.y > rect.bottom)
        return nullptr;
    // Graph dots count from the rectangle's top left: page point (150, 230) with left 100 and top
    // 200 gives (50, 30).
    graphPoint = {pagePoint.x - rect.left, pagePoint.y - rect.top};
    return graph;
}

bool GraphPointer::redrawn(graphs::TWPGraph& graph) {
    const bool selectionChanged = graph.SelectionChanged;
    // The flag is cleared as it is read, so one selection change asks for one redraw; NeedsRedraw
    // is left as it is.
    graph.SelectionChanged = false;
    if (!graph.NeedsRedraw && !selectionChanged)
        return false;
    if (documents::TWPPage* page = m_document.currentPage())
        page->NeedsRender = true;
    return true;
}

bool GraphPointer::press(pageframework::DotPoint pagePoint) {
    // Cleared first, so a press off the graph, or one the graph refuses, can never pair with a
    // later release.
    m_pressed = nullptr;
    pageframework::DotPoint point;
    graphs::TWPGraph* graph = graphAt(pagePoint, point);
    if (graph != nullptr && graph->MouseDown(point))
        m_pressed = graph;
    return false;
}

bool GraphPointer::release(pageframework::DotPoint pagePoint, bool shiftDown) {
    const graphs::TWPGraph* pressed = m_pressed;
    // Cleared before the hit test, so a stored press serves one release only, even when that
    // release misses the graph.
    m_pressed = nullptr;
    pageframework::DotPoint point;
    graphs::TWPGraph* graph = graphAt(pagePoint, point);
    if (graph == nullptr)
        return false;
    graph->MouseUp(point);
    // A click is a press and its release on the same graph.
    if (graph != pressed)
        return false;
    graph->Click(shiftDown);
    return redrawn(*graph);
}

bool GraphPointer::doubleClick(pageframework::DotPoint pagePoint) {
    // The press of a double-click never makes a click on its release.
    m_pressed = nullptr;
    pageframework::DotPoint point;
    graphs::TWPGraph* graph = graphAt(pagePoint, point);
    if (graph == nullptr)
        return false;
    graph->LastMousePoint = point;
    // Handed over on every double-click, so a change to editAxis after construction still reaches
    // the graph.
    graph->OnEditAxis = editAxis;
    graph->DblClick();
    // The press the double-click brings: after an axis double-click it only
    // clears the graph's flag.
    graph->MouseDown(point);
    return redrawn(*graph);
}

void GraphPointer::move(pageframework::DotPoint pagePoint) {
    pageframework::DotPoint point;
    if (graphs::TWPGraph* graph = graphAt(pagePoint, point))
        graph->MouseMove(point);
}

} // namespace kvx::application
