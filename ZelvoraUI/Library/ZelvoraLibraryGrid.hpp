#pragma once
// The browser's grid of entry cards: adaptive columns (as many of at least the minimum width as
// fit, sharing the width), rows of fixed-height cards 14 points apart, centred. A card is made only
// when its row comes within a screen of the visible part of the scroll area it lives in, so a
// large library does not build every card and preview at once.

#include <QWidget>

#include <cstddef>
#include <functional>
#include <map>
#include <utility>

struct ZelvoraLibraryGridColumns {
  double minimumWidth = 210;
  double spacing = 14;
  friend bool operator==(const ZelvoraLibraryGridColumns&, const ZelvoraLibraryGridColumns&) = default;
};

class ZelvoraLibraryGrid : public QWidget {
 public:
  static constexpr double rowSpacing = 14;

  using Card = std::function<QWidget*(std::size_t index)>;

  explicit ZelvoraLibraryGrid(QWidget* parent = nullptr);

  // Drops every card and shows `count` entries from `card`.
  void reset(std::size_t count, ZelvoraLibraryGridColumns columns, double rowHeight, Card card);
  // Makes the cards still to come with `card`; the cards made so far stay.
  void setCardMaker(Card card) { card_ = std::move(card); }
  // The number of columns at `width`.
  static int columnCount(double width, const ZelvoraLibraryGridColumns& columns);
  // The cards made so far, by index.
  const std::map<std::size_t, QWidget*>& cards() const { return cards_; }
  // Makes the cards of the rows near `visible` (in the grid's coordinates).
  void reveal(const QRect& visible);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF cellRect(std::size_t index, double width) const;
  void place();

  std::size_t count_ = 0;
  ZelvoraLibraryGridColumns columns_;
  double rowHeight_ = 0;
  Card card_;
  std::map<std::size_t, QWidget*> cards_;
  QRect revealed_;
};
