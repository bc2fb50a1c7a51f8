#pragma once

#include "app/UiText.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QAbstractButton;
class QTableWidget;

namespace kvx::graphs {
class CursorValues;
}

namespace kvx::app {

// The cursor values window "Valori" (`Tfrm_infocursor`): a small
// always-on-top window with the grid `Grid1` of the values under the mouse
// on a graph, refreshed every 200 ms, and the two toggle buttons "Aggancia a
// valori reali" and "Valori liberi". It shows what the graph's cursor values
// hold and watches them without owning them: when the graph lets them go,
// the window tells its owner (ownerGone). The user cannot close it; only
// closeByOwner does.
class CursorValuesWindow : public QWidget {
    Q_OBJECT
public:
    CursorValuesWindow(std::weak_ptr<graphs::CursorValues> values, QWidget* parent = nullptr);
    ~CursorValuesWindow() override;

    QTableWidget* grid() const { return m_grid; }
    QAbstractButton* snapButton() const { return m_snap; }
    QAbstractButton* freeButton() const { return m_free; }
    const QTimer& timer() const { return m_timer; }

    // Reads the values again and shows them.
    void refresh();
    // Closes the window for good, as its owner does before freeing it.
    void closeByOwner();

signals:
    // The graph freed its cursor values: the window has nothing more to show.
    void ownerGone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillHeaders();
    // The timer's work: refresh() when the mouse moved or the mode changed
    // since the last one, and at least once a second (a search over long
    // tests is not repeated five times a second for nothing).
    void tick();

    TextBinder m_texts;
    std::weak_ptr<graphs::CursorValues> m_values;
    QTableWidget* m_grid = nullptr;
    QAbstractButton* m_snap = nullptr;
    QAbstractButton* m_free = nullptr;
    QTimer m_timer;
    bool m_ownerCloses = false;
    struct Shown {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool snap = true;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> m_shown;
    int m_quietTicks = 0;
};

} // namespace kvx::app
