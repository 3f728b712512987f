/*
 * Builds the whole card in the constructor: the header, two columns of rows and the panel around
 * them. Each row is also recorded in rows_, from which rows() hands it out by column. There are
 * three ways to close, the header's button, Escape on the focused card and the modal escape
 * registry, and each does no more than call onClose_ if it is set.
 */
#include "Controls/WorkspaceInteractionsView.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Controls/WorkspaceToolHeader.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The keys of a row in a rounded chip: Menlo 11.52, 6 by 2 points of padding, a 1-point strong
// border inside the edge.
class KeyChip : public QLabel {
 public:
  explicit KeyChip(const QString& keys) : QLabel(keys) {
    // Keys are shown as typed; without this, text that looks like markup could be read as rich
    // text.
    setTextFormat(Qt::PlainText);
    setFont(ZelvoraPalette::monoFont(11.52));
    setContentsMargins(6, 2, 6, 2);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::strongBorder().resolve(this), 1));
    // The half-point inset keeps the 1-point pen wholly inside the widget: in a 40 by 20 chip the
    // path runs from 0.5 to 39.5 across and 0.5 to 19.5 down.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
  }
};

// One row: the action taking the width, the chip, a hairline at the bottom edge.
class InteractionRow : public QWidget {
 public:
  InteractionRow(const QString& action, const QString& keys) {
    setFont(ZelvoraPalette::font(13.44));
    ZelvoraAppearanceRoles::set(*this, QPalette::WindowText, ZelvoraPalette::nsSecondaryInk());
    setMinimumHeight(34);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    auto* text = new QLabel(action);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text, 1, Qt::AlignVCenter | Qt::AlignLeft);
    layout->addWidget(new KeyChip(keys), 0, Qt::AlignVCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The line is a filled strip over the last point of height: in a row 34 high it covers 33 to
    // 34.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), ZelvoraPalette::border().resolve(this));
  }
};

}  // namespace

WorkspaceInteractionsView::WorkspaceInteractionsView(Rows keyboard, Rows canvas, std::function<void()> onClose,
                                                     QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  header_ = new WorkspaceToolHeader(QStringLiteral("Interactions"), [this] {
    if (onClose_) onClose_();
  });
  stack->addWidget(header_);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(28);
  // column() also fills the vector it is given, so the indexes used here are the ones rows()
  // answers to.
  columns->addWidget(column(QStringLiteral("Keyboard"), keyboard, rows_[0]), 1, Qt::AlignTop);
  columns->addWidget(column(QStringLiteral("Canvas"), canvas, rows_[1]), 1, Qt::AlignTop);
  stack->addLayout(columns);
  auto* panel = new ZelvoraWorkspaceToolPanel(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  setFixedWidth(720);
  // Escape arrives in keyPressEvent only while the card, or a child that leaves the key unhandled,
  // has the focus.
  setFocusPolicy(Qt::StrongFocus);
  // Inside a modal, Escape runs this panel's close first.
  workspaceModalEscape(this, [this] {
    if (onClose_) onClose_();
  });
}

// Appends the rows to `made` in display order. The heading is left out, so index 0 is the first
// row, and an empty list still gives a column with its heading.
QWidget* WorkspaceInteractionsView::column(const QString& title, const Rows& rows, std::vector<QWidget*>& made) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* heading = new QLabel(title);
  heading->setFont(ZelvoraPalette::font(16, QFont::Bold));
  heading->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(heading);
  for (const auto& [action, keys] : rows) {
    auto* row = new InteractionRow(action, keys);
    layout->addWidget(row);
    made.push_back(row);
  }
  // Spare height gathers below the last row instead of spreading the rows apart.
  layout->addStretch(1);
  return column;
}

void WorkspaceInteractionsView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (onClose_) onClose_();
    // Returning with the event still accepted keeps Escape from travelling on to the parent
    // widget.
    return;
  }
  QWidget::keyPressEvent(event);
}
