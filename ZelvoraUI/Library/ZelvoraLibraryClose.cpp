/*
 * Builds the close button from a fixed 34 by 34 frame that holds the icon, and on each click runs
 * the action it was given, skipping an empty one.
 */
#include "Library/ZelvoraLibraryClose.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"

ZelvoraLibraryClose::ZelvoraLibraryClose(const QString& label, std::function<void()> action, QWidget* parent)
    : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight, parent) {
  auto* frame = new QWidget;
  frame->setFixedSize(34, 34);
  auto* icon = new ZelvoraWorkspaceAssetIcon("cross", frame);
  icon->setGeometry(10, 10, 15, 15);
  zelvoraSetInk(icon, ZelvoraPalette::nsSecondaryInk());
  addLabel(frame);
  setAccessibleName(label);
  QObject::connect(this, &QAbstractButton::clicked, [action = std::move(action)] {
    if (action) action();
  });
}
