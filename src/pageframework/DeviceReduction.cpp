#include "pageframework/DeviceReduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace kvx::pageframework {

namespace {

// As deep as a replay goes; deeper lists are kept as they are.
constexpr int kMaxNesting = 8;
// A shape of more points is not one of a run of small shapes.
constexpr std::size_t kMaxFormPoints = 8;
// Nor is a shape wider or taller than this many device pixels.
constexpr double kMaxShapePixels = 32;
// Forms a list tells apart; shapes of further forms are always kept.
constexpr std::int32_t kMaxForms = 0xFFFF;
// Cells per device pixel along each axis; each cell keeps one shape of a
// run and form. A tiny outline drawn at one place within a pixel may leave
// out a row that the same outline half a pixel away covers: kept at four
// places per pixel, a run still covers nearly all its shapes cover, at a
// fraction of their cost.
constexpr double kCellsPerPixel = 2;
// Cells this far from the origin or beyond are not grouped; the others are
// numbered from kCellOffset on.
constexpr double kCellLimit = 1 << 23;
constexpr std::uint64_t kCellOffset = 1 << 23;
// The form of a command that is no shape; Run::form of a run of shapes of
// several forms.
constexpr std::int32_t kNoShape = -1;
constexpr std::int32_t kMixedForms = -2;

// The form of a small shape without its place: the command type and its
// points relative to the first (a rectangle or an ellipse: its size).
struct Form {
    std::size_t type = 0;
    std::size_t count = 0;
    std::array<DotPoint, kMaxFormPoints> offsets{};
    bool operator==(const Form& other) const {
        return type == other.type && count == other.count &&
               std::equal(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(count), other.offsets.begin());
    }
};

struct FormHash {
    std::size_t operator()(const Form& form) const {
        std::uint64_t h = form.type * 31 + form.count;
        for (std::size_t i = 0; i < form.count; ++i)
            h = (h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(form.offsets[i].x)) << 32 |
                      static_cast<std::uint32_t>(form.offsets[i].y))) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A small shape as the reduction sees it.
struct Shape {
    const Pen* pen = nullptr;
    const Brush* brush = nullptr;  // null: a line, drawn without the brush
    DotPoint reference;
    DotPoint size;  // of its bounds
    Form form;
};

void rectShape(std::size_t type, const DotRect& rect, const Pen& pen, const Brush& brush, Shape& shape) {
    shape.pen = &pen;
    shape.brush = &brush;
    shape.reference = {rect.left, rect.top};
    shape.size = {std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)};
    shape.form.type = type;
    shape.form.count = 1;
    shape.form.offsets[0] = {rect.right - rect.left, rect.bottom - rect.top};
}

bool pointsShape(std::size_t type, const std::vector<DotPoint>& points, const Pen& pen, const Brush* brush,
                 Shape& shape) {
    if (points.empty() || points.size() > kMaxFormPoints)
        return false;
    shape.pen = &pen;
    shape.brush = brush;
    shape.reference = points.front();
    DotRect bounds{points.front().x, points.front().y, points.front().x, points.front().y};
    shape.form.type = type;
    shape.form.count = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DotPoint& p = points[i];
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
        shape.form.offsets[i] = {p.x - points.front().x, p.y - points.front().y};
    }
    shape.size = {bounds.width(), bounds.height()};
    return true;
}

// Whether a shape's pixels come in one colour: then the pixels of a run are
// the union of its shapes whatever their order, and a dropped shape's are
// within a pixel of a kept one. A fill of another colour than the outline
// shows where later outlines leave it, which depends on every shape drawn.
bool oneColour(const Pen& pen, const Brush* brush) {
    return !brush || brush->style == BrushStyle::Clear || pen.style == PenStyle::Clear || brush->colour == pen.colour;
}

// Whether the command is a shape that may be one of a run, and which.
bool shapeOf(const Command& command, Shape& shape) {
    if (const auto* c = std::get_if<DrawRectangle>(&command)) {
        rectShape(command.index(), c->rect, c->pen, c->brush, shape);
        return true;
    }
    if (const auto* c = std::get_if<DrawEllipse>(&command)) {
        rectShape(command.index(), c->rect, c->pen, c->brush, shape);
        return true;
    }
    if (const auto* c = std::get_if<DrawPolygon>(&command))
        return pointsShape(command.index(), c->points, c->pen, &c->brush, shape);
    if (const auto* c = std::get_if<DrawPolyline>(&command))
        return pointsShape(command.index(), c->points, c->pen, nullptr, shape);
    return false;
}

// The device pixels where shapes of a run began, by form: open addressing
// over 64-bit keys, emptied at each run's start in proportion to what the
// run put in.
class CellTable {
public:
    CellTable() : m_slots(1024, kEmpty) {}

    // Whether the key was new.
    bool insert(std::uint64_t key) {
        if (2 * (m_used.size() + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        // Every bit of the key reaches the slot number.
        std::uint64_t mixed = key ^ (key >> 33);
        mixed *= 0xFF51AFD7ED558CCDull;
        mixed ^= mixed >> 33;
        for (std::size_t i = static_cast<std::size_t>(mixed) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key)
                return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = key;
                m_used.push_back(i);
                return true;
            }
        }
    }
    void clear() {
        for (const std::size_t i : m_used)
            m_slots[i] = kEmpty;
        m_used.clear();
    }

private:
    void grow() {
        std::vector<std::uint64_t> keys;
        keys.reserve(m_used.size());
        for (const std::size_t i : m_used)
            keys.push_back(m_slots[i]);
        m_slots.assign(m_slots.size() * 2, kEmpty);
        m_used.clear();
        for (const std::uint64_t key : keys)
            insert(key);
    }

    // Keys never take this value: their form number stays below 0xFFFF.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    std::vector<std::uint64_t> m_slots;
    std::vector<std::size_t> m_used;
};

// The cells where the shapes of a run began: the cells of the list's own
// area as one bit each for the form met first (a run of curve markers has
// one form), a CellTable for other forms and for cells outside the area.
// Bits are cleared at each run's start in proportion to what the run set.
class RunCells {
public:
    // The grid over cells [left, right) x [top, bottom) (offset by
    // kCellOffset, as the keys are); none when the area is empty or larger
    // than kMaxGridCells.
    void cover(std::uint64_t left, std::uint64_t top, std::uint64_t right, std::uint64_t bottom) {
        m_left = left;
        m_top = top;
        m_width = right > left ? right - left : 0;
        m_height = bottom > top ? bottom - top : 0;
        if (m_width * m_height > kMaxGridCells)
            m_width = m_height = 0;
        const std::size_t words = static_cast<std::size_t>((m_width * m_height + 63) / 64);
        if (m_bits.size() < words)
            m_bits.resize(words, 0);
    }
    void startRun(std::int32_t form) {
        clear();
        m_gridForm = form;
    }
    // Whether no shape of the run and form began in the cell before.
    bool insert(std::uint64_t cellX, std::uint64_t cellY, std::int32_t form) {
        if (form != m_gridForm)
            return m_table.insert(cellX << 40 | cellY << 16 | static_cast<std::uint64_t>(form));
        return insertOfRunForm(cellX, cellY);
    }
    // The same for a shape of the form the run started with.
    bool insertOfRunForm(std::uint64_t cellX, std::uint64_t cellY) {
        const std::uint64_t column = cellX - m_left;
        const std::uint64_t row = cellY - m_top;
        if (column >= m_width || row >= m_height)
            return m_table.insert(cellX << 40 | cellY << 16 | static_cast<std::uint64_t>(m_gridForm));
        const std::uint64_t bit = row * m_width + column;
        std::uint64_t& word = m_bits[static_cast<std::size_t>(bit / 64)];
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if (word & mask)
            return false;
        if (word == 0)
            m_setWords.push_back(static_cast<std::size_t>(bit / 64));
        word |= mask;
        return true;
    }
    void clear() {
        for (const std::size_t i : m_setWords)
            m_bits[i] = 0;
        m_setWords.clear();
        m_table.clear();
    }

private:
    // 32 million cells: a page of 4000 x 2000 pixels, 4 MB of bits.
    static constexpr std::uint64_t kMaxGridCells = std::uint64_t{1} << 25;
    std::uint64_t m_left = 0;
    std::uint64_t m_top = 0;
    std::uint64_t m_width = 0;
    std::uint64_t m_height = 0;
    std::int32_t m_gridForm = -1;
    std::vector<std::uint64_t> m_bits;
    std::vector<std::size_t> m_setWords;
    CellTable m_table;
};

// The device pixel a coordinate lies in (|v| below kCellLimit).
std::int64_t floorToInteger(double v) {
    const auto truncated = static_cast<std::int64_t>(v);
    return truncated > v ? truncated - 1 : truncated;
}

// The number of the cell a device coordinate lies in; false far off.
bool cellOf(double devicePixels, std::uint64_t& cell) {
    const double v = devicePixels * kCellsPerPixel;
    if (!(std::abs(v) < kCellLimit))
        return false;
    cell = static_cast<std::uint64_t>(floorToInteger(v) + static_cast<std::int64_t>(kCellOffset));
    return true;
}

DeviceMapping nestedMapping(const DeviceMapping& device, const DotRect& target, const DisplayList& list) {
    // The list's dots stretch over the target.
    const double stretchX = static_cast<double>(target.width()) / list.widthDots();
    const double stretchY = static_cast<double>(target.height()) / list.heightDots();
    return {device.scaleX * stretchX, device.scaleX * target.left + device.offsetX, device.scaleY * stretchY,
            device.scaleY * target.top + device.offsetY};
}

} // namespace

struct DeviceReduction::Node {
    std::shared_ptr<const DisplayList> list;
    // Per command: the first point of a small shape and its form; form
    // kNoShape for the rest.
    std::vector<DotPoint> places;
    std::vector<std::int32_t> forms;
    // Runs of consecutive shapes, commands [begin, end): one form, or
    // kMixedForms.
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::int32_t form = kNoShape;
    };
    std::vector<Run> runs;
    // Per form: the size of its bounds in the list's dots.
    std::vector<DotPoint> formSizes;
    std::vector<std::unique_ptr<Node>> nested;
    // The index of each nested list's command.
    std::vector<std::size_t> nestedCommands;

    static std::unique_ptr<Node> make(std::shared_ptr<const DisplayList> list, int depth);
    // What the list leaves out on the device, into omissions (empty).
    void reduce(const DeviceMapping& device, RunCells& cells, ReplayOmissions& omissions) const;
    // Marks in dropped the shapes of commands [begin, end), small shapes of
    // one run, that a later one of their form and cell hides; oneForm when
    // they all have the form of the last.
    template <bool oneForm>
    bool dropRepeated(std::size_t begin, std::size_t end, const DeviceMapping& device, RunCells& cells,
                      std::vector<char>& dropped) const;
};

std::unique_ptr<DeviceReduction::Node> DeviceReduction::Node::make(std::shared_ptr<const DisplayList> list,
                                                                   int depth) {
    auto node = std::make_unique<Node>();
    node->list = std::move(list);
    if (!node->list || depth > kMaxNesting || node->list->widthDots() <= 0 || node->list->heightDots() <= 0)
        return node;
    const std::vector<Command>& commands = node->list->commands();
    node->places.resize(commands.size());
    node->forms.assign(commands.size(), kNoShape);
    std::unordered_map<Form, std::int32_t, FormHash> forms;
    std::int32_t lastForm = kNoShape;
    Form lastShapeForm;
    // A run: consecutive shapes of one pen, and of one brush where they fill.
    bool inRun = false;
    Pen runPen;
    const Brush* runBrush = nullptr;
    Shape shape;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!shapeOf(commands[i], shape) || !oneColour(*shape.pen, shape.brush)) {
            inRun = false;
            if (const auto* c = std::get_if<DrawList>(&commands[i]); c && c->list) {
                node->nested.push_back(make(c->list, depth + 1));
                node->nestedCommands.push_back(i);
            }
            continue;
        }
        std::int32_t form = lastForm;
        if (form == kNoShape || !(shape.form == lastShapeForm)) {
            const auto found = forms.find(shape.form);
            if (found != forms.end()) {
                form = found->second;
            } else if (static_cast<std::int32_t>(forms.size()) < kMaxForms) {
                form = static_cast<std::int32_t>(forms.size());
                forms.emplace(shape.form, form);
                node->formSizes.push_back(shape.size);
            } else {
                inRun = false;
                continue;
            }
            lastForm = form;
            lastShapeForm = shape.form;
        }
        if (!inRun || !(*shape.pen == runPen) || (shape.brush && runBrush && !(*shape.brush == *runBrush))) {
            node->runs.push_back({i, i, form});
            inRun = true;
            runPen = *shape.pen;
            runBrush = nullptr;
        }
        if (shape.brush && !runBrush)
            runBrush = shape.brush;
        Run& run = node->runs.back();
        run.end = i + 1;
        if (run.form != form)
            run.form = kMixedForms;
        node->places[i] = shape.reference;
        node->forms[i] = form;
    }
    if (node->runs.empty()) {
        node->places = {};
        node->forms = {};
    }
    return node;
}

template <bool oneForm>
bool DeviceReduction::Node::dropRepeated(std::size_t begin, std::size_t end, const DeviceMapping& device,
                                         RunCells& cells, std::vector<char>& dropped) const {
    // Backwards, so that of the shapes of a form beginning in one cell the
    // last is kept: the one the full replay leaves on top.
    cells.startRun(forms[end - 1]);
    bool anyDropped = false;
    // Of several forms, neighbours along a curve mostly share their cell
    // and form: that needs no look in the table. One form needs only the
    // bit of the cell, just looked at.
    std::uint64_t lastX = 0;
    std::uint64_t lastY = 0;
    std::int32_t lastForm = kNoShape;
    for (std::size_t i = end; i-- > begin;) {
        std::uint64_t cellX = 0;
        std::uint64_t cellY = 0;
        if (!cellOf(places[i].x * device.scaleX + device.offsetX, cellX) ||
            !cellOf(places[i].y * device.scaleY + device.offsetY, cellY))
            continue;
        bool fresh = false;
        if constexpr (oneForm) {
            fresh = cells.insertOfRunForm(cellX, cellY);
        } else {
            const std::int32_t form = forms[i];
            const bool repeated = cellX == lastX && cellY == lastY && form == lastForm;
            lastX = cellX;
            lastY = cellY;
            lastForm = form;
            fresh = !repeated && cells.insert(cellX, cellY, form);
        }
        if (!fresh) {
            dropped[i] = 1;
            anyDropped = true;
        }
    }
    return anyDropped;
}

void DeviceReduction::Node::reduce(const DeviceMapping& device, RunCells& cells,
                                   ReplayOmissions& omissions) const {
    if (!runs.empty()) {
        std::vector<char> small(formSizes.size());
        for (std::size_t f = 0; f < formSizes.size(); ++f)
            small[f] = std::abs(formSizes[f].x * device.scaleX) <= kMaxShapePixels &&
                       std::abs(formSizes[f].y * device.scaleY) <= kMaxShapePixels;
        // The list's own area in cells, where most shapes begin.
        std::uint64_t areaLeft = 0;
        std::uint64_t areaTop = 0;
        std::uint64_t areaRight = 0;
        std::uint64_t areaBottom = 0;
        const double x0 = device.offsetX;
        const double x1 = list->widthDots() * device.scaleX + device.offsetX;
        const double y0 = device.offsetY;
        const double y1 = list->heightDots() * device.scaleY + device.offsetY;
        if (cellOf(std::min(x0, x1), areaLeft) && cellOf(std::max(x0, x1), areaRight) &&
            cellOf(std::min(y0, y1), areaTop) && cellOf(std::max(y0, y1), areaBottom))
            cells.cover(areaLeft, areaTop, areaRight + 1, areaBottom + 1);
        else
            cells.cover(0, 0, 0, 0);
        std::vector<char> dropped(forms.size(), 0);
        bool anyDropped = false;
        for (const Run& run : runs) {
            if (run.form >= 0) {
                if (small[static_cast<std::size_t>(run.form)])
                    anyDropped = dropRepeated<true>(run.begin, run.end, device, cells, dropped) || anyDropped;
                continue;
            }
            // A shape too large at this scale ends the run: the shapes
            // before it start afresh.
            std::size_t begin = run.begin;
            while (begin < run.end) {
                std::size_t end = begin;
                while (end < run.end && small[static_cast<std::size_t>(forms[end])])
                    ++end;
                if (end > begin)
                    anyDropped = dropRepeated<false>(begin, end, device, cells, dropped) || anyDropped;
                begin = end + 1;
            }
        }
        cells.clear();
        if (anyDropped)
            omissions.omitted = std::move(dropped);
    }
    for (std::size_t k = 0; k < nested.size(); ++k) {
        const std::size_t at = nestedCommands[k];
        ReplayOmissions inner;
        nested[k]->reduce(nestedMapping(device, std::get<DrawList>(list->commands()[at]).target, *nested[k]->list),
                          cells, inner);
        if (!inner.empty()) {
            omissions.nestedCommands.push_back(at);
            omissions.nested.push_back(std::move(inner));
        }
    }
}

DeviceReduction::DeviceReduction(std::shared_ptr<const DisplayList> list) : m_root(Node::make(std::move(list), 0)) {}

DeviceReduction::~DeviceReduction() = default;

const std::shared_ptr<const DisplayList>& DeviceReduction::list() const { return m_root->list; }

ReplayOmissions DeviceReduction::omissions(const DotRect& target, const DeviceMapping& device) const {
    ReplayOmissions omissions;
    if (m_root->runs.empty() && m_root->nested.empty())
        return omissions;
    RunCells cells;
    m_root->reduce(nestedMapping(device, target, *m_root->list), cells, omissions);
    return omissions;
}

} // namespace kvx::pageframework
