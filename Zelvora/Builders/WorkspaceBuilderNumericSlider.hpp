#pragma once
// The slider beside a builder field: the workspace slider at the field's valid value (its thumb
// shown only then; without one it rests at the range's lower bound), every moved value delivered
// at once, and optionally the tick strip of the integer range below it.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class WorkspaceCanvasSliderControl;
class ZelvoraBuilderTicks;

class WorkspaceBuilderNumericSlider : public QWidget {
 public:
  struct Fields {
    std::optional<double> validValue;
    double minimum = 0;
    double maximum = 1;
    double step = 1;
    double height = 14;
    bool showsTicks = false;
    QString label;
    std::function<void(double)> change;
  };

  explicit WorkspaceBuilderNumericSlider(Fields fields, QWidget* parent = nullptr);

  void update(Fields fields);
  WorkspaceCanvasSliderControl& slider() const { return *slider_; }
  ZelvoraBuilderTicks* ticks() const { return ticks_; }
  // What assistive technology hears as the slider's value.
  QString accessibilityValue() const;
  // The shortest decimal text of a value that reads back as it, always with a decimal point.
  static QString decimalText(double value);

 private:
  Fields fields_;
  WorkspaceCanvasSliderControl* slider_;
  ZelvoraBuilderTicks* ticks_ = nullptr;
};
