#pragma once
// The colour theme choice of a workspace screen: a canvas button with the "darkmode" icon that
// opens, beside it, a strip of three chips (light, dark, system), each previewing its theme, the
// current one outlined in the accent red. Picking a chip stores the choice and closes the strip; a
// press anywhere outside closes it too. The preference and the strip's open state are the
// caller's; after changing either from outside, the caller calls refresh().

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraTextBinding.hpp"
#include "Math/ZelvoraMathInput.hpp"

#include <QWidget>

#include <array>

class QGraphicsOpacityEffect;
class WorkspacePrimitiveButton;
class ZelvoraWorkspaceCanvasButton;

class WorkspaceThemePicker : public QWidget {
 public:
  static constexpr std::array<const char*, 3> options{"light", "dark", "system"};

  WorkspaceThemePicker(ZelvoraTextBinding preference, ZelvoraBinding<bool> isVisible, QWidget* parent = nullptr,
                       std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  void refresh();
  ZelvoraWorkspaceCanvasButton& launcher() const { return *launcher_; }
  QWidget& strip() const { return *strip_; }
  WorkspacePrimitiveButton& chip(std::size_t index) const { return *chips_[index]; }
  // The strip's opacity now (it fades in and out).
  double stripOpacity() const;

  // Whether a chip shows the dark look: "dark" always, "system" in the dark appearance.
  static bool darkLook(const QString& option, bool appearanceIsDark);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void follow();

  ZelvoraTextBinding preference_;
  ZelvoraBinding<bool> isVisible_;
  ZelvoraWorkspaceCanvasButton* launcher_;
  QWidget* strip_;
  QGraphicsOpacityEffect* fade_;
  std::array<WorkspacePrimitiveButton*, 3> chips_{};
  ZelvoraAnimatedValue opacity_;
  ZelvoraAnimationTicker ticker_;
};
