/*
 * Passes values down to the editor through configure and brings edits and focus changes back
 * through callbacks that write to the bindings.
 */
#include "Math/ZelvoraMathInput.hpp"

#include "Math/ZelvoraMathEditorView.hpp"

ZelvoraMathEditorView* ZelvoraMathInput::makeView(QWidget* parent) const { return new ZelvoraMathEditorView(parent); }

void ZelvoraMathInput::updateView(ZelvoraMathEditorView& view, const Environment& environment) const {
  // The lambda holds its own copy of the binding, so it does not depend on this struct outliving
  // the call.
  view.onEdit = [binding = latex](const std::u16string& value) { binding.set(value); };
  view.onCommit = onCommit;
  view.onFocus = [binding = isFocused](bool focused) {
    if (binding) binding->set(focused);
  };
  view.onCancel = onCancel;
  view.onError = onError;
  view.configure(latex.get(), fontSize, fieldHeight, horizontalPadding, parameterNames, environment.isEnabled,
                 environment.dark, foreground, accessibilityLabel,
                 isFocused ? std::optional<bool>(isFocused->get()) : std::nullopt);
}

QSizeF ZelvoraMathInput::sizeThatFits(std::optional<double> proposedWidth, const ZelvoraMathEditorView& view) const {
  return {proposedWidth ? *proposedWidth : static_cast<double>(view.sizeHint().width()), view.fieldHeight()};
}

void ZelvoraMathInput::dismantleView(ZelvoraMathEditorView& view) {
  // Empty functions replace the callbacks, so a late call still finds something to run.
  view.onEdit = [](const std::u16string&) {};
  view.onFocus = [](bool) {};
  view.onCommit = [](const std::u16string&) {};
  view.onCancel.reset();
}
