/*
 * Builds a compact select whose options are derived from the list of condition kinds, and passes
 * the selection and the change callback straight to the WorkspaceSelect base.
 */
#include "ChainWorkspace/NativeSimulationConditionSelect.hpp"

#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceSelectAppearance.hpp"

using zelvora::NativeSimulationConditionKind;

std::vector<NativeSimulationConditionSelect::Option> NativeSimulationConditionSelect::conditionOptions() {
  std::vector<Option> options;
  // The order of `allConditionKinds` is the order of the options.
  for (NativeSimulationConditionKind kind : zelvora::allConditionKinds) {
    QString title = QString::fromUtf8(rawValue(kind));
    // Only the first letter changes. Indexing it needs a raw value of at least one character.
    title[0] = title[0].toUpper();
    options.push_back({kind, title});
  }
  return options;
}

NativeSimulationConditionSelect::NativeSimulationConditionSelect(NativeSimulationConditionKind selection,
                                                                 std::function<void(const NativeSimulationConditionKind&)> onChange,
                                                                 QWidget* parent)
    : WorkspaceSelect(selection, conditionOptions(), QStringLiteral("Condition"), WorkspaceSelectAppearance::compact(),
                      std::move(onChange), parent) {
  WorkspaceButtonCursorModifier::apply(*this, WorkspaceDisabledButtonCursor::pointer);
}
