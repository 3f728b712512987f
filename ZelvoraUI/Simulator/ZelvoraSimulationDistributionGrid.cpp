#include "Simulator/ZelvoraSimulationDistributionGrid.hpp"

#include <QAccessibleWidget>
#include <QGridLayout>
#include <QHash>
#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraElidedText.hpp"
#include "Kit/ZelvoraWorkspaceTextLineLayout.hpp"

namespace zelvora {

namespace {

// The grid draws its cells itself: a listener reads it as one text, row by row, each share after
// its column's header ("A: Observed 0.583, Stationary 0.667; B: ..."), as it shows them now.
class GridAccessible final : public QAccessibleWidget {
 public:
  explicit GridAccessible(ZelvoraSimulationDistributionGrid* grid) : QAccessibleWidget(grid, QAccessible::StaticText) {}
  QString text(QAccessible::Text kind) const override {
    const auto* grid = dynamic_cast<const ZelvoraSimulationDistributionGrid*>(object());
    if (kind != QAccessible::Name || grid == nullptr) return QAccessibleWidget::text(kind);
    const std::vector<QString> texts = grid->texts();
    QStringList rows;
    for (std::size_t row = 3; row + 2 < texts.size(); row += 3)
      rows << texts[row] + QStringLiteral(": ") + texts[1] + QLatin1Char(' ') + texts[row + 1] + QStringLiteral(", ") + texts[2] +
                  QLatin1Char(' ') + texts[row + 2];
    return rows.join(QStringLiteral("; "));
  }
};

QAccessibleInterface* gridAccessible(const QString&, QObject* object) {
  auto* grid = dynamic_cast<ZelvoraSimulationDistributionGrid*>(object);
  return grid != nullptr ? new GridAccessible(grid) : nullptr;
}

}  // namespace

struct ZelvoraSimulationDistributionGrid::Sizes {
  QSize whole;
  int least = 0;
};

struct ZelvoraSimulationDistributionGrid::Measures {
  struct Style {
    QFont font;
    ZelvoraWorkspaceTextLineLayout lineLayout;
    int ellipsis = 0;
  };
  double dpi = 0;
  double scale = 0;
  std::array<Style, 3> styles;
  // The sizes of the texts measured, by style: at the first observation most shares read the same.
  std::array<QHash<QString, Sizes>, 3> sizes;
};

// One text of the grid, sized as the layout sizes a text line in its place: a header or a number
// asks for its whole width and gives way down to its ellipsis; a name asks for no width of its own
// and takes what its column is given. Each is one line high.
class ZelvoraSimulationDistributionGrid::Cell : public QLayoutItem {
  using Kind = ZelvoraSimulationDistributionGrid::Kind;
public:
  Cell(const ZelvoraSimulationDistributionGrid& grid, Kind kind, QString text)
      : grid_(grid), kind_(kind), text_(std::move(text)) {}

  const QString& text() const { return text_; }
  void setText(const QString& text) {
    text_ = text;
    forget();
  }
  // Measured again at the next use.
  void forget() {
    sizes_.reset();
    shown_.reset();
  }

  QSize sizeHint() const override {
    const Sizes& sizes = this->sizes();
    return {kind_ == Kind::name ? 0 : sizes.whole.width(), sizes.whole.height()};
  }
  QSize minimumSize() const override {
    const Sizes& sizes = this->sizes();
    return {kind_ == Kind::name ? 0 : sizes.least, sizes.whole.height()};
  }
  QSize maximumSize() const override { return {QWIDGETSIZE_MAX, sizes().whole.height()}; }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool isEmpty() const override { return false; }
  // A cell lower than its row is centred in it, as a widget without an alignment is.
  void setGeometry(const QRect& rect) override {
    const QSize size = rect.size().boundedTo(maximumSize());
    rect_ = QRect(rect.topLeft() + QPoint((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2), size);
  }
  QRect geometry() const override { return rect_; }

  QString shownText() const { return shown().text; }

  // Draws the cell at its place, cut at its edges, as a text line there draws.
  void draw(QPainter& painter) const {
    const Shown& shown = this->shown();
    painter.resetTransform();
    painter.setClipRect(rect_);
    painter.translate(rect_.topLeft());
    ZelvoraWorkspaceTextLine::drawArranged(painter, *shown.layout, shown.baselines, shown.top, shown.arranged, std::nullopt);
  }

private:
  const Measures::Style& style() const { return grid_.measures().styles[std::size_t(kind_)]; }
  const Sizes& sizes() const {
    if (!sizes_) sizes_ = grid_.sizesOf(kind_, text_);
    return *sizes_;
  }

  // What the cell shows at its size, laid out: the whole text, or as much of it as fits before an
  // ellipsis.
  struct Shown {
    QSize size;
    QString text;
    std::unique_ptr<QTextLayout> layout;
    std::vector<double> baselines;
    double top = 0;
    std::vector<double> arranged;
  };
  const Shown& shown() const {
    const Measures::Style& style = this->style();
    if (!shown_ || shown_->size != rect_.size()) {
      Shown shown{rect_.size(), ZelvoraElidedText::right(style.font, text_, rect_.width()), nullptr, {}, 0, {}};
      shown.layout = std::make_unique<QTextLayout>(shown.text);
      shown.baselines = ZelvoraWorkspaceTextLine::layOutLines(*shown.layout, style.font, false, 0);
      const auto arrangement =
          ZelvoraWorkspaceTextLine::arrangeLaidOut(*shown.layout, shown.baselines, style.font, style.lineLayout, rect_.height());
      shown.top = arrangement.top;
      shown.arranged = arrangement.baselines;
      shown_ = std::move(shown);
    }
    return *shown_;
  }

  const ZelvoraSimulationDistributionGrid& grid_;
  Kind kind_;
  QString text_;
  QRect rect_;
  mutable std::optional<Sizes> sizes_;
  mutable std::optional<Shown> shown_;
};

ZelvoraSimulationDistributionGrid::ZelvoraSimulationDistributionGrid(std::array<QString, 3> headers, std::vector<QString> cells,
                                                                     Styles styles, QColor color, QWidget* parent)
    : QWidget(parent), styles_(std::move(styles)), color_(color) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(gridAccessible);
    return true;
  }();
  (void)factoryInstalled;
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(12);
  grid_->setVerticalSpacing(6);
  cells_.reserve(3 + cells.size());
  const auto add = [this](Kind kind, QString text, int row, int column) {
    auto* cell = new Cell(*this, kind, std::move(text));
    cells_.push_back(cell);
    grid_->addItem(cell, row, column);
  };
  for (int column = 0; column < 3; ++column) add(Kind::header, std::move(headers[std::size_t(column)]), 0, column);
  for (std::size_t i = 0; i < cells.size(); ++i)
    add(i % 3 == 0 ? Kind::name : Kind::number, std::move(cells[i]), int(i / 3) + 1, int(i % 3));
  grid_->setColumnStretch(0, 1);
}

ZelvoraSimulationDistributionGrid::~ZelvoraSimulationDistributionGrid() = default;

const ZelvoraSimulationDistributionGrid::Measures& ZelvoraSimulationDistributionGrid::measures() const {
  const double dpi = logicalDpiY(), scale = devicePixelRatioF();
  if (!measures_ || measures_->dpi != dpi || measures_->scale != scale) {
    auto made = std::make_unique<Measures>();
    made->dpi = dpi;
    made->scale = scale;
    const std::array<const ZelvoraWorkspaceTextLineModifier*, 3> styles{&styles_.header, &styles_.name, &styles_.number};
    for (std::size_t i = 0; i < styles.size(); ++i) {
      const QFont font = styles[i]->font(*this);
      made->styles[i] = {font, {styles[i]->box(scale), styles[i]->minimumHeight}, ZelvoraWorkspaceTextLine::ellipsisWidth(font)};
    }
    measures_ = std::move(made);
    for (Cell* cell : cells_) cell->forget();
  }
  return *measures_;
}

ZelvoraSimulationDistributionGrid::Sizes ZelvoraSimulationDistributionGrid::sizesOf(Kind kind, const QString& text) const {
  const Measures::Style& style = measures().styles[std::size_t(kind)];
  // A name gives its column no width of its own, and a single line is its box high whatever it
  // says: only a text that may break onto another line is measured for it.
  const auto breaks = [](QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
  };
  if (kind == Kind::name && std::none_of(text.begin(), text.end(), breaks))
    return {QSize(0, int(std::ceil(style.lineLayout.sizeThatFits(ZelvoraWorkspaceTextChild{{}, 0, 0}).height()))), 0};
  QHash<QString, Sizes>& known = measures_->sizes[std::size_t(kind)];
  if (const auto found = known.constFind(text); found != known.constEnd()) return *found;
  QTextLayout layout(text);
  auto baselines = ZelvoraWorkspaceTextLine::layOutLines(layout, style.font, false, 0);
  const QSizeF size = ZelvoraWorkspaceTextLine::arrangeLaidOut(layout, std::move(baselines), style.font, style.lineLayout, -1).size;
  const QSize whole(int(std::ceil(size.width())), int(std::ceil(size.height())));
  const Sizes sizes{whole, std::min(whole.width(), style.ellipsis)};
  // A long walk shows many shares: the texts kept are let go now and then.
  if (known.size() >= 1024) known.clear();
  known.insert(text, sizes);
  return sizes;
}

std::size_t ZelvoraSimulationDistributionGrid::cellCount() const { return cells_.size() - 3; }

const QString& ZelvoraSimulationDistributionGrid::text(std::size_t cell) const { return cells_[3 + cell]->text(); }

void ZelvoraSimulationDistributionGrid::setText(std::size_t index, const QString& text) {
  Cell& cell = *cells_[3 + index];
  if (cell.text() == text) return;
  const QSize hint = cell.sizeHint(), least = cell.minimumSize();
  cell.setText(text);
  // A text of another size lays the grid out again and can move other cells: all of it is drawn
  // again then, and only the cell otherwise. Cells are no widgets, so a fade picture hears of it
  // here.
  const bool resized = cell.sizeHint() != hint || cell.minimumSize() != least;
  if (resized) {
    grid_->invalidate();
    update();
  } else {
    update(cell.geometry());
  }
  WorkspaceFadePictureEffect::changed(*this, resized ? rect() : cell.geometry());
}

std::vector<QString> ZelvoraSimulationDistributionGrid::texts() const {
  std::vector<QString> texts;
  texts.reserve(cells_.size());
  for (const Cell* cell : cells_) texts.push_back(cell->text());
  return texts;
}

QRect ZelvoraSimulationDistributionGrid::cellRect(std::size_t cell) const { return cells_[3 + cell]->geometry(); }

QString ZelvoraSimulationDistributionGrid::shownText(std::size_t cell) const { return cells_[3 + cell]->shownText(); }

void ZelvoraSimulationDistributionGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setPen(color_);
  const QRect dirty = event->rect();
  for (const Cell* cell : cells_)
    if (cell->geometry().intersects(dirty)) cell->draw(painter);
}

} // namespace zelvora
