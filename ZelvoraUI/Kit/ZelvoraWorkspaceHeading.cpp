#include "Kit/ZelvoraWorkspaceHeading.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QFont headingFont() { return ZelvoraPalette::font(28, QFont::Bold); }

QLabel* headingText(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(headingFont());
  label->setMinimumHeight(30);
  return label;
}

}  // namespace

ZelvoraWorkspaceHeading::ZelvoraWorkspaceHeading(const QString& word, const QString& suffix, std::function<void()> onSwitch,
                                                 QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (onSwitch) {
    auto* button = new QPushButton(word);
    button->setFlat(true);
    button->setFont(headingFont());
    button->setStyleSheet("QPushButton { border: none; padding: 0; }");
    connect(button, &QPushButton::clicked, this, [onSwitch] { onSwitch(); });
    word_ = button;
  } else {
    word_ = headingText(word);
  }
  layout->addWidget(word_, 0, Qt::AlignVCenter);
  if (!suffix.isEmpty()) {
    suffix_ = headingText(suffix);
    layout->addWidget(suffix_, 0, Qt::AlignVCenter);
  }
  layout->addStretch(1);
  setFixedHeight(30);
}

void workspaceDisabledAppearance(QWidget& view, bool enabled, double disabledOpacity, double enabledOpacity) {
  auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(view.graphicsEffect());
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect;
    view.setGraphicsEffect(effect);
  }
  effect->setOpacity(enabled ? enabledOpacity : disabledOpacity);
}
