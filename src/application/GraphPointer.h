#pragma once

#include "application/Document.h"

#include "pageframework/GraphicsTypes.h"

#include <functional>

namespace kvx::graphs {
class TAsse;
class TWPGraph;
}

namespace kvx::application {

// Mouse input over the current page of a document, in the page's printer
// dots (what `ScreenToPage` makes of the view's pixels). A point on the
// page's graph goes to the graph in the graph's own dots: presses and
// releases, a click (a press and its release both on the graph), a
// double-click and the moves that feed the cursor values window. Points
// elsewhere on the page are left alone.
class GraphPointer {
public:
    explicit GraphPointer(Document& document) : m_document(document) {}

    // Runs the axis dialog for an axis; given to the graph before a
    // double-click. Empty: the double-click only selects nothing.
    std::function<void(graphs::TAsse&)> editAxis;

    // Each answers whether the page must be shown again (the graph was
    // marked for redraw, or its axis selection changed).
    bool press(pageframework::DotPoint pagePoint);
    bool release(pageframework::DotPoint pagePoint, bool shiftDown);
    bool doubleClick(pageframework::DotPoint pagePoint);
    void move(pageframework::DotPoint pagePoint);

    // The current page's graph and the point in its dots, when the point
    // lies on the graph (edges included); null otherwise.
    graphs::TWPGraph* graphAt(pageframework::DotPoint pagePoint, pageframework::DotPoint& graphPoint) const;

private:
    bool redrawn(graphs::TWPGraph& graph);

    Document& m_document;
    // The graph a single press went to, until its release.
    const graphs::TWPGraph* m_pressed = nullptr;
};

} // namespace kvx::application
