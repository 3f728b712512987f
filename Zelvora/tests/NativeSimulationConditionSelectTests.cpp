// The simulator's end-condition select: its six titled options, the shown condition and the pick.
#include <gtest/gtest.h>

#include "ChainWorkspace/NativeSimulationConditionSelect.hpp"
#include "Controls/WorkspaceSelectAppearance.hpp"

namespace native_simulation_condition_select_tests {
namespace {

using zelvora::NativeSimulationConditionKind;

TEST(NativeSimulationConditionSelect, ListsTheSixConditionsAndHandsBackThePick) {
  std::vector<NativeSimulationConditionKind> picked;
  // The callback only notes the pick, standing in for an owner that would build a new select with
  // the new condition.
  NativeSimulationConditionSelect select(NativeSimulationConditionKind::return_,
                                         [&](const NativeSimulationConditionKind& kind) { picked.push_back(kind); });
  EXPECT_EQ(select.popup().titles(), (QStringList{"None", "Hitting", "Escape", "Return", "Cover", "Splitting"}));
  EXPECT_EQ(select.popup().currentText(), QStringLiteral("Return"));
  EXPECT_EQ(select.appearance(), WorkspaceSelectAppearance::compact());
  EXPECT_EQ(select.appearance().height, 38);
  EXPECT_EQ(select.appearance().chevronAsset, QStringLiteral("chevron2"));
  // Sent straight from the popup, as a pick by the user would be. Index 5 counts from 0 and is the
  // sixth title, Splitting.
  emit select.popup().activated(5);
  EXPECT_EQ(picked, std::vector<NativeSimulationConditionKind>{NativeSimulationConditionKind::splitting});
  EXPECT_EQ(select.selection(), NativeSimulationConditionKind::return_);  // the owner makes the select again
  EXPECT_EQ(select.cursor().shape(), Qt::PointingHandCursor);
  // Disabling does not change the pointer: the hand cursor stays on a select that takes no picks.
  select.setEnabled(false);
  EXPECT_EQ(select.cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace native_simulation_condition_select_tests
