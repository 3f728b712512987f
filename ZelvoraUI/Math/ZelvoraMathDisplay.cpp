#include "Math/ZelvoraMathDisplay.hpp"

#include <algorithm>
#include <cmath>

#include <QDebug>
#include <QEvent>

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"

ZelvoraMathDisplay::ZelvoraMathDisplay(Configuration configuration, QWidget* parent)
    : QWidget(parent), configuration_(std::move(configuration)) {}

ZelvoraMathDisplay::~ZelvoraMathDisplay() {
  // A removed label keeps no reference to the panel's callback.
  if (surface_ != nullptr) surface_->setOnExactCopy({});
}

void ZelvoraMathDisplay::setConfiguration(Configuration configuration) {
  configuration_ = std::move(configuration);
  setNeedsEvaluation();
}

void ZelvoraMathDisplay::logError(const std::string& message) {
  qWarning().noquote() << "[Native math]" << QString::fromStdString(message);
}

ZelvoraMathDisplayMetrics::Request ZelvoraMathDisplay::key(const Configuration& c, bool dark) {
  const std::string& latex = c.nativePresentation ? c.nativePresentation->latex : c.latex;
  return ZelvoraMathDisplayMetrics::Request(latex, c.fontSize, c.katexScale, c.displayMode, dark ? "dark" : "light", c.foreground,
                                            static_cast<bool>(c.onExactCopy), c.nativePresentation);
}

void ZelvoraMathDisplay::evaluate() {
  needsEvaluation_ = false;
  const auto& c = configuration_;
  ZelvoraMathDisplayMetrics::Request key = ZelvoraMathDisplay::key(c, zelvoraIsDarkAppearance(this));
  if (!current_ || !(current_->request() == key)) {
    const auto batch = ZelvoraMathPreparedBatch::environmentValue(this);
    auto entry = batch ? batch->entry(key) : nullptr;
    current_ = entry ? std::move(entry) : std::make_shared<ZelvoraMathPreparedFormula>(std::move(key));
  }
  const QSizeF size = current_->size();
  scale_ = 1;
  if (c.fittedWidth) {
    const double quotient = std::max(*c.fittedWidth, 0.0) / std::max(size.width(), 1.0);
    if (quotient < 1) scale_ = quotient;
  }
  if (surface_ == nullptr) {
    surface_ = current_->makeLabel().release();
    surface_->setParent(this);
    surface_->move(0, 0);
    surface_->show();
  }
  surface_->setPresentationFrame(size, scale_);
  surface_->setSpokenNames(c.rowNames, c.columnNames);
  // Last: its error callback may configure this view again, and the formula shown then keeps the
  // size it was given.
  surface_->configure(current_, c.onExactCopy, c.onError);
  updateGeometry();
  update();
  WorkspaceFadePictureEffect::changed(*this);
}

void ZelvoraMathDisplay::evaluateIfNeeded() const {
  if (needsEvaluation_) const_cast<ZelvoraMathDisplay*>(this)->evaluate();
}

// Measures are of the formula for the current inputs, also before the view is first shown: a
// row laid out then placed the n-step values at no height at all.
double ZelvoraMathDisplay::baselineFromTop() const {
  evaluateIfNeeded();
  return current_ ? current_->baselineFromTop() * scale_ : 0;
}

QSizeF ZelvoraMathDisplay::presentedSize() const {
  evaluateIfNeeded();
  return current_ ? current_->size() * scale_ : QSizeF();
}

QSize ZelvoraMathDisplay::sizeHint() const {
  const QSizeF size = presentedSize();
  return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void ZelvoraMathDisplay::setNeedsEvaluation() {
  needsEvaluation_ = true;
  if (isVisible()) evaluate();
  updateGeometry();
}

void ZelvoraMathDisplay::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The theme is part of the key.
  if (event->type() == QEvent::PaletteChange) setNeedsEvaluation();
}

bool ZelvoraMathDisplay::event(QEvent* event) {
  // A new ancestor may carry a prepared batch.
  if (event->type() == QEvent::ParentChange) setNeedsEvaluation();
  return QWidget::event(event);
}

void ZelvoraMathDisplay::showEvent(QShowEvent* event) {
  if (needsEvaluation_) evaluate();
  QWidget::showEvent(event);
}
