#pragma once
// The eigenvalues of a card's chain on the interval from −1 to 1: the axis, the gap from the
// second largest eigenvalue up to 1 in the accent colour, a dot per eigenvalue (repeated ones
// stacked), the "1" at the right end and the λ₂ label over the second eigenvalue. Drawn in a
// 220 by 40 design box scaled uniformly into the view and centred.

#include <QWidget>

#include "ChainDynamicsCatalogIllustration.hpp"

class ChainDynamicsSpectrum : public QWidget {
 public:
  ChainDynamicsSpectrum(zelvora::ChainDynamicsPreview::Spectrum spectrum,
                        const ChainDynamicsCatalogIllustration::MathFactory& math, QWidget* parent = nullptr);

  // The design x of an eigenvalue: 15 at −1, 110 at 0, 205 at 1.
  static double designX(double value) { return 15 + 95 * (value + 1); }
  // The view point of a design point at the current size.
  QPointF viewPoint(QPointF design) const;
  double scale() const;
  QWidget* secondLabel() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  zelvora::ChainDynamicsPreview::Spectrum spectrum_;
  QWidget* label_;
};
