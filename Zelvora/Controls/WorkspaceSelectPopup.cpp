/*
 * Adapts a combo box to a select description and paints just its current title. apply copies the
 * description in, and user picks come back through the activated signal, which Qt does not emit
 * for changes made in code. sizeThatFits and paintEvent both use the font of cell_, so the
 * measured and drawn widths agree.
 */
#include "Controls/WorkspaceSelectPopup.hpp"

#include "Kit/ZelvoraAccessibleComboBox.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

WorkspaceSelectPopup::WorkspaceSelectPopup(QWidget* parent) : ZelvoraSelectField(parent) {
  ZelvoraAccessibleComboBox::install();
  setFrame(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (onChange_) onChange_(index);
  });
}

QStringList WorkspaceSelectPopup::titles() const {
  QStringList titles;
  for (int index = 0; index < count(); ++index) titles.append(itemText(index));
  return titles;
}

void WorkspaceSelectPopup::apply(const Description& description) {
  onChange_ = description.onChange;
  if (titles() != description.titles) {
    const QSignalBlocker quiet(this);
    clear();
    addItems(description.titles);
  }
  {
    const QSignalBlocker quiet(this);
    // Has to follow addItems, because filling an empty combo box selects its first item. No
    // selection becomes -1, which paintEvent leaves blank.
    setCurrentIndex(description.selectedIndex.value_or(-1));
  }
  setFont(ZelvoraPalette::font(description.appearance.fontSize));
  setAccessibleName(description.accessibilityLabel);
  cell_.selectAppearance = description.appearance;
  cell_.sourceDisplayScale = devicePixelRatioF();
  QWidget::update();
}

QSizeF WorkspaceSelectPopup::sizeThatFits(std::optional<double> width) {
  const auto& look = cell_.selectAppearance;
  if (!width) {
    const QFontMetricsF metrics(cell_.titleFont());
    double widest = 0;
    for (int index = 0; index < count(); ++index) widest = std::max(widest, metrics.horizontalAdvance(itemText(index)));
    // With insets 12 and 41, a longest title of 80.3 gives 81 + 12 + 41 = 134.
    width = std::ceil(widest) + look.leadingInset + look.trailingInset;
  }
  return {*width, look.height};
}

void WorkspaceSelectPopup::paintEvent(QPaintEvent*) {
  // Read again at each paint, as the window may have moved to a screen of another scale since
  // apply.
  cell_.sourceDisplayScale = devicePixelRatioF();
  if (currentIndex() < 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  cell_.drawTitle(painter, currentText(), cell_.titleRectForBounds(QRectF(rect())),
                  ZelvoraPalette::nsInk().resolve(this));
}
