/*
 * Lays out a preview in one of three ways, chosen once in the constructor: a single graph with an
 * optional spectrum strip, two graphs with an arrow between them, or a row of graphs with an
 * optional formula beneath. Both factories are called during construction, so they must be ready
 * to use by then. Graphs are recorded in the order they are made, which is variant order.
 */
#include "ChainDynamicsCatalogIllustration.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "ChainDynamicsSpectrum.hpp"
#include "Kit/ZelvoraPalette.hpp"

namespace {

// Removes the style's default margins, so that the spacings given here are the only gaps.
QBoxLayout* bare(QBoxLayout* layout, int spacing) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

} // namespace

ChainDynamicsCatalogIllustration::ChainDynamicsCatalogIllustration(zelvora::ChainDynamicsPreview preview,
                                                                   GraphFactory graph, MathFactory math, QWidget* parent)
    : QWidget(parent), preview_(std::move(preview)), graph_(std::move(graph)), math_(std::move(math)) {
  const std::size_t count = preview_.variants.size();
  // An empty preview leaves the view without a layout, and its accessors return nothing.
  if (count == 0) return;
  if (count == 1) {
    auto* stack = bare(new QVBoxLayout(this), 0);
    QWidget* only = graph_(preview_.variants[0], 0);
    graphs_.push_back(only);
    // The stretch gives the graph all the height left over by the 40-pixel strip.
    stack->addWidget(only, 1);
    if (preview_.spectrum) {
      spectrum_ = new ChainDynamicsSpectrum(*preview_.spectrum, math_, this);
      spectrum_->setFixedHeight(40);
      stack->addWidget(spectrum_);
    }
    return;
  }
  // This layout places variants 0 and 1 only; the count is at least 2 by now, so both exist.
  if (preview_.comparisonArrow.value_or(false)) {
    auto* row = bare(new QHBoxLayout(this), 12);
    row->addWidget(column(0, true), 1);
    auto* arrow = new QLabel("→", this);
    arrow->setFont(ZelvoraPalette::font(14.4));
    ZelvoraAppearanceRoles::set(*arrow, QPalette::WindowText, ZelvoraPalette::nsSecondaryInk());
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setFixedWidth(24);
    arrow_ = arrow;
    row->addWidget(arrow);
    row->addWidget(column(1, true), 1);
    return;
  }
  auto* stack = bare(new QVBoxLayout(this), 12);
  auto* columns = new QWidget(this);
  auto* row = bare(new QHBoxLayout(columns), 12);
  // The variants' own labels are left out here, and the equal stretch gives the graphs equal
  // widths.
  for (std::size_t index = 0; index < count; ++index) row->addWidget(column(static_cast<int>(index), false), 1);
  stack->addWidget(columns, 1);
  if (preview_.comparisonTex) {
    QWidget* formula = math_(*preview_.comparisonTex, 12.8, 1.21);
    // Mouse events pass through the formula to the widget beneath it.
    formula->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(formula, 0, Qt::AlignHCenter);
    stack->addSpacing(8);
  }
}

QWidget* ChainDynamicsCatalogIllustration::column(int index, bool labelRow) {
  auto* holder = new QWidget(this);
  auto* stack = bare(new QVBoxLayout(holder), 0);
  const auto& variant = preview_.variants[static_cast<std::size_t>(index)];
  QWidget* drawn = graph_(variant, index);
  graphs_.push_back(drawn);
  stack->addWidget(drawn, 1);
  if (labelRow) {
    auto* label = new QWidget(holder);
    // The row keeps its 20 pixels even when this variant has no label, so that a labelled and an
    // unlabelled graph keep the same height side by side.
    label->setFixedHeight(20);
    auto* centre = bare(new QHBoxLayout(label), 0);
    if (variant.labelTex) {
      QWidget* formula = math_(*variant.labelTex, 12.8, 1.21);
      formula->setAttribute(Qt::WA_TransparentForMouseEvents);
      centre->addWidget(formula, 0, Qt::AlignCenter);
    }
    stack->addWidget(label);
  }
  return holder;
}
