/*
 * Puts the words and a ring into one button and holds the state that the ring paints. The toggle
 * callback is handed to the button and on_ is left alone by it; the shown state changes when
 * setOn() is called.
 */
#include "Builders/WorkspaceBuilderPreviewSwitch.hpp"

#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QHBoxLayout>
#include <QPainter>

namespace {

class Ring : public QWidget {
 public:
  explicit Ring(const WorkspaceBuilderPreviewSwitch& owner) : owner_(owner) { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::nsSecondaryInk().resolve(this), 1));
    // The pen is centred on the outline, so 15 plus half a unit on each side fills the fixed size
    // of 16.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    if (!owner_.isOn()) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ZelvoraPalette::ink().resolve(this));
    painter.drawEllipse(QRectF(4, 4, 8, 8));
  }

 private:
  // Read at paint time, so the ring has no copy to keep in step, but setOn() must ask it to
  // repaint.
  const WorkspaceBuilderPreviewSwitch& owner_;
};

}  // namespace

WorkspaceBuilderPreviewSwitch::WorkspaceBuilderPreviewSwitch(bool on, std::function<void()> toggle, QWidget* parent)
    : QWidget(parent), on_(on) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = WorkspacePlainButtonStyle{}.makeBody(std::move(toggle));
  button_->labelLayout().setSpacing(8);
  auto* words = new ZelvoraWorkspaceTextLine("show preview", {.size = 13.12});
  words->setColor(ZelvoraPalette::nsSecondaryInk());
  button_->addLabel(words, Qt::AlignVCenter);
  ring_ = new Ring(*this);
  button_->addLabel(ring_, Qt::AlignVCenter);
  button_->setAccessibleName("show preview");
  layout->addWidget(button_, 0, Qt::AlignHCenter);
  // on_ is already set; this call fills in the accessible description and needs button_ and ring_
  // to exist.
  setOn(on);
}

void WorkspaceBuilderPreviewSwitch::setOn(bool on) {
  on_ = on;
  button_->setAccessibleDescription(accessibilityValue());
  ring_->update();
}
