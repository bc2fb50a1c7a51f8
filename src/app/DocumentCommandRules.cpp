/*
 * Sets the visible and enabled flags of the page-kind commands for a graph page or a report page.
 * The twelve graph commands listed below always move together, all on or all off; the report
 * commands and the navigator are set one at a time, because each of them changes a different flag.
 */
#include "app/DocumentCommandRules.h"

namespace kvx::app {

namespace {

// This group is switched as a whole: on a graph page every entry becomes {visible, enabled}, and
// on a report page every entry becomes {hidden, disabled}.
constexpr KindCommand kGraphCommands[] = {
    KindCommand::GraphPropertiesMenu, KindCommand::SectionsAndAxesMenu,  KindCommand::ShowValuesMenu,
    KindCommand::ValuesButton,        KindCommand::SectionsButton,       KindCommand::OpenGraphMenu,
    KindCommand::SaveGraphMenu,       KindCommand::GraphPropertiesButton, KindCommand::SelectAllAxesMenu,
    KindCommand::AxisPropertiesMenu,  KindCommand::TypingsMenu,          KindCommand::TypingsButton,
};

} // namespace

// The function only writes into the array it is given. Kinds other than graph and report change
// nothing, so they keep whatever the previous page left in it.
void applyPageKind(KindCommandStates& states, documents::TPAGEKIND kind) {
    if (kind == documents::TPAGEKIND::PK_GRAPHIC) {
        for (const KindCommand command : kGraphCommands)
            stateOf(states, command) = {true, true};
        stateOf(states, KindCommand::ReportPropertiesMenu).visible = false;
        stateOf(states, KindCommand::ReportPropertiesButton).enabled = false;
        stateOf(states, KindCommand::ReportNavigator).visible = false;
    } else if (kind == documents::TPAGEKIND::PK_REPORT) {
        for (const KindCommand command : kGraphCommands)
            stateOf(states, command) = {false, false};
        stateOf(states, KindCommand::ReportPropertiesButton).enabled = true;
        stateOf(states, KindCommand::ReportNavigator).visible = true;
    }
}

} // namespace kvx::app
