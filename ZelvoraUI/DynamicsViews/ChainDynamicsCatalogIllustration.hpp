#pragma once
// The picture on a calculator catalogue card: its preview's small chains, side by side, compared
// by an arrow or captioned by a formula, or one chain above the strip of its eigenvalues. The
// chain drawings and the formulas come from the caller's factories; this view only arranges them.

#include <functional>

#include <QWidget>

#include "Dynamics/ChainDynamicsPreview.hpp"

class ChainDynamicsCatalogIllustration : public QWidget {
 public:
  using GraphFactory = std::function<QWidget*(const zelvora::ChainDynamicsPreview::Variant&, int index)>;
  using MathFactory = std::function<QWidget*(const std::string& latex, double fontSize, double katexScale)>;

  ChainDynamicsCatalogIllustration(zelvora::ChainDynamicsPreview preview, GraphFactory graph, MathFactory math,
                                   QWidget* parent = nullptr);

  // The graph views made, by variant index.
  const std::vector<QWidget*>& graphs() const { return graphs_; }
  QWidget* arrow() const { return arrow_; }
  QWidget* spectrum() const { return spectrum_; }

 private:
  QWidget* column(int index, bool labelRow);

  zelvora::ChainDynamicsPreview preview_;
  GraphFactory graph_;
  MathFactory math_;
  std::vector<QWidget*> graphs_;
  QWidget* arrow_ = nullptr;
  QWidget* spectrum_ = nullptr;
};
