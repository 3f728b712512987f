/*
 * Keeps one toggle button for the life of the view and makes the formula beside it afresh on each
 * rebuild while expanded. The fade is split in two: an animation owned by the view supplies the
 * opacity, and an effect on the current formula applies it. A rebuild in the middle of a fade
 * therefore replaces the formula and its effect, and carries on from the animation's present
 * value.
 */
#include "ChainDynamicsCommuteDisclosure.hpp"

#include <algorithm>
#include <cmath>

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

#include "ChainDynamicsBoundedFormula.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

// The button has no text of its own; a chevron and a label laid out inside it form its face. The
// view keeps its fixed size whether expanded or not, so toggling does not move its neighbours.
ChainDynamicsCommuteDisclosure::ChainDynamicsCommuteDisclosure(std::shared_ptr<zelvora::ChainDynamicsController> controller,
                                                               double width, bool reducedMotion, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), width_(width > 0 ? width : 0), reducedMotion_(reducedMotion),
      button_(new QPushButton(this)), title_(new QLabel(button_)), chevron_(new ZelvoraWorkspaceAssetIcon("chevron2", button_)),
      unavailable_(new QLabel("*", this)), redraw_(*this, *controller_, [this] { rebuild(); }) {
  setFixedSize(static_cast<int>(std::ceil(width_)), 80);
  button_->setFlat(true);
  auto* face = new QHBoxLayout(button_);
  face->setContentsMargins(0, 0, 0, 0);
  face->setSpacing(8);
  chevron_->setFixedSize(12, 8);
  face->addWidget(chevron_, 0, Qt::AlignVCenter);
  title_->setFont(ZelvoraPalette::font(16));
  face->addWidget(title_, 0, Qt::AlignVCenter);
  QObject::connect(button_, &QPushButton::clicked, this, [this] { toggle(); });
  unavailable_->setFont(ZelvoraPalette::font(16));
  unavailable_->setToolTip("Requires a single starting state and a single target state.");
  rebuild();
}

// The start state comes from the card's own inputs and the targets from the displayed inputs. No
// target, or two of them, makes the disclosure unavailable.
bool ChainDynamicsCommuteDisclosure::isAvailable() const {
  const auto state = controller_->selectedCardState();
  return !state.inputs.useStartingDistribution && state.inputs.startStateID &&
         controller_->displayedInputs().targetStateIDs.size() == 1;
}

std::string ChainDynamicsCommuteDisclosure::formula() const {
  const auto state = controller_->selectedCardState();
  // A commute row is used only while the inputs still qualify; a result without one gives the
  // blank.
  if (isAvailable() && state.result)
    for (const auto& row : state.result->rows)
      if (row.id == "commute") return row.latex;
  return defaultFormula;
}

void ChainDynamicsCommuteDisclosure::toggle() {
  expanded_ = !expanded_;
  // The old animation must go before the rebuild: with none present, the rebuild starts the new
  // formula at opacity 0, where the new animation also begins. An old one would lend it its last
  // value.
  delete animation_;
  animation_ = nullptr;
  rebuild();
  if (formula_ == nullptr || reducedMotion_) return;
  // The formula fades in along the disclosure's curve.
  animation_ = new QVariantAnimation(this);
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.2, 0.15), QPointF(0.8, 0.85), QPointF(1, 1));
  animation_->setEasingCurve(curve);
  animation_->setDuration(500);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  QObject::connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The effect may be gone by the time a value arrives, since a rebuild that collapses the view
    // clears it.
    if (fade_ != nullptr) fade_->setOpacity(value.toDouble());
  });
  QObject::connect(animation_, &QVariantAnimation::finished, this, [this] { endFade(); });
  animation_->start();
}

void ChainDynamicsCommuteDisclosure::endFade() {
  if (fade_ == nullptr) return;
  // Removing the effect also deletes it, as the widget owns it, so only the pointer is left to
  // clear. A set fade_ implies a live formula_, because rebuild() resets the two together.
  formula_->display()->setGraphicsEffect(nullptr);
  fade_ = nullptr;
}

void ChainDynamicsCommuteDisclosure::rebuild() {
  const bool available = isAvailable();
  const double height = 44.8;
  button_->setEnabled(available);
  button_->setAccessibleDescription(expanded_ ? "Expanded" : "Collapsed");
  title_->setText(expanded_ ? "Commute time:" : "Commute time");
  chevron_->setRotation(expanded_ ? 90 : -90);
  QPalette palette = unavailable_->palette();
  palette.setColor(QPalette::WindowText, ZelvoraPalette::muted().resolve(this));
  unavailable_->setPalette(palette);
  unavailable_->setVisible(!available);
  // A push button measures only its own (empty) text: the face laid out inside it decides.
  button_->layout()->invalidate();
  button_->resize(button_->layout()->sizeHint());
  // Everything is centred on a band 44.8 high, not on the view's full 80. A button 20 high gets
  // (44.8 - 20) / 2 = 12.4, cut to 12; one taller than the band stays at the top.
  const int buttonTop = static_cast<int>((height - button_->height()) / 2);
  button_->move(0, std::max(buttonTop, 0));
  unavailable_->adjustSize();
  unavailable_->move(button_->width() + 3, static_cast<int>((height - unavailable_->height()) / 2));
  // The asterisk takes up room only while it is shown.
  const int groupWidth = button_->width() + (available ? 0 : 3 + unavailable_->width());

  // The effect belongs to the formula's display and is destroyed with it, so fade_ is only cleared
  // and must not be deleted as well.
  delete formula_;
  formula_ = nullptr;
  fade_ = nullptr;
  if (!expanded_) return;
  // The formula gets what the button, the mark and a gap of 16 leave over: a width of 400 and a
  // group of 130 leave 254. A narrow view gives 0, not a negative width.
  const double formulaWidth = std::max(width_ - groupWidth - 16, 0.0);
  formula_ = new ChainDynamicsBoundedFormula(formula(), formulaWidth, 16.8,
                                             [controller = controller_](const std::string& text) {
                                               controller->copyToClipboard(text);
                                             },
                                             this);
  formula_->move(groupWidth + 16, std::max(static_cast<int>((height - formula_->height()) / 2), 0));
  formula_->show();
  // The fade goes on the formula itself, inside the bounded formula's scroll area: Qt cannot draw
  // a scroll area's viewport through an effect on one of its ancestors, which showed a grey strip
  // in place of the formula. At rest the formula carries no effect.
  const bool fading = animation_ != nullptr ? animation_->state() == QAbstractAnimation::Running : !reducedMotion_;
  if (!fading) return;
  fade_ = new QGraphicsOpacityEffect(formula_->display());
  // No animation here means that toggle() is expanding the view and will start one next, so the
  // formula begins invisible. Otherwise the running fade is continued without a jump.
  fade_->setOpacity(animation_ != nullptr ? animation_->currentValue().toDouble() : 0.0);
  formula_->display()->setGraphicsEffect(fade_);
}
