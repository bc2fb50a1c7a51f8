#pragma once

#include "documents/TWPPage.h"

#include <array>
#include <cstddef>

namespace kvx::app {

// The document window's commands that follow the page kind, and the rule
// that sets them after every page change. Plain C++, no window.
enum class KindCommand : std::size_t {
    GraphPropertiesMenu,   // "Proprietà &Grafico..."
    SectionsAndAxesMenu,   // "&Sezioni e Assi..."
    ShowValuesMenu,        // "&Visualizza valori"
    ValuesButton,          // "Valori"
    SectionsButton,        // "Definisci N. sezioni ed assi"
    OpenGraphMenu,         // "&Apri Grafico..."
    SaveGraphMenu,         // "&Salva Grafico..."
    GraphPropertiesButton, // "Proprietà Grafico"
    SelectAllAxesMenu,     // "Seleziona tutti gli assi..."
    AxisPropertiesMenu,    // "Proprietà asse..."
    TypingsMenu,           // "Tipizzazioni..."
    TypingsButton,         // "Definisci tipizzazioni"
    ReportPropertiesMenu,  // "&Proprietà Report..."
    ReportPropertiesButton,// "Proprietà Report"
    ReportNavigator,
    Count
};

struct CommandState {
    bool visible = true;
    bool enabled = true;
    bool operator==(const CommandState&) const = default;
};

using KindCommandStates = std::array<CommandState, static_cast<std::size_t>(KindCommand::Count)>;

// A graph page shows and enables the graph commands, hides "&Proprietà
// Report...", disables "Proprietà Report" and hides the report navigator; a
// report page hides and disables the graph commands (the axis and typing
// menu items too), enables "Proprietà Report" and shows the navigator.
// Other kinds leave the states as they are.
void applyPageKind(KindCommandStates& states, documents::TPAGEKIND kind);

inline CommandState& stateOf(KindCommandStates& states, KindCommand command) {
    return states[static_cast<std::size_t>(command)];
}

} // namespace kvx::app
