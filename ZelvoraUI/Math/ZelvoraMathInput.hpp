#pragma once
// How the application's panels place a math field: one ZelvoraMathEditorView kept in step with a
// two-way LaTeX binding and, optionally, a focus binding, with the owner's callbacks passed
// through. makeView creates the editor, updateView runs on every change of the inputs or the
// environment, dismantleView cuts the editor off from the owner when the field goes away.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QSizeF>
#include <QString>

#include "Kit/ZelvoraBinding.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"
#include "Math/ZelvoraMathForeground.hpp"

class QWidget;
class ZelvoraMathEditorView;

struct ZelvoraMathInput {
  // The environment values read on every update.
  struct Environment {
    bool dark = false;
    bool isEnabled = true;
  };

  ZelvoraBinding<std::u16string> latex;
  std::optional<ZelvoraBinding<bool>> isFocused;
  double fontSize = 0;
  std::optional<double> fieldHeight;
  std::optional<double> horizontalPadding;
  std::optional<std::vector<std::u16string>> parameterNames;
  ZelvoraMathForeground foreground = ZelvoraMathForeground::primary;
  QString accessibilityLabel;
  std::function<void(const std::u16string&)> onCommit = [](const std::u16string&) {};
  std::optional<std::function<void()>> onCancel;
  std::optional<std::function<void(const ZelvoraWorkspaceNumberPadSession&)>> onNumberPad;
  std::function<void(const std::u16string&)> onError = [](const std::u16string&) {};

  ZelvoraMathEditorView* makeView(QWidget* parent = nullptr) const;
  void updateView(ZelvoraMathEditorView& view, const Environment& environment) const;
  // The proposed width, else the editor's fitting width; the editor's field height.
  QSizeF sizeThatFits(std::optional<double> proposedWidth, const ZelvoraMathEditorView& view) const;
  static void dismantleView(ZelvoraMathEditorView& view);
};
