/*
 * Lays out a turned arrow and an upper-case word side by side in a plain button, and runs the
 * caller's action on a click.
 */
#include "Kit/ZelvoraWorkspaceReturnLink.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

ZelvoraWorkspaceReturnLink::ZelvoraWorkspaceReturnLink(std::function<void()> action, QWidget* parent)
    : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight, parent),
      arrow_(new ZelvoraWorkspaceAssetIcon("arrow")),
      word_(new ZelvoraWorkspaceTextLine(QStringLiteral("Zelvora").toUpper(), {12.48, QFont::DemiBold})) {
  setCursor(Qt::PointingHandCursor);
  QPalette palette = this->palette();
  // The word is given no colour of its own, so it draws in the WindowText it inherits from this
  // palette.
  palette.setColor(QPalette::WindowText, ZelvoraPalette::accent().light);  // the same in both appearances
  setPalette(palette);
  arrow_->setFixedSize(15, 15);
  arrow_->setRotation(180);
  word_->setTracking(1.1232);
  labelLayout().setSpacing(9);
  addLabel(arrow_, Qt::AlignVCenter);
  addLabel(word_, Qt::AlignVCenter);
  // An empty action makes the click do nothing.
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    if (action) action();
  });
}
