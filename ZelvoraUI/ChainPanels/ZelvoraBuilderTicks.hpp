#pragma once
// Tick marks and numbers under an integer slider of a builder form: one tick per integer of the
// range (its bounds truncated towards zero), major ticks 6 high with their number, minor ones 3.
// The range's ends sit 7 points in from the edges.

#include <QWidget>

#include <cstdint>
#include <vector>

class ZelvoraBuilderTicks : public QWidget {
 public:
  struct Tick {
    std::int64_t value = 0;
    double x = 0;
    bool major = false;
    // Where the number hangs from (x, 22): its leading edge, its trailing edge or its centre.
    enum class Anchor { leading, trailing, centre } anchor = Anchor::centre;
    friend bool operator==(const Tick&, const Tick&) = default;
  };

  ZelvoraBuilderTicks(double lower, double upper, QWidget* parent = nullptr);

  // The ticks over [lower, upper] on a surface `width` wide. Equal bounds give one tick at the
  // middle.
  static std::vector<Tick> ticks(double lower, double upper, double width);

  QSize sizeHint() const override { return {200, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double lower_;
  double upper_;
};
