/*
 * Puts the workspace slider, and a tick strip when asked for, in one column and drives it from a
 * single Fields value. The constructor builds the children and then calls update(), the same path
 * later values take, so slider_ has to exist first. update() stores the fields before anything
 * else because the accessible description is derived from the stored copy.
 */
#include "Builders/WorkspaceBuilderNumericSlider.hpp"

#include "ChainPanels/ZelvoraBuilderTicks.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"

#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <string>

WorkspaceBuilderNumericSlider::WorkspaceBuilderNumericSlider(Fields fields, QWidget* parent) : QWidget(parent) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  slider_ = new WorkspaceCanvasSliderControl;
  slider_->setOrientation(Qt::Horizontal);
  stack->addWidget(slider_);
  if (fields.showsTicks) {
    ticks_ = new ZelvoraBuilderTicks(fields.minimum, fields.maximum);
    ticks_->setFixedHeight(25);
    stack->addWidget(ticks_);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  update(std::move(fields));
}

void WorkspaceBuilderNumericSlider::update(Fields fields) {
  fields_ = std::move(fields);
  slider_->setFixedHeight(int(std::ceil(fields_.height)));
  WorkspaceCanvasSlider description;
  description.value = fields_.validValue.value_or(fields_.minimum);
  // The handler holds its own copy of the callback, so it does not reach back into fields_.
  description.onChange = [change = fields_.change](double value) { change(value); };
  description.minimum = fields_.minimum;
  description.maximum = fields_.maximum;
  description.step = fields_.step;
  description.onEditingChanged = [](bool) {};
  description.coalescesContinuousChanges = false;
  description.showsValue = fields_.validValue.has_value();
  slider_->apply(description);
  slider_->setAccessibleName(fields_.label);
  slider_->setAccessibleDescription(accessibilityValue());
}

QString WorkspaceBuilderNumericSlider::accessibilityValue() const {
  return fields_.validValue ? decimalText(*fields_.validValue) : QStringLiteral("No valid value");
}

QString WorkspaceBuilderNumericSlider::decimalText(double value) {
  char buffer[64];
  // to_chars writes no terminating zero, so the returned end pointer bounds the string.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  // 3 becomes "3.0", while 0.25 already has its point and 100000 comes out as "1e+05", where a
  // suffix would spoil the exponent. Infinity and NaN keep their words.
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return QString::fromStdString(text);
}
