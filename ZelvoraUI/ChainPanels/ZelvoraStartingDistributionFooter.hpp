#pragma once
// The starting-distribution footer: the vector in a horizontal scroll view 64 high beside its
// total, both 16 above their bottom, over the mass bar 12 high.

#include <QWidget>

#include <functional>

class ZelvoraStartingDistributionFooter : public QWidget {
 public:
  ZelvoraStartingDistributionFooter(const std::function<QWidget*()>& vector, const std::function<QWidget*()>& total,
                                    const std::function<QWidget*()>& bar, QWidget* parent = nullptr);
};
