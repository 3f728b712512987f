/*
 * Shows the reference document as a page of chapters that open and close over a grid of their
 * sections. rebuild() clears the page and makes all of it again from document_, singleColumn_ and
 * the bound set of expanded chapter ids. A click on a chapter goes to toggle(), which changes that
 * set and queues a rebuild; a click on a live section calls the host's callback. The bound set is
 * read from the host's binding each time, so the view keeps no copy of which chapters are open.
 */
#include "Learning/ReferenceCatalogView.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Kit/ZelvoraLandingEyebrow.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Learning/LearningLabel.hpp"
#include "Learning/LearningLayout.hpp"
#include "Learning/LearningPage.hpp"
#include "Learning/LearningPageHeader.hpp"
#include "Learning/ReferencePartPlan.hpp"
#include "Learning/ReferenceStatusView.hpp"
#include "Learning/ReferenceTypeBadge.hpp"
#include "Text/UnicodeText.hpp"

using zelvora::ReferenceChapter;

// Chapters without sections are left out and the others keep their order. The result is a copy
// that does not depend on the document.
std::vector<ReferenceChapter> ReferenceCatalogView::visibleChapters(const zelvora::ReferenceDocument& document) {
  std::vector<ReferenceChapter> visible;
  std::ranges::copy_if(document.chapters, std::back_inserter(visible),
                       [](const ReferenceChapter& chapter) { return !chapter.sections.empty(); });
  return visible;
}

// Gives the section indexes of each grid row. Five sections in two columns make (0, 1), (2, 3) and
// (4, none); in a single column they make five rows with no second index. A count of 0 makes no
// rows.
std::vector<ReferenceCatalogView::Row> ReferenceCatalogView::rows(std::size_t sectionCount, bool singleColumn) {
  std::vector<Row> rows;
  const std::size_t step = singleColumn ? 1 : 2;
  for (std::size_t start = 0; start < sectionCount; start += step) {
    Row row{start, std::nullopt};
    if (!singleColumn && start + 1 < sectionCount) row.second = start + 1;
    rows.push_back(row);
  }
  return rows;
}

std::string ReferenceCatalogView::countLabel(std::size_t sectionCount) {
  return std::to_string(sectionCount) + " SECTIONS";
}

std::string ReferenceCatalogView::widestSectionNumber(const ReferenceChapter& chapter) {
  std::string widest;
  std::size_t widestLength = 0;
  for (const auto& section : chapter.sections) {
    // There is one boundary more than there are characters, so "2.10" with 5 boundaries counts as
    // 4 long. Of numbers equally long the first is kept.
    const std::size_t length = UnicodeText::graphemeBoundaries(section.number).size() - 1;
    if (length > widestLength) {
      widest = section.number;
      widestLength = length;
    }
  }
  return widest;
}

namespace {

using LearningLayout::qs;
using LearningLayout::stack;
using LearningLayout::text;

// A section's cell: the whole rectangle clickable, a hairline along its bottom edge.
class SectionCell : public ZelvoraWorkspacePlainButton {
 public:
  SectionCell() : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRectF(0, height() - 1, width(), 1), ZelvoraPalette::border().resolve(this));
  }
};

// A chapter's disclosure label: the triangle, then the title and the count.
class DisclosureButton : public ZelvoraWorkspacePlainButton {
 public:
  explicit DisclosureButton(bool expanded) : ZelvoraWorkspacePlainButton(QBoxLayout::LeftToRight) {
    auto* chevron = new ZelvoraWorkspaceAssetIcon("chevron2");
    chevron->setFixedSize(14, 14);
    chevron->setRotation(expanded ? 0 : -90);
    // Only a starting colour, for the light appearance. The button has no parent yet, and
    // changeEvent() sets the right colour once it gets one.
    chevron->setForeground(ZelvoraPalette::ink().resolve(false));
    chevron_ = chevron;
    addLabel(chevron, Qt::AlignVCenter);
    labelLayout().addSpacing(8);
    setCheckable(true);
    setChecked(expanded);
  }

  ZelvoraWorkspaceAssetIcon* chevron() const { return chevron_; }

 protected:
  void changeEvent(QEvent* event) override {
    ZelvoraWorkspacePlainButton::changeEvent(event);
    // Being put under a parent counts as well as a palette change, since the appearance may differ
    // there. The icon is null until the constructor has made it.
    if (chevron_ != nullptr && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
      chevron_->setForeground(ZelvoraPalette::ink().resolve(this));
  }

 private:
  ZelvoraWorkspaceAssetIcon* chevron_ = nullptr;
};

}  // namespace

ReferenceCatalogView::ReferenceCatalogView(zelvora::ReferenceDocument document,
                                           ZelvoraBinding<std::set<std::string>> expandedChapters,
                                           std::function<void(const zelvora::ReferenceSection&)> onOpenSection,
                                           bool singleColumn, QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      expandedChapters_(std::move(expandedChapters)),
      onOpenSection_(std::move(onOpenSection)),
      singleColumn_(singleColumn),
      page_(new LearningPage(32, this)) {
  stack(this, 0)->addWidget(page_);
  // Needs page_ to be in place, as it fills that page's column.
  rebuild();
}

// Document and column mode change together, with one rebuild after both. Open chapters stay open
// when their ids occur in the new document.
void ReferenceCatalogView::setDocument(zelvora::ReferenceDocument document, bool singleColumn) {
  document_ = std::move(document);
  singleColumn_ = singleColumn;
  rebuild();
}

// Shows an expanded set that was changed from outside, because rebuild() reads the binding afresh.
void ReferenceCatalogView::refresh() { rebuild(); }

// The place in the widget tree may have changed since the last rebuild, and the eyebrow and the
// top padding depend on it.
void ReferenceCatalogView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (ZelvoraLandingEyebrow::inNavigation(this) != builtInNavigation_) rebuild();
}

void ReferenceCatalogView::rebuild() {
  // Set before header() is called, which reads it to decide on the eyebrow.
  builtInNavigation_ = ZelvoraLandingEyebrow::inNavigation(this);
  page_->clearColumn();
  page_->setTopPaddingOmitted(builtInNavigation_);
  page_->column().addWidget(header());
  if (visibleChapters(document_).empty())
    page_->column().addWidget(new ReferenceStatusView(ReferenceStatusView::State::emptyCatalog));
  // Added for an empty catalogue too, where it holds at most the legend.
  page_->column().addWidget(chaptersBlock());
}

QWidget* ReferenceCatalogView::header() const {
  QWidget* eyebrow = builtInNavigation_ ? nullptr : new ZelvoraLandingEyebrow(ZelvoraLandingPage::reference);
  return new LearningPageHeader(eyebrow, "Reference",
                                QString("Short notes on what matters, the recurring structure, and what to notice "
                                        "faster next time. Not a textbook dump."),
                                6);
}

QWidget* ReferenceCatalogView::chaptersBlock() {
  auto* block = new QWidget;
  auto* layout = stack(block, 20);
  if (!singleColumn_) {
    auto* legend = new QWidget;
    auto* legendLayout = LearningLayout::row(legend, 18);
    for (const char* entry : {"I = Critical", "II = Important", "III = Extras"})
      legendLayout->addWidget(text(entry, ZelvoraPalette::font(15.36), ZelvoraPalette::nsSecondaryInk(), false), 0,
                              Qt::AlignVCenter);
    legendLayout->addStretch(1);
    layout->addWidget(legend);
  }
  // The plan is worked out from all chapters, including those without sections, and then looked up
  // by id for the visible ones.
  const auto parts = zelvora::ReferencePartPlan::parts(document_.chapters, document_.partBreaks);
  // Read once, so that all chapters of this rebuild are drawn from the same set.
  const std::set<std::string> expanded = expandedChapters_.get();
  for (const auto& chapter : visibleChapters(document_)) {
    auto* group = new QWidget;
    group->setObjectName(qs(chapter.id));
    auto* groupLayout = stack(group, 16);
    // Only a chapter that the plan lists by id gets a part heading above it.
    if (const auto part = parts.find(chapter.id); part != parts.end()) {
      auto* heading = new QWidget;
      heading->setObjectName("partHeading");
      auto* headingLayout = LearningLayout::row(heading, 12);
      headingLayout->setContentsMargins(0, 14, 0, 0);
      headingLayout->addWidget(text(part->second.title, ZelvoraPalette::font(28, QFont::Bold), ZelvoraPalette::ink(), false),
                               0, Qt::AlignBaseline);
      headingLayout->addWidget(text(part->second.range, ZelvoraPalette::monoFont(12.48), ZelvoraPalette::muted(), false), 0,
                               Qt::AlignBaseline);
      headingLayout->addStretch(1);
      groupLayout->addWidget(heading);
    }
    groupLayout->addWidget(chapterGroup(chapter, expanded));
    layout->addWidget(group);
  }
  return block;
}

QWidget* ReferenceCatalogView::chapterGroup(const zelvora::ReferenceChapter& chapter, const std::set<std::string>& expanded) {
  const bool open = expanded.contains(chapter.id);
  auto* group = new QWidget;
  auto* layout = stack(group, 0);
  auto* disclosure = new DisclosureButton(open);
  disclosure->setObjectName("disclosure");
  disclosure->labelLayout().setContentsMargins(0, 8, 0, 8);
  auto* label = text(chapter.number + ": " + chapter.title, ZelvoraPalette::font(24.8, QFont::Bold), ZelvoraPalette::ink());
  // The title gives up its own width and, with the stretch factor below, takes what the triangle
  // and the count leave over.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  disclosure->addLabel(label, Qt::AlignBaseline);
  disclosure->labelLayout().setStretchFactor(label, 1);
  disclosure->labelLayout().addSpacing(16);
  auto* count = text(countLabel(chapter.sections.size()), ZelvoraPalette::monoFont(12.16), ZelvoraPalette::muted(), false);
  count->setObjectName("sectionCount");
  disclosure->addLabel(count, Qt::AlignBaseline);
  disclosure->setMinimumWidth(0);
  disclosure->setCursor(Qt::PointingHandCursor);
  disclosure->setAccessibleName(qs(chapter.number + ": " + chapter.title));
  // The id is copied because the chapter belongs to a temporary list that ends with this rebuild.
  QObject::connect(disclosure, &QAbstractButton::clicked, this, [this, id = chapter.id] { toggle(id); });
  layout->addWidget(disclosure);
  // The grid is made only for an open chapter, so closed ones cost no section widgets.
  if (open) {
    layout->addSpacing(12);
    layout->addWidget(sectionGrid(chapter));
  }
  return group;
}

// Erasing tells whether the chapter was open: a result of 0 means it was closed, so its id goes
// in. The set is changed as a copy and written back whole, which keeps the ids of the other
// chapters.
void ReferenceCatalogView::toggle(const std::string& chapterID) {
  std::set<std::string> expanded = expandedChapters_.get();
  if (!expanded.erase(chapterID)) expanded.insert(chapterID);
  expandedChapters_.set(expanded);
  // Built again on a later turn: the click that asked for it is still being delivered.
  QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

QWidget* ReferenceCatalogView::sectionGrid(const zelvora::ReferenceChapter& chapter) const {
  auto* grid = new QWidget;
  grid->setObjectName("sectionGrid");
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  // Without spacing, the bottom hairlines of two neighbouring cells meet in one unbroken line.
  layout->setSpacing(0);
  const int columns = singleColumn_ ? 1 : 2;
  // Equal stretch makes the columns equally wide whatever the titles are. With an odd number of
  // sections the right half of the last row stays empty.
  for (int column = 0; column < columns; ++column) layout->setColumnStretch(column, 1);
  // Worked out once per chapter, not per cell. In two columns the numbers have a fixed width of 48
  // and the string is not used.
  const std::string widest = singleColumn_ ? widestSectionNumber(chapter) : std::string();
  int rowIndex = 0;
  for (const Row& row : rows(chapter.sections.size(), singleColumn_)) {
    layout->addWidget(sectionCell(chapter.sections[row.first], widest), rowIndex, 0);
    if (row.second) layout->addWidget(sectionCell(chapter.sections[*row.second], widest), rowIndex, 1);
    ++rowIndex;
  }
  return grid;
}

QWidget* ReferenceCatalogView::sectionCell(const zelvora::ReferenceSection& section, const std::string& widestNumber) const {
  auto* cell = new SectionCell;
  const bool live = section.isLive();
  const int vertical = singleColumn_ ? 8 : 18;
  cell->labelLayout().setContentsMargins(singleColumn_ ? 0 : 14, vertical, 14, vertical);
  cell->labelLayout().setSpacing(18);
  auto* number = text(section.number, ZelvoraPalette::monoFont(15.04), live ? ZelvoraPalette::accent() : ZelvoraPalette::muted(),
                      false);
  if (singleColumn_) {
    // As wide as the chapter's widest number, shifted 14 points into the cell's padding.
    number->setFixedWidth(int(std::ceil(QFontMetricsF(number->font()).horizontalAdvance(qs(widestNumber)))) + 14);
    number->setContentsMargins(0, 0, 0, 0);
  } else {
    number->setFixedWidth(48);
  }
  cell->addLabel(number, Qt::AlignVCenter);
  auto* title = text(section.title, ZelvoraPalette::font(17.28, QFont::DemiBold), live ? ZelvoraPalette::ink() : ZelvoraPalette::muted());
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  cell->addLabel(title, Qt::AlignVCenter);
  cell->labelLayout().setStretchFactor(title, 1);
  cell->addLabel(new ReferenceTypeBadge(section.type, true), Qt::AlignVCenter);
  cell->setMinimumSize(0, singleColumn_ ? 44 : 60);
  cell->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  cell->setAccessibleName(qs(section.number + " " + section.title));
  // A section that is not live stays in the grid but cannot be clicked, and is drawn in muted ink
  // and dimmed as well.
  cell->setEnabled(live);
  if (!live) {
    auto* dimming = new QGraphicsOpacityEffect(cell);
    dimming->setOpacity(0.45);
    cell->setGraphicsEffect(dimming);
  } else {
    cell->setCursor(Qt::PointingHandCursor);
  }
  // The section and the callback are copied into the connection, so the cell does not refer to
  // document_, which setDocument() replaces.
  QObject::connect(cell, &QAbstractButton::clicked, cell, [callback = onOpenSection_, section] {
    if (section.isLive()) callback(section);
  });
  return cell;
}
