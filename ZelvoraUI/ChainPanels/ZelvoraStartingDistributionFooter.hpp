#pragma once
// The starting-distribution footer: the vector, at its own width from the left, in a horizontal
// scroll view 64 high beside its total, both 16 above their bottom, 12 over the mass bar 12 high.
// The bar's widget is given the strip with `barOverhang` more above and below it, where a bar
// taller than the strip still shows.

#include <QWidget>

#include <functional>

class ZelvoraStartingDistributionFooter : public QWidget {
 public:
  static constexpr int barHeight = 12;
  static constexpr int barOverhang = 4;

  ZelvoraStartingDistributionFooter(const std::function<QWidget*()>& vector, const std::function<QWidget*()>& total,
                                    const std::function<QWidget*()>& bar, QWidget* parent = nullptr);
};
