#pragma once
// A zero-size widget placed behind a modal's content: it tells the presence whether the modal is
// in a shown window, so the presence can count frames, and lets go when it leaves the window or
// goes.

#include "Kit/ZelvoraWorkspaceModalPresence.hpp"

#include <QWidget>

#include <memory>

class ZelvoraWorkspaceModalPresenceClock : public QWidget {
 public:
  ZelvoraWorkspaceModalPresenceClock(std::shared_ptr<ZelvoraWorkspaceModalPresence> presence, QWidget* parent = nullptr);
  ~ZelvoraWorkspaceModalPresenceClock() override;

 protected:
  bool event(QEvent* event) override;

 private:
  void anchorIfShown();

  std::weak_ptr<ZelvoraWorkspaceModalPresence> presence_;
  std::shared_ptr<ZelvoraWorkspaceModalPresence::Anchor> anchor_;
};

namespace ZelvoraWorkspaceModalEffects {
// Blurs the workspace behind a modal by the presence's radius (none at 0, but for a blur about to
// rise: see ZelvoraWorkspaceBackdrop::apply).
void applyBackdropBlur(QWidget& workspace, double radius, bool rising = false);
// Fades a modal panel with the presence's opacity: through an opacity effect below 1, none at 1.
void applyPanelOpacity(QWidget& panel, double opacity);
}  // namespace ZelvoraWorkspaceModalEffects
