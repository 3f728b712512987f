/*
 * Builds a library sheet's widgets once, then brings them to each new set of `Fields` the host
 * hands over. The constructor and `setFields` both end in `apply`, which writes every field into
 * the existing widgets and picks progress, a message or the card grid. User input goes the other
 * way, through the bindings and callbacks in `fields_`, which are looked up when the event
 * happens, so handlers from the latest `setFields` are the ones called. Scrolling, resizing and
 * each `apply` lead to `revealCards`, which tells the grid which part of it is in view.
 */
#include "Library/ZelvoraLibraryBrowser.hpp"


#include <QComboBox>

#include "Kit/ZelvoraSelectField.hpp"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Library/ZelvoraLibraryCard.hpp"
#include "Library/ZelvoraLibraryCountLine.hpp"
#include "Library/ZelvoraLibraryHeader.hpp"

namespace {

// The search field: plain text over a 1-point line in the border colour, at least 32 points high.
class SearchField : public QWidget {
 public:
  explicit SearchField(QLineEdit* field) {
    setMinimumHeight(32);
    auto* layout = new QHBoxLayout(this);
    // The 1-point bottom margin keeps the field off the strip that `paintEvent` fills; a child
    // widget would otherwise paint over the line.
    layout->setContentsMargins(0, 0, 0, 1);
    field->setFrame(false);
    QPalette colors = field->palette();
    // A transparent base lets the sheet's own background show through the text field.
    colors.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(colors);
    layout->addWidget(field);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), ZelvoraPalette::border().resolve(this));
  }
};

QLabel* mutedMessage() {
  auto* label = new QLabel;
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  zelvoraSetInk(label, ZelvoraPalette::muted());
  return label;
}

}  // namespace

const std::vector<std::pair<QString, QString>>& ZelvoraLibraryBrowser::sortOptions() {
  // Built on first use and kept for the program's life, so the returned reference stays valid.
  static const std::vector<std::pair<QString, QString>> options{
      {"Last edited", "edited"}, {"Name A-Z", "az"}, {"Name Z-A", "za"}, {"Oldest", "oldest"}, {"Newest", "newest"}};
  return options;
}

ZelvoraLibraryBrowser::ZelvoraLibraryBrowser(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)), presentation_(std::move(presentation)) {
  auto* stackWidget = new QWidget;
  auto* stack = new QVBoxLayout(stackWidget);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(16);
  titleGroup_ = new QHBoxLayout;
  titleGroup_->setSpacing(12);
  titleLine_ = ZelvoraLibraryHeader::makeTitle(fields_.title);
  titleGroup_->addWidget(titleLine_, 0, Qt::AlignBottom);
  titleRow->addLayout(titleGroup_);
  titleRow->addStretch(1);
  close_ = presentation_.close("Close library", [this] {
    if (fields_.onClose) fields_.onClose();
  });
  titleRow->addWidget(close_, 0, Qt::AlignVCenter);
  stack->addLayout(titleRow);

  content_ = new QWidget;
  auto* content = new QVBoxLayout(content_);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(12);
  searchRow_ = new QWidget;
  auto* searchRow = new QHBoxLayout(searchRow_);
  searchRow->setContentsMargins(0, 14, 0, 18);
  searchRow->setSpacing(14);
  search_ = new QLineEdit;
  search_->setPlaceholderText("Search");
  // `textEdited` fires only for the user's typing, so the `setText` in `apply` does not write the
  // host's own query back to it.
  QObject::connect(search_, &QLineEdit::textEdited, [this](const QString& text) {
    if (fields_.searchQuery.set) fields_.searchQuery.set(text);
  });
  searchRow->addWidget(new SearchField(search_), 1, Qt::AlignBottom);
  sort_ = new ZelvoraSelectField;
  for (const auto& [label, key] : sortOptions()) sort_->addItem(label, key);
  sort_->setMinimumWidth(150);
  sort_->setMaximumWidth(190);
  // `activated` likewise answers only the user's choice; `setCurrentIndex` in `apply` does not
  // trigger it. The key written is the item's data, such as "az", not its label.
  QObject::connect(sort_, &QComboBox::activated, [this](int index) {
    if (fields_.sortDirection.set) fields_.sortDirection.set(sort_->itemData(index).toString());
  });
  searchRow->addWidget(sort_, 0, Qt::AlignBottom);
  count_ = new QLabel;
  count_->setFont(ZelvoraPalette::font(14.4, QFont::Bold));
  zelvoraSetInk(count_, ZelvoraPalette::muted());
  searchRow->addWidget(count_, 0, Qt::AlignBottom);
  content->addWidget(searchRow_);

  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* inner = new QWidget;
  auto* innerLayout = new QVBoxLayout(inner);
  innerLayout->setContentsMargins(0, 0, 0, 0);
  progress_ = new QProgressBar;
  // An empty range turns the bar into a busy indicator without a percentage.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  innerLayout->addWidget(progress_, 0, Qt::AlignHCenter | Qt::AlignTop);
  placeholder_ = mutedMessage();
  innerLayout->addWidget(placeholder_);
  grid_ = new ZelvoraLibraryGrid;
  innerLayout->addWidget(grid_);
  innerLayout->addStretch(1);
  scroll_->setWidget(inner);
  // `setWidget` switches the widget's background fill on, so this has to come after it to keep the
  // content transparent.
  inner->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  // Connected only once the grid exists and sits inside the viewport, since `revealCards` uses
  // both.
  QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, [this] { revealCards(); });
  scroll_->viewport()->installEventFilter(this);
  scrollHost_ = presentation_.scroll(scroll_);
  content->addWidget(scrollHost_, 1);

  outcome_ = new QLabel;
  outcome_->setFont(ZelvoraPalette::font(13.76));
  outcome_->setWordWrap(true);
  content->addWidget(outcome_);
  stack->addWidget(content_, 1);
  // Takes the spare height when `content_` is hidden, which keeps the title row at the top; while
  // the content shows, its stretch of 1 wins.
  stack->addStretch(0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(presentation_.escape(presentation_.panel(stackWidget), [this] {
    if (fields_.onClose) fields_.onClose();
  }));
  apply(true, true);
}

void ZelvoraLibraryBrowser::setFields(Fields fields) {
  // Both comparisons need the old fields, so they run before `fields_` is overwritten.
  const bool rebuildChoice = fields.sources != fields_.sources || fields.selectedSource != fields_.selectedSource;
  // The host's word alone is not enough: the ids with their order, the columns and whether the
  // grid shows must match too. If a refresh ends with the same ids, `showsGrid` goes from false to
  // true and the cards are built again.
  const bool sameCards = fields.cardsUnchanged && fields.visibleEntries == fields_.visibleEntries &&
                         fields.columns == fields_.columns && showsGrid(fields) == showsGrid(fields_);
  fields_ = std::move(fields);
  apply(rebuildChoice, !sameCards);
}

bool ZelvoraLibraryBrowser::showsGrid(const Fields& fields) {
  return !fields.isRefreshing && fields.entryCount != 0 && !fields.visibleEntries.empty();
}

void ZelvoraLibraryBrowser::apply(bool rebuildChoice, bool rebuildCards) {
  titleLine_->setText(fields_.title);
  // The choice is replaced only when its sources or selection changed, so other updates leave its
  // widget in place. On the first call `choice_` is null and the delete does nothing.
  if (rebuildChoice) {
    delete choice_;
    choice_ = presentation_.choice(fields_.sources, fields_.selectedSource, [this](const QString& key) {
      if (fields_.onSelectSource) fields_.onSelectSource(key);
    });
    titleGroup_->addWidget(choice_, 0, Qt::AlignBottom);
  }
  close_->setEnabled(!fields_.isBusy);

  content_->setVisible(fields_.showsContent);
  searchRow_->setVisible(fields_.showsSearchAndSort);
  const QString query = fields_.searchQuery.get ? fields_.searchQuery.get() : QString();
  // Setting the text moves the caret to the end, so it is skipped when the field already holds the
  // query, as after the user's own typing.
  if (search_->text() != query) search_->setText(query);
  search_->setAccessibleName(fields_.searchLabel);
  sort_->setAccessibleName(fields_.sortLabel);
  // A key that is not in the menu gives -1, which leaves the menu with no selection.
  const int sortIndex = sort_->findData(fields_.sortDirection.get ? fields_.sortDirection.get() : QString());
  sort_->setCurrentIndex(sortIndex);
  count_->setText(QString::fromStdString(libraryCountLine(std::int64_t(fields_.visibleEntries.size()), fields_.entryCount)));

  scrollHost_->setEnabled(!fields_.isBusy);
  const bool refreshing = fields_.isRefreshing;
  // At most one of refreshing, `empty` and `noMatches` holds. With 5 entries and none visible it
  // is `noMatches`; with 0 entries it is `empty`, whatever the search; when none holds, the grid
  // shows.
  const bool empty = !refreshing && fields_.entryCount == 0;
  const bool noMatches = !refreshing && !empty && fields_.visibleEntries.empty();
  // A source that failed to list its entries is not known to be empty: the error line alone says
  // why nothing shows ("No chains saved yet." beside a library file's read error said otherwise).
  const bool unread = empty && fields_.messageIsError && !fields_.message.isEmpty();
  progress_->setVisible(refreshing);
  placeholder_->setVisible((empty && !unread) || noMatches);
  placeholder_->setText(empty ? fields_.emptyMessage : fields_.noMatchesMessage);
  const bool grid = showsGrid(fields_);
  grid_->setVisible(grid);
  // A hidden grid is reset to 0 cards. Without a rebuild it still takes the new maker, so cards
  // made later come from the current fields.
  if (rebuildCards) grid_->reset(grid ? fields_.visibleEntries.size() : 0, fields_.columns, ZelvoraLibraryCard::cardHeight, fields_.card);
  else grid_->setCardMaker(fields_.card);
  revealCards();

  outcome_->setVisible(!fields_.message.isEmpty());
  outcome_->setText(fields_.message);
  zelvoraSetInk(outcome_, fields_.messageIsError ? ZelvoraPalette::accent() : ZelvoraPalette::success());
}

void ZelvoraLibraryBrowser::revealCards() {
  const QWidget* viewport = scroll_->viewport();
  // The viewport's top left corner in the grid's coordinates. With the grid at the top of the
  // content, scrolled down by 300 in a viewport 600 high, the revealed part runs from 300 to 900.
  const QPoint origin = grid_->mapFrom(viewport, QPoint());
  // Before layout the viewport may have no size; one card's height across the grid's width stands
  // in for it.
  const QSize size = viewport->size().isEmpty() ? QSize(grid_->width(), int(ZelvoraLibraryCard::cardHeight)) : viewport->size();
  grid_->reveal(QRect(origin, size));
}

void ZelvoraLibraryBrowser::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  revealCards();
}

bool ZelvoraLibraryBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) revealCards();
  // The event is only observed; returning false lets the viewport handle it as usual.
  return false;
}
