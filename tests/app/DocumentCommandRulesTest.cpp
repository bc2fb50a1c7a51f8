/*
 * Checks the rule that sets, from a page's kind, which kind-bound commands are visible and
 * enabled. A report page hides and disables the graph, axis and typing menus and shows the report
 * button and navigator, and a graph page does the opposite. Every other kind, including a value
 * cast from a plain number, leaves the whole set of states as it was.
 */
#include "app/DocumentCommandRules.h"

#include <gtest/gtest.h>

namespace kvx::app {
namespace {

using documents::TPAGEKIND;

TEST(DocumentCommandRules, GraphAndReportPagesSwapTheirCommands) {
    KindCommandStates states;
    applyPageKind(states, TPAGEKIND::PK_REPORT);
    EXPECT_EQ(stateOf(states, KindCommand::GraphPropertiesMenu), (CommandState{false, false}));
    EXPECT_EQ(stateOf(states, KindCommand::AxisPropertiesMenu), (CommandState{false, false}));
    EXPECT_EQ(stateOf(states, KindCommand::TypingsMenu), (CommandState{false, false}));
    EXPECT_TRUE(stateOf(states, KindCommand::ReportPropertiesButton).enabled);
    EXPECT_TRUE(stateOf(states, KindCommand::ReportNavigator).visible);

    // The same states object is reused, so the graph kind must also undo everything the report
    // kind set, not only turn its own commands on.
    applyPageKind(states, TPAGEKIND::PK_GRAPHIC);
    EXPECT_EQ(stateOf(states, KindCommand::GraphPropertiesMenu), (CommandState{true, true}));
    EXPECT_EQ(stateOf(states, KindCommand::ValuesButton), (CommandState{true, true}));
    EXPECT_FALSE(stateOf(states, KindCommand::ReportPropertiesMenu).visible);
    EXPECT_FALSE(stateOf(states, KindCommand::ReportPropertiesButton).enabled);
    EXPECT_FALSE(stateOf(states, KindCommand::ReportNavigator).visible);

    // Other kinds change nothing.
    const KindCommandStates before = states;
    applyPageKind(states, TPAGEKIND::PK_REPORTPRO);
    applyPageKind(states, TPAGEKIND::pk_none);
    applyPageKind(states, static_cast<TPAGEKIND>(9));
    EXPECT_EQ(states, before);
}

} // namespace
} // namespace kvx::app
