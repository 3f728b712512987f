/*
 * Edits a state's label in a text field with a floating list of matches, both drawn from one
 * shared entry object. Typing, arrow keys and hovering change only the entry; its change notice
 * queues refresh(), which reads everything back: text, field size, focus request and candidates.
 * rebuildList() then either keeps the present rows or makes new ones, and placeList() and
 * highlightActive() finish the work. The list is a child of the window rather than of this widget,
 * so its position and its deletion are handled here by hand.
 */
#include "Canvas/NativeChainStateLabelEntryView.hpp"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Canvas/NativeChainStateLabelLayout.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"

namespace Layout = NativeChainStateLabelLayout;
using zelvora::ChainStateLabelEntry;

namespace {

// Room around the field for the invalid outline, 2 points outside it and 1 point wide.
constexpr int outlineMargin = 3;

// Leaves out the colour's alpha, so the result is fully opaque even for a translucent style
// colour.
QColor opaque(const CanvasColor& color) { return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue)); }

QFont labelFont() { return ZelvoraPalette::font(17, QFont::Bold); }
QFont listFont() { return ZelvoraPalette::font(16); }

}  // namespace

// The text field: Up and Down move the entry's highlight while it lists states, Return submits,
// and an open input-method composition keeps every key. It asks for the keyboard a turn after a
// focus request, as soon as it is in a window.
class NativeChainStateLabelEntryView::Field : public QLineEdit {
 public:
  Field(ChainStateLabelEntry& entry, std::function<void()> onSubmit, std::function<void(bool)> onFocus, QWidget* parent)
      : QLineEdit(parent), entry_(entry), onSubmit_(std::move(onSubmit)), onFocus_(std::move(onFocus)) {}
  // Pairs an earlier onFocus(true) with a false when the field is destroyed while focused; by the
  // time the base destructor runs, focusOutEvent of this class can no longer be reached.
  ~Field() override {
    if (editing_ && onFocus_) onFocus_(false);
  }

  // The last request number acted on. Starting at -1, it makes a first request numbered 0 count as
  // new.
  std::int64_t focusRequest = -1;

  void requestEntryFocus() {
    needsEntryFocus_ = true;
    scheduleFocus();
  }

 protected:
  // Up and Down go on to QLineEdit when moveActive() returns false. Return and keypad Enter stop
  // here, so QLineEdit does not emit returnPressed or editingFinished for them.
  void keyPressEvent(QKeyEvent* event) override {
    if (!composing_) {
      if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        if (entry_.moveActive(event->key() == Qt::Key_Down)) return event->accept();
      } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onSubmit_) onSubmit_();
        return event->accept();
      }
    }
    QLineEdit::keyPressEvent(event);
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    // The event that commits or cancels a composition carries an empty preedit string, which gives
    // the keys back to the entry.
    composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // editing_ makes onFocus report changes only: a second focus-in without a focus-out between
    // them is not passed on.
    if (editing_) return;
    editing_ = true;
    if (onFocus_) onFocus_(true);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (!editing_) return;
    editing_ = false;
    if (onFocus_) onFocus_(false);
  }
  void showEvent(QShowEvent* event) override {
    QLineEdit::showEvent(event);
    // Takes up a request made while the field was hidden, when scheduleFocus() had returned
    // without starting a timer.
    if (needsEntryFocus_) scheduleFocus();
  }

 private:
  void scheduleFocus() {
    if (focusScheduled_ || !isVisible()) return;
    focusScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      focusScheduled_ = false;
      // The field may have been hidden again during the wait. needsEntryFocus_ then stays set, and
      // the next showEvent tries once more.
      if (!needsEntryFocus_ || !isVisible()) return;
      needsEntryFocus_ = false;
      if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    });
  }

  ChainStateLabelEntry& entry_;
  std::function<void()> onSubmit_;
  std::function<void(bool)> onFocus_;
  bool needsEntryFocus_ = false;
  bool focusScheduled_ = false;
  bool composing_ = false;
  bool editing_ = false;
};

NativeChainStateLabelEntryView::NativeChainStateLabelEntryView(ChainStateLabelEntry& entry, NativeChainCanvasStyle style,
                                                               QRectF containerBounds, std::function<void()> onSubmit,
                                                               std::function<void(const std::string&)> onSelect,
                                                               std::function<void(bool)> onFocus, QWidget* parent)
    : QWidget(parent),
      entry_(entry),
      style_(std::move(style)),
      containerBounds_(containerBounds),
      onSelect_(std::move(onSelect)),
      field_(new Field(entry, std::move(onSubmit), std::move(onFocus), this)) {
  field_->setFrame(false);
  field_->setAlignment(Qt::AlignCenter);
  field_->setFont(labelFont());
  field_->setAccessibleName(QStringLiteral("State label"));
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  QPalette palette = field_->palette();
  const CanvasColor& accent = style_.accent;
  palette.setColor(QPalette::Text, QColor::fromRgbF(float(accent.red), float(accent.green), float(accent.blue), float(accent.alpha)));
  palette.setColor(QPalette::Base, Qt::transparent);
  field_->setPalette(palette);
  // textEdited fires for the user's edits but not for setText(), so the text written by refresh()
  // does not come back to the entry as a new query.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { entry_.updateQuery(text.toStdString()); });
  changes_ = entry_.objectWillChange().add([this] { scheduleRefresh(); });
  refresh();
}

// The window owns the list, so it would outlive the editor without this. If the window has deleted
// it first, the QPointer is null.
NativeChainStateLabelEntryView::~NativeChainStateLabelEntryView() { delete list_; }

QLineEdit& NativeChainStateLabelEntryView::field() const { return *field_; }

void NativeChainStateLabelEntryView::setContainerBounds(const QRectF& bounds) {
  containerBounds_ = bounds;
  rebuildList();
}

// Several changes in one turn give one refresh. The delay also means that a change made from a
// row's click or hover does not delete that row while its handler is still running.
void NativeChainStateLabelEntryView::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refresh();
  });
}

void NativeChainStateLabelEntryView::refresh() {
  const QString query = QString::fromStdString(*entry_.query());
  const double digit = QFontMetricsF(labelFont()).horizontalAdvance(QLatin1Char('0'));
  // Rounded up so the text is not cut: a width of 41.2 gives a field of 42 and, with the margin of
  // 3 on both sides, a widget of 48.
  const int width = int(std::ceil(Layout::fieldWidth(std::size_t(query.size()), entry_.isSet(), digit)));
  field_->setGeometry(outlineMargin, outlineMargin, width, int(Layout::fieldHeight));
  setFixedSize(width + 2 * outlineMargin, int(Layout::fieldHeight) + 2 * outlineMargin);
  // Setting the text moves the cursor to the end and clears the undo history, so it is done only
  // when the entry's query really differs from what is typed.
  if (field_->text() != query) field_->setText(query);
  if (field_->focusRequest != *entry_.focusRequest()) {
    field_->focusRequest = *entry_.focusRequest();
    field_->requestEntryFocus();
  }
  rebuildList();
  update();
}

void NativeChainStateLabelEntryView::rebuildList() {
  const std::vector<ChainStateLabelEntry::Node>& candidates = *entry_.candidates();
  std::vector<std::string> ids;
  // The name is part of the key, so a renamed state gets a new row. The order counts too, since
  // the vectors are compared element by element.
  for (const auto& node : candidates) ids.push_back(node.id + '\n' + node.name);
  // An editor that is its own window has no surrounding window to lay the list over, so it gets no
  // list. rows_ holds plain pointers to widgets that die with the list and must be emptied with
  // it.
  if (candidates.empty() || window() == this) {
    delete list_;
    rows_.clear();
    rowIDs_.clear();
    return;
  }
  // The query is compared as well because the bold part of each row depends on it: going from S to
  // St may leave the same matches but needs new labels.
  if (list_ && ids == rowIDs_ && *entry_.query() == listQuery_) {
    placeList();
    highlightActive();
    return;
  }
  delete list_;
  rows_.clear();
  rowIDs_ = ids;
  list_ = new QScrollArea(window());
  listQuery_ = *entry_.query();
  list_->setAccessibleName(QStringLiteral("Matching states"));
  // Together with the same policy on the rows, this leaves the keyboard in the text field when the
  // list is clicked.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setWidgetResizable(false);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette background = list_->palette();
  background.setColor(QPalette::Window, opaque(style_.background));
  list_->setPalette(background);
  list_->viewport()->setAutoFillBackground(true);
  list_->viewport()->setBackgroundRole(QPalette::Window);
  // The outline lies over the list and does not scroll with it.
  auto* outline = new QFrame(list_);
  outline->setObjectName(QStringLiteral("outline"));
  outline->setStyleSheet(QStringLiteral("QFrame#outline { border: 1px solid %1; background: transparent; }")
                             .arg(ZelvoraPalette::border().resolve(this).name(QColor::HexArgb)));
  // The outline covers the whole list and would otherwise take the clicks meant for the rows.
  outline->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QWidget;
  column->setAutoFillBackground(false);
  const QString query = QString::fromStdString(*entry_.query());
  const QFontMetricsF metrics(listFont());
  double widest = 0;
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    const auto& node = candidates[index];
    const QString name = QString::fromStdString(node.name);
    widest = std::max(widest, metrics.horizontalAdvance(name) + 28);
    // The id is copied into the handler, because the entry may replace its candidates while this
    // row still exists.
    auto* row = WorkspacePlainButtonStyle().makeBody([this, id = node.id] {
      if (onSelect_) onSelect_(id);
    });
    row->setParent(column);
    row->setFocusPolicy(Qt::NoFocus);
    row->setObjectName(QString::fromStdString(node.id));
    row->setAccessibleName(name);
    row->setAutoFillBackground(true);
    // The name is split by the query's length, not by a comparison: query St and name Start give a
    // bold St followed by art. Escaping keeps a name containing < from being read as markup, and
    // the single arg() call does not replace a %1 inside a name.
    auto* label = new QLabel(QStringLiteral("<b>%1</b><span style=\"color:%3\">%2</span>")
                                 .arg(name.left(query.size()).toHtmlEscaped(), name.mid(query.size()).toHtmlEscaped(),
                                      ZelvoraPalette::secondaryInk().resolve(this).name(QColor::HexArgb)),
                             row);
    label->setFont(listFont());
    label->setTextFormat(Qt::RichText);
    label->setContentsMargins(10, 6, 10, 6);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addLabel(label);
    row->installEventFilter(this);
    rows_.push_back(row);
  }
  const double width = Layout::listWidth(widest, metrics.horizontalAdvance(QLatin1Char('0')), containerBounds_.width());
  // A list narrower than its two paddings gives a row width of 0 instead of a negative one.
  const int rowWidth = std::max(0, int(std::round(width)) - 2 * int(Layout::listPadding));
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    // Both edges are rounded from the exact position, so rows meet without gaps and the error does
    // not add up. With a padding of 4 and a row height of 30.5, row 0 runs from 4 to 35 and row 1
    // from 35 to 65.
    const int top = int(std::round(Layout::listPadding + double(index) * Layout::rowHeight));
    const int bottom = int(std::round(Layout::listPadding + double(index + 1) * Layout::rowHeight));
    rows_[index]->setGeometry(int(Layout::listPadding), top, rowWidth, bottom - top);
  }
  column->resize(int(std::round(width)), int(std::round(double(rows_.size()) * Layout::rowHeight + 2 * Layout::listPadding)));
  // The scroll area takes ownership of the column, so deleting the list deletes the rows too. As
  // it does not resize its widget, the size set above decides how far the list scrolls.
  list_->setWidget(column);
  listWidth_ = width;
  // Forgets the last highlighted index so that highlightActive() scrolls to the active row of the
  // new list even if its number is unchanged. The list is placed first, as scrolling depends on
  // the viewport's size.
  shownActive_ = -1;
  placeList();
  list_->show();
  list_->raise();
  highlightActive();
}

void NativeChainStateLabelEntryView::placeList() {
  if (!list_) return;
  const QRectF field(QPointF(field_->mapTo(window(), QPoint())), QSizeF(field_->size()));
  const QRectF frame = Layout::listFrame(field, containerBounds_, listWidth_,
                                         Layout::listHeight(rows_.size()));
  // The layout's frame is relative to the field: a field at (100, 200) and a frame at (-10, 34)
  // put the list at (90, 234) in the window.
  list_->setGeometry(QRectF(field.topLeft() + frame.topLeft(), frame.size()).toRect());
  // Rows carry state ids as object names, so the search stays among direct children, where a state
  // with the id outline cannot be found instead.
  if (auto* outline = list_->findChild<QFrame*>(QStringLiteral("outline"), Qt::FindDirectChildrenOnly)) {
    outline->setGeometry(list_->rect());
    outline->raise();
  }
}

void NativeChainStateLabelEntryView::highlightActive() {
  const std::int64_t active = *entry_.activeIndex();
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    const bool isActive = std::int64_t(index) == active;
    QPalette palette = rows_[index]->palette();
    palette.setColor(QPalette::Window, isActive ? QColor(255, 255, 255, 26) : QColor(Qt::transparent));
    rows_[index]->setPalette(palette);
    rows_[index]->setAccessibleDescription(isActive ? QStringLiteral("Selected") : QString());
  }
  // Scrolls only when the active index has changed, so a refresh for another reason does not undo
  // the user's own scrolling. An index outside the rows, such as -1, highlights nothing.
  if (active != shownActive_ && active >= 0 && active < std::int64_t(rows_.size()) && list_)
    list_->ensureWidgetVisible(rows_[std::size_t(active)], 0, 0);
  shownActive_ = active;
}

bool NativeChainStateLabelEntryView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    // rows_ is filled in candidate order, so a row's position in it is the index the entry
    // expects. The event is still passed on, leaving the row's own hover handling intact.
    const auto found = std::find(rows_.begin(), rows_.end(), watched);
    if (found != rows_.end()) entry_.activate(std::int64_t(found - rows_.begin()));
  }
  return QWidget::eventFilter(watched, event);
}

// The list does not move along with the editor, being the window's child, so it is placed again
// here.
void NativeChainStateLabelEntryView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placeList();
}

void NativeChainStateLabelEntryView::paintEvent(QPaintEvent*) {
  if (!*entry_.isInvalid()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(opaque(style_.error), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  // For a field from x = 3 to 45, the rectangle runs from 1 to 47 and its 1 wide line covers 0.5
  // to 47.5, which fits in the widget's width of 48.
  painter.drawRect(QRectF(field_->geometry()).adjusted(-2, -2, 2, 2));
}
