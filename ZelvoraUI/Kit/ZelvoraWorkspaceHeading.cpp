/*
 * Lays out the heading's row once, and turns a control's enabled state into an opacity.
 */
#include "Kit/ZelvoraWorkspaceHeading.hpp"

#include "Kit/ZelvoraWorkspaceHeadingText.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"

#include <QHBoxLayout>

#include <cmath>

ZelvoraWorkspaceHeading::ZelvoraWorkspaceHeading(const QString& word, const QString& suffix, std::function<void()> onSwitch,
                                                 QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The presence of a callback decides the word's type; word_ has no default value, so both
  // branches must set it.
  if (onSwitch) {
    auto* button = new ZelvoraWorkspacePlainButton;
    button->addLabel(new ZelvoraWorkspaceHeadingText(word));
    connect(button, &QAbstractButton::clicked, this, [onSwitch] { onSwitch(); });
    word_ = button;
  } else {
    word_ = new ZelvoraWorkspaceHeadingText(word);
  }
  layout->addWidget(word_, 0, Qt::AlignVCenter);
  // With an empty suffix suffix_ stays null, which callers of suffix() must expect.
  if (!suffix.isEmpty()) {
    suffix_ = new ZelvoraWorkspaceHeadingText(suffix);
    layout->addWidget(suffix_, 0, Qt::AlignVCenter);
  }
  layout->addStretch(1);
  // Widget heights are whole numbers: 29.4 is rounded up to 30 so that the line box is not cut.
  setFixedHeight(int(std::ceil(29.4)));
}

// This only picks the opacity; it does not enable or disable the view.
void workspaceDisabledAppearance(QWidget& view, bool enabled, double disabledOpacity, double enabledOpacity) {
  ZelvoraWorkspaceModalEffects::applyPanelOpacity(view, enabled ? enabledOpacity : disabledOpacity);
}
