/*
 * Shows a graph's cursor values in a tool window that reaches them only through a weak pointer.
 * The constructor builds two exclusive mode buttons and the grid. fillHeaders fills row 0 and
 * column 0 from the values and sizes the window. A timer drives tick, which calls refresh only
 * when the mouse or mode changed, or once a second. refresh asks the values to recompute and
 * copies the inner cells; if the values are gone, it stops the timer and emits ownerGone. The
 * window accepts a close only after closeByOwner, or when the values' ClosingByOwner flag is set.
 */
#include "app/CursorValuesWindow.h"

#include "graphs/CursorValues.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx::app {

namespace {

// The grid asks for no more room than this at first; scroll bars show the rest.
constexpr int kMaxGridPixels = 700;

// The fixed row and column look like headers and take no input.
QTableWidgetItem* fixedItem(const QString& text, const QPalette& palette) {
    auto* item = new QTableWidgetItem(text);
    // Only ItemIsEnabled is set, so header cells can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette.button());
    item->setForeground(palette.buttonText());
    return item;
}

} // namespace

CursorValuesWindow::CursorValuesWindow(std::weak_ptr<graphs::CursorValues> values, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_texts(this), m_values(std::move(values)) {
    setObjectName(QStringLiteral("frm_infocursor"));
    m_texts.bindTitle(this, "Valori");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* buttons = new QHBoxLayout;
    auto* snap = new QPushButton;
    auto* free = new QPushButton;
    auto* setup = new QPushButton;
    m_texts.bindText(snap, "Aggancia a valori reali");
    m_texts.bindText(free, "Valori liberi");
    m_texts.bindText(setup, "Settaggi");
    setup->hide();
    for (QPushButton* button : {snap, free}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(snap);
    group->addButton(free);
    // Snap is checked before the toggled connection below exists, so building the window neither
    // writes SnapToData nor refreshes.
    snap->setChecked(true);
    m_snap = snap;
    m_free = free;
    // Only snap's toggled signal is connected. Because the group is exclusive, pressing "Valori
    // liberi" unchecks snap, which arrives here as false.
    connect(snap, &QPushButton::toggled, this, [this](bool down) {
        if (const auto values = m_values.lock())
            values->SnapToData = down;
        refresh();
    });
    buttons->addWidget(snap);
    buttons->addWidget(free);
    buttons->addWidget(setup);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_grid = new QTableWidget;
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_grid, 1);
    fillHeaders();
    // The corner text is translated and column widths follow the header texts, so both are rebuilt
    // after a language change.
    connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, this, [this]() { fillHeaders(); });

    m_timer.setInterval(graphs::CursorValues::kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &CursorValuesWindow::tick);
    m_timer.start();
}

CursorValuesWindow::~CursorValuesWindow() = default;

void CursorValuesWindow::fillHeaders() {
    const auto values = m_values.lock();
    if (!values)
        return;
    m_grid->setRowCount(values->rowCount());
    m_grid->setColumnCount(values->columnCount());
    const QPalette& colours = palette();
    const QFontMetrics metrics(m_grid->font());
    m_grid->setItem(0, 0, fixedItem(ui(graphs::CursorValues::kCornerText), colours));
    for (int column = 1; column < values->columnCount(); ++column) {
        const QString name = fromCore(values->cell(column, 0));
        m_grid->setItem(0, column, fixedItem(name, colours));
        // As wide as the file name, plus 5 pixels.
        m_grid->setColumnWidth(column, metrics.horizontalAdvance(name) + 5 + 2 * m_grid->frameWidth());
    }
    for (int row = 1; row < values->rowCount(); ++row)
        m_grid->setItem(row, 0, fixedItem(fromCore(values->cell(0, row)), colours));
    m_grid->resizeColumnToContents(0);
    m_grid->resizeRowsToContents();
    // The window opens large enough for the whole grid, within limits.
    int width = 2 * m_grid->frameWidth();
    for (int column = 0; column < m_grid->columnCount(); ++column)
        width += m_grid->columnWidth(column);
    int height = 2 * m_grid->frameWidth();
    for (int row = 0; row < m_grid->rowCount(); ++row)
        height += m_grid->rowHeight(row);
    // Example: columns totalling 900 pixels and rows totalling 300 give a minimum size of 700 x
    // 300; scroll bars show the rest.
    m_grid->setMinimumSize(std::min(width, kMaxGridPixels), std::min(height, kMaxGridPixels));
    adjustSize();
}

void CursorValuesWindow::tick() {
    const auto values = m_values.lock();
    // With the values gone, this snapshot is zeros and false, and the test below falls through to
    // refresh, which handles the loss.
    const Shown now{values ? values->mouseX() : 0, values ? values->mouseY() : 0, values && values->SnapToData};
    // Number of ticks in one second; for example, a kRefreshMs of 200 gives 5.
    constexpr int kTicksPerSecond = 1000 / graphs::CursorValues::kRefreshMs;
    // m_shown is empty until the first refresh, so the first tick always refreshes. After that, an
    // unchanged position returns on quiet ticks 1 to 4 and refreshes on the 5th, which is once per
    // second at 200 ms.
    if (values && m_shown == now && ++m_quietTicks < kTicksPerSecond)
        return;
    refresh();
}

void CursorValuesWindow::refresh() {
    const auto values = m_values.lock();
    if (!values) {
        m_timer.stop();
        emit ownerGone();
        return;
    }
    values->Refresh();
    m_shown = Shown{values->mouseX(), values->mouseY(), values->SnapToData};
    m_quietTicks = 0;
    // Both loops are bounded by the values' sizes and the grid's sizes, so a count that changed
    // since fillHeaders never addresses a cell outside the grid. Row 0 and column 0 stay as
    // fillHeaders set them.
    for (int row = 1; row < values->rowCount() && row < m_grid->rowCount(); ++row) {
        for (int column = 1; column < values->columnCount() && column < m_grid->columnCount(); ++column) {
            const QString text = fromCore(values->cell(column, row));
            QTableWidgetItem* item = m_grid->item(row, column);
            // Value cells are created the first time they are filled, aligned to the right.
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(row, column, item);
            }
            if (item->text() != text)
                item->setText(text);
        }
    }
}

void CursorValuesWindow::closeByOwner() {
    if (const auto values = m_values.lock())
        values->ClosingByOwner = true;
    // The flag is set before close(), so closeEvent accepts even when the values are already gone.
    m_ownerCloses = true;
    m_timer.stop();
    close();
}

void CursorValuesWindow::closeEvent(QCloseEvent* event) {
    const auto values = m_values.lock();
    // Any other close request, such as the title-bar button, is ignored and the window stays open.
    if (m_ownerCloses || (values && values->ClosingByOwner))
        event->accept();
    else
        event->ignore();
}

} // namespace kvx::app
