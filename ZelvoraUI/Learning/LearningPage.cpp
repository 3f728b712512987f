/*
 * Nests a column inside a background widget inside the scroll area. The background follows the
 * viewport's width, and its layout caps and centres the column, so wide pages gain margins while
 * narrow ones squeeze the column. Height comes from the column's height for its width, which
 * decides how far the page scrolls. A width change is passed on to the callback after the scroll
 * area has handled the resize.
 */
#include "Learning/LearningPage.hpp"

#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "Kit/ZelvoraPalette.hpp"

namespace {

// Places its one item at most 1320 wide, centred.
class CentredColumnLayout : public QLayout {
 public:
  explicit CentredColumnLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  ~CentredColumnLayout() override { delete item_; }

  // The layout owns its one item, so a second one replaces and deletes the first.
  void addItem(QLayoutItem* item) override {
    delete item_;
    item_ = item;
  }
  int count() const override { return item_ != nullptr ? 1 : 0; }
  QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
  QLayoutItem* takeAt(int index) override { return index == 0 ? std::exchange(item_, nullptr) : nullptr; }
  QSize sizeHint() const override { return item_ != nullptr ? item_->sizeHint() : QSize(); }
  // A minimum width of 0 lets the page shrink with the viewport; the horizontal scroll bar is off,
  // so a wider minimum would be cut off.
  QSize minimumSize() const override { return item_ != nullptr ? QSize(0, item_->minimumSize().height()) : QSize(); }
  bool hasHeightForWidth() const override { return item_ != nullptr && item_->hasHeightForWidth(); }
  // Measures at the capped width, the one setGeometry uses; measuring at the full width would give
  // wrapped texts too little height. Needs an item, and hasHeightForWidth() is false without one.
  int heightForWidth(int width) const override { return item_->heightForWidth(columnWidth(width)); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    if (item_ == nullptr) return;
    // The column keeps its own height at the top; the page background fills the rest.
    const int width = columnWidth(rect.width());
    const int height = item_->hasHeightForWidth() ? item_->heightForWidth(width) : item_->sizeHint().height();
    // At 1600 wide the column gets 1320 and starts 140 from the left; at 800 it takes all 800.
    item_->setGeometry(QRect(rect.left() + (rect.width() - width) / 2, rect.top(), width, std::min(height, rect.height())));
  }

 private:
  static int columnWidth(int width) { return std::min(width, int(LearningPage::maximumColumnWidth)); }

  QLayoutItem* item_ = nullptr;
};

// The page behind the column, filled with the window background of its appearance.
class PageBackground : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::windowBackground().resolve(this));
  }
};

}  // namespace

LearningPage::LearningPage(double spacing, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* background = new PageBackground;
  auto* column = new QWidget;
  column_ = new QVBoxLayout(column);
  column_->setSpacing(int(spacing));
  column_->setContentsMargins(24, 36, 24, 72);
  column_->setAlignment(Qt::AlignTop);
  (new CentredColumnLayout(background))->addWidget(column);
  // The scroll area takes ownership here, once the background has its layout and column.
  setWidget(background);
  viewport()->setAutoFillBackground(false);
}

void LearningPage::clearColumn() {
  while (QLayoutItem* item = column_->takeAt(0)) {
    // A layout item does not own its widget, so the widget has to be deleted by itself.
    if (QWidget* widget = item->widget()) delete widget;
    else if (QLayout* layout = item->layout()) delete layout;
    delete item;
  }
}

void LearningPage::setTopPaddingOmitted(bool omitted) { column_->setContentsMargins(24, omitted ? 0 : 36, 24, 72); }

void LearningPage::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Changes of height alone are not reported, so a rebuild that makes the content taller does not
  // by itself call back.
  if (widthChanged_ && event->size().width() != event->oldSize().width()) widthChanged_(event->size().width());
}
