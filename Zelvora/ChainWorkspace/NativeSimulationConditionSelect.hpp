#pragma once
// The select of the simulator's end condition: the six conditions, "None" first and "Splitting"
// last, the chosen one shown, in the compact appearance, with the pointing hand whether enabled or
// not. It keeps no pick of its own: the owner stores the condition `onChange` hands it and makes
// the select again.

#include "Controls/WorkspaceSelect.hpp"
#include "NativeSimulationConditionKind.hpp"

class NativeSimulationConditionSelect : public WorkspaceSelect<zelvora::NativeSimulationConditionKind> {
 public:
  NativeSimulationConditionSelect(zelvora::NativeSimulationConditionKind selection,
                                  std::function<void(const zelvora::NativeSimulationConditionKind&)> onChange,
                                  QWidget* parent = nullptr);

  // Each condition titled with its raw value capitalised ("Return" for `return_`).
  static std::vector<Option> conditionOptions();
};
