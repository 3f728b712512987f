/*
 * Builds the problem catalogue and keeps it in step with the filters, the page width and the
 * practice store. build() makes the lasting parts, the header and the search block, and ends in
 * refresh(), which makes a new filter bar and table from filters_ and puts them in place of the
 * old ones. Chips, menu entries and the search field go through changeFilters(), which edits
 * filters_ at once and queues a refresh. Rows come in batches from fillRows(), driven by
 * scrolling; tableRows_, shownRows_ and rowsLayout_ describe one table and are reset together.
 */
#include "Learning/ProblemCatalogView.hpp"

#include <QActionGroup>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Dynamics/ChainDynamicsEngineMinimizers.hpp"
#include "Kit/ZelvoraItemListLayout.hpp"
#include "Kit/ZelvoraLandingEyebrow.hpp"
#include "Kit/ZelvoraLayoutOrder.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Learning/LearningLabel.hpp"
#include "Learning/LearningLayout.hpp"
#include "Learning/LearningPage.hpp"
#include "Learning/LearningPageHeader.hpp"
#include "Learning/ProblemProgressBadge.hpp"

using zelvora::ProblemRecord;

namespace {

// The page is capped at 1320 before 48 is taken off, so any offer from 1320 up gives 1272. An
// offer of 48 or less gives 0, not a negative width.
double contentWidthOf(double offeredWidth) { return std::max(0.0, std::min(offeredWidth, 1320.0) - 48); }

}  // namespace

// Takes from the content width the row's margins (2 × 12), the three gaps (3 × 18) and the fixed
// 72 and 112 columns, then splits the rest 60 to 40. An offer of 1000 leaves 952, then 690, so
// name gets 414 and category 276. At 310 or less both are 0. The margins and gaps must stay equal
// to those of TableRow and of the table head.
ProblemCatalogView::ColumnWidths ProblemCatalogView::columnWidths(double offeredWidth) {
  const double content = contentWidthOf(offeredWidth);
  const double rest = std::max(0.0, content - 24 - 54 - 72 - 112);
  return {0.6 * rest, 0.4 * rest};
}

std::string ProblemCatalogView::displayTitle(const ProblemRecord& problem) {
  return problem.answerType == "proof_strategy" ? problem.title + " (\U0001F17F\uFE0F)" : problem.title;
}

std::string ProblemCatalogView::categoryCell(const ProblemRecord& problem) {
  const std::string label = problem.collapseWhitespace();
  return label.empty() ? "\u2014" : label;
}

std::string ProblemCatalogView::countLine(std::size_t visible, std::size_t total) {
  return std::to_string(visible) + " of " + std::to_string(total) + " visible";
}

namespace {

using LearningLayout::qs;
using LearningLayout::stack;
using LearningLayout::text;

using LearningLayout::strokeInside;

// The colour channels are divided by 255 because fromRgbF takes values from 0 to 1. The fill is a
// little stronger on a dark background.
QColor selectedChipFill(bool dark) { return QColor::fromRgbF(209 / 255.f, 31 / 255.f, 31 / 255.f, dark ? 0.12f : 0.08f); }

// A plain button or field outlined in the hairline colour with rounded corners of radius 4, or a
// capsule or circle.
class OutlinedButton : public ZelvoraWorkspacePlainButton {
 public:
  enum class Shape { rounded, capsule };
  explicit OutlinedButton(Shape shape) : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight), shape_(shape) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Half the height as radius turns the square 46 by 46 shuffle button into a circle and a wider
    // button into a capsule.
    strokeInside(painter, QRectF(rect()), shape_ == Shape::rounded ? 4 : height() / 2.0,
                 ZelvoraPalette::border().resolve(this));
  }

 private:
  Shape shape_;
};

// A filter chip: the label and its count in a capsule, filled and outlined in the accent when
// selected.
class FilterChip : public ZelvoraWorkspacePlainButton {
 public:
  // Without a count the chip holds the label alone, as the "All" chips do; a count of 0 is still
  // shown.
  FilterChip(const std::string& label, std::optional<std::int64_t> count, bool selected)
      : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight), selected_(selected) {
    labelLayout().setContentsMargins(12, 0, 12, 0);
    labelLayout().setSpacing(6);
    addLabel(LearningLayout::text(label, ZelvoraPalette::font(14.4),
                                  selected ? ZelvoraPalette::ink() : ZelvoraPalette::nsSecondaryInk(), false),
             Qt::AlignVCenter);
    if (count)
      addLabel(LearningLayout::text(std::to_string(*count), ZelvoraPalette::monoFont(11.52), ZelvoraPalette::muted(), false),
               Qt::AlignVCenter);
    setMinimumHeight(34);
    setCheckable(true);
    // Painting goes by selected_, not by the checked state that a click flips. The new look comes
    // with the new chip that refresh() makes.
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(qs(label));
    setObjectName(qs(label));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = zelvoraIsDarkAppearance(this);
    const double radius = height() / 2.0;
    if (selected_) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(selectedChipFill(dark));
      painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    strokeInside(painter, QRectF(rect()), radius,
                 selected_ ? ZelvoraPalette::accent().resolve(dark) : ZelvoraPalette::border().resolve(dark));
  }

 private:
  bool selected_;
};

// A table row: the whole rectangle clickable, a hairline along its bottom edge.
class TableRow : public ZelvoraWorkspacePlainButton {
 public:
  TableRow() : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight) {
    labelLayout().setContentsMargins(12, 18, 12, 18);
    labelLayout().setSpacing(18);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRectF(0, height() - 1, width(), 1), ZelvoraPalette::border().resolve(this));
  }
};

class Hairline : public QWidget {
 public:
  Hairline() { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ZelvoraPalette::border().resolve(this)); }
};

// The filter bar: the three groups in one row, 32 apart, when that fits; else the category and
// difficulty groups over the progress group, 20 apart. Rows are centred.
class FilterBarLayout : public ZelvoraItemListLayout {
 public:
  explicit FilterBarLayout(QWidget* parent) : ZelvoraItemListLayout(parent) {}

  // With the largest int as width the three groups fit in one row, so the hint is the natural
  // one-row size. The frames worked out on the way are thrown away.
  QSize sizeHint() const override { return arrange(std::numeric_limits<int>::max()).size; }
  // Lets the bar become narrower than its one-row width. A larger minimum would hold the page wide
  // and the two-row arrangement would not be reached.
  QSize minimumSize() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(width).size.height(); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    // arrange() counts from the layout's own corner, so each frame is moved to where the rectangle
    // really starts.
    const auto arrangement = arrange(rect.width());
    for (qsizetype i = 0; i < items().size(); ++i)
      items()[i]->setGeometry(arrangement.frames[std::size_t(i)].translated(rect.topLeft()));
  }

  bool wide(int width) const { return rowWidth(0, items().size()) <= width; }

 private:
  struct Arrangement {
    QSize size;
    std::vector<QRect> frames;
  };

  int rowWidth(qsizetype from, qsizetype to) const {
    int width = 0;
    // The gap is added before each item but the first: widths of 200, 400 and 500 give 1100 + 2 ×
    // 32 = 1164.
    for (qsizetype i = from; i < to; ++i) width += items()[i]->sizeHint().width() + (i > from ? 32 : 0);
    return width;
  }

  // Places items [from, to) in a top-aligned row centred in the width, from y.
  int placeRow(qsizetype from, qsizetype to, int width, int y, std::vector<QRect>& frames) const {
    // A row wider than the space starts at 0 and runs over on the right, instead of starting at a
    // negative x.
    int x = std::max(0, (width - rowWidth(from, to)) / 2), height = 0;
    for (qsizetype i = from; i < to; ++i) {
      const QSize size = items()[i]->sizeHint();
      frames[std::size_t(i)] = QRect(QPoint(x, y), size);
      x += size.width() + 32;
      height = std::max(height, size.height());
    }
    return height;
  }

  // The one source of both size and frames, so heightForWidth() and setGeometry() cannot disagree.
  // With groups 200, 400 and 500 wide, a width of 1200 gives one row starting at x = 18. A width
  // of 900 gives a first row of 632 at x = 134 and the third group at x = 200 below it.
  Arrangement arrange(int width) const {
    Arrangement arrangement;
    arrangement.frames.resize(std::size_t(items().size()));
    // The split into items 0 and 1 over item 2 needs exactly three items. While filterBar() is
    // still adding groups the frames stay null and the size invalid.
    if (items().size() != 3) return arrangement;
    if (wide(width)) {
      const int height = placeRow(0, 3, width, 0, arrangement.frames);
      arrangement.size = QSize(std::min(width, rowWidth(0, 3)), height);
    } else {
      const int first = placeRow(0, 2, width, 0, arrangement.frames);
      const int second = placeRow(2, 3, width, first + 20, arrangement.frames);
      arrangement.size = QSize(std::min(width, std::max(rowWidth(0, 2), rowWidth(2, 3))), first + 20 + second);
    }
    return arrangement;
  }
};

QWidget* filterGroup(const QString& title, QWidget* control) {
  auto* group = new QWidget;
  auto* layout = stack(group, 10);
  layout->addWidget(new LearningLabel(title, ZelvoraPalette::font(14.4, QFont::DemiBold), ZelvoraPalette::nsSecondaryInk()));
  // Aligned left, the control keeps its own width instead of being stretched to the group's.
  layout->addWidget(control, 0, Qt::AlignLeft);
  return group;
}

}  // namespace

// The practice store must not be null, since observation_ is made from *practice_. That reads the
// member, not the parameter, which has been moved from by then. It relies on practice_ being
// declared before observation_ in the class. observation_ is declared last, so it is also
// destroyed first, before the members its callback uses.
ProblemCatalogView::ProblemCatalogView(std::vector<ProblemRecord> problems,
                                       std::shared_ptr<const zelvora::NativePracticeStore> practice,
                                       std::string topicFilter, std::function<void(const ProblemRecord&)> onOpenProblem,
                                       QWidget* parent)
    : QWidget(parent),
      problems_(std::move(problems)),
      practice_(std::move(practice)),
      onOpenProblem_(std::move(onOpenProblem)),
      randomBytes_(&zelvora::ChainDynamicsEngine::secureRandomBytes),
      page_(new LearningPage(32, this)),
      observation_(*practice_, this, [this] { refresh(); }) {
  // Set before build(), so that the first table is already filtered by the topic.
  filters_.topicFilter = std::move(topicFilter);
  stack(this, 0)->addWidget(page_);
  // Compares the resulting columns, not the raw widths, to avoid needless rebuilding: going from
  // 1400 to 1500 gives 606 and 404 both times and refreshes nothing.
  page_->setWidthChanged([this](double width) {
    if (columnWidths(width) != columnWidths(builtWidth_)) refresh();
  });
  // More rows as the table's end comes near the bottom of the page, also once the rows already
  // made have been laid out.
  QObject::connect(page_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillRows(); });
  QObject::connect(page_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillRows(); });
  build();
}

// The search text and the chosen filters carry over to the new list. The category stays chosen
// even when the new list no longer offers it; then no menu entry is checked.
void ProblemCatalogView::setProblems(std::vector<ProblemRecord> problems) {
  problems_ = std::move(problems);
  refresh();
}

ProblemCatalogFilters::ProgressLookup ProblemCatalogView::progressLookup() const {
  // The lookup holds its own share of the store, so it does not depend on this view staying alive.
  return [practice = practice_](const std::string& slug) { return practice->record(slug); };
}

// The refresh is queued so that child widgets are not replaced while the palette change is still
// being passed around. A null countLine_ means the search block has not been made yet, and
// refresh() would write through it.
void ProblemCatalogView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The menu's chevron takes the new appearance's ink; the shuffle symbol follows the palette.
  if (event->type() == QEvent::PaletteChange && countLine_ != nullptr)
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Whether the view sits in a navigation may have changed since the constructor asked, as a widget
// can be given its parent later. Only a different answer is worth a full build, which also makes a
// new search field.
void ProblemCatalogView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (ZelvoraLandingEyebrow::inNavigation(this) != builtInNavigation_) build();
}

// The order matters: refresh() writes to countLine_, shuffle_ and filtersBlock_, so the search
// block and its layout must exist before it runs.
void ProblemCatalogView::build() {
  builtInNavigation_ = ZelvoraLandingEyebrow::inNavigation(this);
  page_->clearColumn();
  // The column has just been cleared. With these two null, refresh() adds a new bar and table
  // instead of trying to replace widgets that are gone.
  filterBar_ = table_ = nullptr;
  page_->setTopPaddingOmitted(builtInNavigation_);
  QWidget* eyebrow = builtInNavigation_ ? nullptr : new ZelvoraLandingEyebrow(ZelvoraLandingPage::problems);
  page_->column().addWidget(new LearningPageHeader(
      eyebrow, "Problems",
      QString("The goal is not volume. It is learning to recognize the structure behind good answers."), 6));
  auto* filters = new QWidget;
  // Kept as a member because refresh() swaps the filter bar in this layout, below the search
  // block.
  filtersBlock_ = stack(filters, 22);
  filtersBlock_->addWidget(searchBlock());
  page_->column().addWidget(filters);
  refresh();
}

QWidget* ProblemCatalogView::searchBlock() {
  auto* block = new QWidget;
  auto* centred = new QWidget;
  centred->setMaximumWidth(780);
  auto* outer = LearningLayout::row(block, 0);
  outer->addStretch(1);
  // With stretches of 1, 100 and 1 the controls take nearly the whole width until they reach 780,
  // and then the side stretches share what is left. A block 1000 wide leaves 110 on each side.
  outer->addWidget(centred, 100);
  outer->addStretch(1);
  auto* layout = stack(centred, 8);

  auto* line = new QWidget;
  auto* lineLayout = LearningLayout::row(line, 8);
  lineLayout->addWidget(new LearningLabel("Search", ZelvoraPalette::font(14.4, QFont::DemiBold), ZelvoraPalette::nsSecondaryInk()),
                        0, Qt::AlignVCenter);
  lineLayout->addStretch(1);
  countLine_ = new LearningLabel({}, ZelvoraPalette::font(14.4), ZelvoraPalette::muted());
  countLine_->setObjectName("countLine");
  lineLayout->addWidget(countLine_, 0, Qt::AlignVCenter);
  layout->addWidget(line);

  auto* controls = new QWidget;
  auto* controlsLayout = LearningLayout::row(controls, 10);
  auto* field = new OutlinedButton(OutlinedButton::Shape::rounded);
  field->setCursor(Qt::IBeamCursor);
  // The button serves only as the frame around the line edit. Without focus of its own it is no
  // extra stop for the Tab key.
  field->setFocusPolicy(Qt::NoFocus);
  field->labelLayout().setContentsMargins(12, 0, 12, 0);
  searchField_ = new QLineEdit;
  searchField_->setFrame(false);
  searchField_->setPlaceholderText("Search titles, prompts, and categories");
  searchField_->setAccessibleName("Search problems");
  searchField_->setFont(ZelvoraPalette::font(16));
  // Puts back the search after a rebuild. It comes before textChanged is connected, so restoring
  // the text does not count as typing.
  searchField_->setText(qs(filters_.search));
  searchField_->setStyleSheet("QLineEdit { background: transparent; }");
  ZelvoraAppearanceRoles::set(*searchField_, QPalette::Text, ZelvoraPalette::ink());
  field->labelLayout().addWidget(searchField_, 1, Qt::AlignVCenter);
  field->setMinimumHeight(46);
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QObject::connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    // Capturing by reference is fine here: changeFilters() runs the change before it returns and
    // queues only the refresh.
    changeFilters([&](ProblemCatalogFilters& filters) { filters.search = typed.toStdString(); });
  });
  controlsLayout->addWidget(field, 1, Qt::AlignBottom);

  auto* shuffle = new OutlinedButton(OutlinedButton::Shape::capsule);
  shuffle->setObjectName("shuffle");
  shuffle->setFixedSize(46, 46);
  auto* shuffleIcon = new ZelvoraWorkspaceAssetIcon("shuffle");
  shuffleIcon->setFixedSize(18, 18);
  shuffle->addLabel(shuffleIcon, Qt::AlignCenter);
  shuffle->setAccessibleName("Pick a random visible question");
  // Draws from problems_ with the filters as they stand at the click, not from tableRows_, so a
  // filter change whose refresh is still queued already counts.
  QObject::connect(shuffle, &QAbstractButton::clicked, this, [this] {
    std::optional<ProblemRecord> picked;
    try {
      picked = filters_.pickRandomProblem(problems_, progressLookup(), randomBytes_);
    } catch (const std::exception&) {
      // Without secure random bytes nothing is drawn, as when no problem is visible.
      return;
    }
    // The picked problem is a local copy, so the callback may hand the view a new list without
    // changing what it was given. The callback must not be empty, as calling an empty
    // std::function throws.
    if (picked) onOpenProblem_(*picked);
  });
  shuffle_ = shuffle;
  controlsLayout->addWidget(shuffle, 0, Qt::AlignBottom);

  auto* reset = new OutlinedButton(OutlinedButton::Shape::rounded);
  reset->setObjectName("reset");
  reset->labelLayout().setContentsMargins(18, 0, 18, 0);
  reset->addLabel(text("Reset filters", ZelvoraPalette::font(15, QFont::DemiBold), ZelvoraPalette::ink(), false), Qt::AlignVCenter);
  reset->setMinimumHeight(46);
  QObject::connect(reset, &QAbstractButton::clicked, this, [this] {
    changeFilters([](ProblemCatalogFilters& filters) { filters.resetFilters(); });
    // changeFilters() has already queued a refresh. Unblocked, clear() would send textChanged and
    // queue another one. As it is blocked, filters_.search is left to resetFilters().
    const QSignalBlocker quiet(searchField_);
    searchField_->clear();
  });
  controlsLayout->addWidget(reset, 0, Qt::AlignBottom);
  layout->addWidget(controls);
  return block;
}

// filters_ is up to date as soon as this returns, while the widgets follow on a later turn.
// Several changes in one turn queue several refreshes, each drawing the final state. A refresh
// still queued when the view is destroyed is dropped, since the view is its context object.
void ProblemCatalogView::changeFilters(const std::function<void(ProblemCatalogFilters&)>& change) {
  change(filters_);
  // Built again on a later turn: the chip or button that asked for it is still being delivered.
  QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Runs after filter changes, store changes, new problems, new column widths and palette changes.
// It needs the search block from build().
void ProblemCatalogView::refresh() {
  // Must come first: table() and fillRows() take their columns from builtWidth_, and the width
  // callback compares against it to decide whether to refresh.
  builtWidth_ = page_->width();
  const auto visible = filters_.visibleProblems(problems_, progressLookup());
  countLine_->setText(qs(countLine(visible.size(), problems_.size())));
  shuffle_->setEnabled(!visible.empty());
  // Setting an effect, or null, deletes the one before it, so repeated refreshes do not pile up
  // effects.
  if (!visible.empty()) shuffle_->setGraphicsEffect(nullptr);
  else {
    auto* dimming = new QGraphicsOpacityEffect(shuffle_);
    dimming->setOpacity(0.45);
    shuffle_->setGraphicsEffect(dimming);
  }

  QBoxLayout* filtersLayout = filtersBlock_;
  QWidget* bar = filterBar();
  // The new bar takes the old one's place in the layout. There is no old one on the first refresh
  // after a build.
  if (filterBar_ != nullptr) {
    ZelvoraLayoutOrder::replace(*filtersLayout, filterBar_, bar);
  } else {
    filtersLayout->addWidget(bar);
  }
  filterBar_ = bar;

  // The old rows layout belongs to the table about to be replaced. It stays null when nothing is
  // visible, because table() sets it only when there are rows, and fillRows() then does nothing.
  rowsLayout_ = nullptr;
  // Kept as a copy, because later batches are made long after this call and must match the table's
  // count and order.
  tableRows_ = visible;
  shownRows_ = 0;
  QWidget* made = table(visible);
  if (table_ != nullptr) {
    ZelvoraLayoutOrder::replace(page_->column(), table_, made);
  } else {
    page_->column().addWidget(made);
  }
  table_ = made;
  // Makes the first batch now, so the table does not have to wait for a scroll to show something.
  fillRows();
}

QWidget* ProblemCatalogView::filterBar() {
  auto* bar = new QWidget;
  bar->setObjectName("filterBar");
  auto* layout = new FilterBarLayout(bar);

  auto* menuButton = new OutlinedButton(OutlinedButton::Shape::capsule);
  menuButton->setObjectName("categoryMenu");
  menuButton->labelLayout().setContentsMargins(12, 0, 12, 0);
  menuButton->labelLayout().setSpacing(12);
  menuButton->addLabel(text(filters_.category, ZelvoraPalette::font(14.4), ZelvoraPalette::nsSecondaryInk(), false),
                       Qt::AlignVCenter);
  auto* chevron = new ZelvoraWorkspaceAssetIcon("chevron.down");
  chevron->setFixedSize(10, 10);
  chevron->setForeground(ZelvoraPalette::nsSecondaryInk().resolve(this));
  menuButton->addLabel(chevron, Qt::AlignVCenter);
  menuButton->setMinimumHeight(34);
  // A child of the button, so it goes away with the filter bar when refresh() replaces it.
  auto* menu = new QMenu(menuButton);
  menu->setTitle("Category");
  // An action group is exclusive by default, so one entry at most is checked.
  auto* choices = new QActionGroup(menu);
  std::vector<std::string> entries{"All"};
  for (auto& option : ProblemCatalogFilters::categoryOptions(problems_)) entries.push_back(std::move(option));
  for (const std::string& entry : entries) {
    QAction* action = menu->addAction(qs(entry));
    action->setCheckable(true);
    action->setChecked(entry == filters_.category);
    choices->addAction(action);
    // The entry is captured by value because the list it comes from ends with this function, while
    // the action lives on.
    QObject::connect(action, &QAction::triggered, this, [this, entry] {
      changeFilters([&](ProblemCatalogFilters& filters) { filters.category = entry; });
    });
  }
  // popup() returns at once, so the click handler is finished before a choice leads to a refresh
  // that replaces this button. The menu opens at the button's lower left corner.
  QObject::connect(menuButton, &QAbstractButton::clicked, menuButton,
                   [menuButton, menu] { menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height()))); });
  layout->addWidget(filterGroup("Category", menuButton));

  auto* difficulties = new QWidget;
  auto* difficultyRow = LearningLayout::row(difficulties, 8);
  // Shared by the difficulty and progress rows. The action is moved into the connection and handed
  // to changeFilters() at each click.
  const auto addChip = [this](QBoxLayout* row, const std::string& label, std::optional<std::int64_t> count, bool selected,
                              std::function<void(ProblemCatalogFilters&)> action) {
    auto* chip = new FilterChip(label, count, selected);
    QObject::connect(chip, &QAbstractButton::clicked, this, [this, action = std::move(action)] { changeFilters(action); });
    row->addWidget(chip, 0, Qt::AlignVCenter);
  };
  addChip(difficultyRow, "All", std::nullopt, filters_.difficultySelected("All"),
          [](ProblemCatalogFilters& filters) { filters.clearDifficulties(); });
  // Counts are taken from problems_ rather than the visible problems, so they do not change when
  // other filters narrow the table.
  for (const std::string& label : ProblemCatalogFilters::difficultyLabels())
    addChip(difficultyRow, label, ProblemCatalogFilters::difficultyCount(problems_, label), filters_.difficultySelected(label),
            [label](ProblemCatalogFilters& filters) { filters.toggleDifficulty(label); });
  layout->addWidget(filterGroup("Difficulty", difficulties));

  auto* progress = new QWidget;
  auto* progressRow = LearningLayout::row(progress, 8);
  // "All" is one of the labels here and goes through toggleProgress() like the others, while the
  // difficulty row has a separate "All" chip that clears the choice.
  for (const std::string& label : ProblemCatalogFilters::progressLabels())
    addChip(progressRow, label,
            label == "All" ? std::nullopt
                           : std::optional(ProblemCatalogFilters::progressCount(problems_, label, progressLookup())),
            filters_.progressSelected(label), [label](ProblemCatalogFilters& filters) { filters.toggleProgress(label); });
  layout->addWidget(filterGroup("Progress", progress));
  return bar;
}

// Makes the head and an empty container for rows, which fillRows() fills. It sets rowsLayout_ as a
// side effect, so refresh() must clear that member before calling it.
QWidget* ProblemCatalogView::table(const std::vector<ProblemRecord>& visible) {
  const ColumnWidths widths = columnWidths(builtWidth_);
  auto* table = new QWidget;
  table->setObjectName("table");
  auto* layout = stack(table, 0);

  auto* head = new QWidget;
  auto* headLayout = LearningLayout::row(head, 18);
  headLayout->setContentsMargins(12, 0, 12, 14);
  const auto headText = [](const char* value, int width, Qt::Alignment alignment, int leading = 0) {
    auto* label = text(value, ZelvoraPalette::monoFont(12.16), ZelvoraPalette::muted(), false);
    label->setContentsMargins(leading, 0, 0, 0);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // A centred heading is never narrower than its word, so the word is not cut off: one that
    // needs 75 in the 72 column gets 75. The left-aligned headings keep exactly the column width.
    label->setFixedWidth(std::max(width, alignment.testFlag(Qt::AlignHCenter) ? label->sizeHint().width() : 0));
    return label;
  };
  // The 64 in front is the 48 of the problem number plus the gap of 16 in problemRow(), so NAME
  // stands above the titles and not above the numbers.
  headLayout->addWidget(headText("NAME", int(widths.name), Qt::AlignLeft, 64));
  headLayout->addWidget(headText("CATEGORY", int(widths.category), Qt::AlignLeft));
  headLayout->addWidget(headText("DIFFICULTY", 72, Qt::AlignHCenter));
  headLayout->addWidget(headText("PROGRESS", 112, Qt::AlignHCenter));
  // Takes up the spare width, as the stretch at the end of each row does, so that head and rows
  // keep their columns to the left.
  headLayout->addStretch(1);
  layout->addWidget(head);
  layout->addWidget(new Hairline);

  if (visible.empty()) {
    auto* empty = text("No problems match the current filters.", ZelvoraPalette::font(16), ZelvoraPalette::nsSecondaryInk());
    empty->setObjectName("emptyTable");
    empty->setContentsMargins(0, 28, 0, 28);
    layout->addWidget(empty);
  } else {
    // Rows are made as they come into view.
    auto* rows = new QWidget;
    rows->setObjectName("rows");
    rowsLayout_ = stack(rows, 0);
    layout->addWidget(rows);
  }
  return table;
}

// Adds at most one batch per call and queues another look while rows remain and the view is
// visible. With 45 problems and enough room, shownRows_ goes 20, 40, 45. Calling it too often does
// no harm, since it returns when there is nothing to add or the end is far enough down.
void ProblemCatalogView::fillRows() {
  if (rowsLayout_ == nullptr || shownRows_ >= tableRows_.size()) return;
  // The rows' own laid-out height, not their widget's, which lags behind the rows just made.
  const QWidget* rows = rowsLayout_->parentWidget();
  // A width of 100 or less is taken as not laid out yet, and the width expected from builtWidth_
  // is used instead: 952 for a page of 1000.
  const int width = rows->width() > 100 ? rows->width() : int(std::max(contentWidthOf(builtWidth_), 100.0));
  // The position is relative to the viewport, so it is negative once the rows' top has scrolled
  // out. A top at -500 and a height of 1500 put the end at 1000.
  const int bottom = rows->mapTo(page_->viewport(), QPoint(0, 0)).y() + rowsLayout_->totalHeightForWidth(width);
  // In a viewport 800 high, rows are added until their end lies below 1400. The first batch is
  // made wherever the table stands.
  if (shownRows_ > 0 && bottom > page_->viewport()->height() + rowLookahead) return;
  const ColumnWidths widths = columnWidths(builtWidth_);
  const std::size_t end = std::min(tableRows_.size(), shownRows_ + rowBatch);
  for (; shownRows_ < end; ++shownRows_) rowsLayout_->addWidget(problemRow(tableRows_[shownRows_], widths));
  // Looked at again once these are laid out: a tall page may want more before anything scrolls.
  if (shownRows_ < tableRows_.size() && isVisible())
    QMetaObject::invokeMethod(this, [this] { fillRows(); }, Qt::QueuedConnection);
}

QWidget* ProblemCatalogView::problemRow(const ProblemRecord& problem, const ColumnWidths& widths) const {
  auto* row = new TableRow;
  row->setObjectName(qs(problem.uuid));
  auto* name = new QWidget;
  // Cut to a whole number exactly as in the table head, so that both keep the same column edges.
  name->setFixedWidth(int(widths.name));
  auto* nameLayout = LearningLayout::row(name, 16);
  auto* number = text(problem.problemNumber, ZelvoraPalette::monoFont(15.04), ZelvoraPalette::accent(), false);
  number->setFixedWidth(48);
  nameLayout->addWidget(number, 0, Qt::AlignVCenter);
  auto* title = text(displayTitle(problem), ZelvoraPalette::font(20.8), ZelvoraPalette::ink());
  // The title's own width is ignored and it takes what the number leaves over, so a long title
  // cannot push the column wider.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  nameLayout->addWidget(title, 1, Qt::AlignVCenter);
  row->addLabel(name, Qt::AlignVCenter);

  auto* category = text(categoryCell(problem), ZelvoraPalette::font(15.36), ZelvoraPalette::nsSecondaryInk());
  category->setFixedWidth(int(widths.category));
  row->addLabel(category, Qt::AlignVCenter);
  auto* difficulty = text(problem.difficulty, ZelvoraPalette::font(15.36), ZelvoraPalette::nsSecondaryInk(), false);
  difficulty->setAlignment(Qt::AlignCenter);
  difficulty->setFixedWidth(72);
  row->addLabel(difficulty, Qt::AlignVCenter);
  auto* progress = new QWidget;
  progress->setFixedWidth(112);
  auto* progressLayout = LearningLayout::row(progress, 0);
  // The badge shows the record as it is now. A later change reaches it through observation_, which
  // has the whole table made again.
  progressLayout->addWidget(new ProblemProgressBadge(practice_->record(problem.slug), problem.answerType), 0, Qt::AlignCenter);
  row->addLabel(progress, Qt::AlignVCenter);
  row->labelLayout().addStretch(1);
  row->setMinimumWidth(0);
  row->setAccessibleName(qs(problem.problemNumber + " " + problem.title));
  // Callback and problem are copied into the connection, so the row does not point into
  // tableRows_, which the next refresh overwrites.
  QObject::connect(row, &QAbstractButton::clicked, row, [callback = onOpenProblem_, problem] { callback(problem); });
  return row;
}
