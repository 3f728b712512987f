#include "Builders/WorkspaceBuilderLiveToggle.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraCheckBoxOutline.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The words a label shows: a label's text, or those of the pieces it is made of, in order (the
// live label sets its p apart in the math face).
QString shownWords(const QWidget& label) {
  if (const auto* text = qobject_cast<const QLabel*>(&label)) return text->text();
  QString words;
  for (const QLabel* piece : label.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) words += piece->text();
  return words;
}

}  // namespace

WorkspaceBuilderLiveToggle::WorkspaceBuilderLiveToggle(ZelvoraBinding<bool> enabled, QWidget* label, QWidget* parent)
    : QWidget(parent), enabled_(std::move(enabled)), label_(label) {
  setFont(ZelvoraPalette::timesFont(16));
  ZelvoraAppearanceRoles::set(*this, QPalette::WindowText, ZelvoraPalette::nsSecondaryInk());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  box_ = new QCheckBox;
  zelvoraCheckBoxOutline(*box_);
  // The keyboard lands on the box, beside its label: the box carries the label's words.
  box_->setAccessibleName(shownWords(*label_));
  layout->addWidget(box_, 0, Qt::AlignVCenter);
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(label_, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  connect(box_, &QCheckBox::toggled, this, [this](bool on) {
    if (on != enabled_.get()) enabled_.set(on);
  });
  update();
}

void WorkspaceBuilderLiveToggle::update() {
  const bool on = enabled_.get();
  if (box_->isChecked() != on) box_->setChecked(on);
}

void WorkspaceBuilderLiveToggle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled() && label_->geometry().contains(event->position().toPoint())) {
    box_->toggle();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}
