/*
 * Lays out four choice buttons above a bracketed vector and remakes the vector's widgets from the
 * controller's state. The constructor builds the buttons once and then calls refresh, which
 * restyles them and calls buildRows if shown() differs from what was last built. A resize is the
 * other way into buildRows, taken when the new width fits another number of columns. buildRows
 * replaces the whole vector and records its content, column count and widest value, which those
 * two checks compare against later. A press on a button just calls the controller; the view itself
 * changes at the next refresh.
 */
#include "Dynamics/NativeDynamicsVectorView.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Dynamics/NativeDynamicsVectorLines.hpp"
#include "Dynamics/NativeDynamicsVectorRow.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

using zelvora::ChainDynamicsController;

namespace {

// Plain text is forced, so no character of a title can be taken for markup.
QLabel* text(const QString& title, const QFont& font, const ZelvoraAppearanceColor& color, QWidget* parent = nullptr) {
  auto* label = new QLabel(title, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  zelvoraSetInk(label, color);
  return label;
}

// An empty slot's clear view, 1 point high.
QWidget* clear() {
  auto* view = new QWidget;
  view->setFixedHeight(1);
  return view;
}

// Stands in for a value while there is no result. The height is fixed at 1 and the width is left
// to whoever places it; the colour is resolved at each paint, so a repaint is enough to pick up a
// new one.
class Underline : public QWidget {
 public:
  Underline() { setFixedHeight(1); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::ink().resolve(this));
  }
};

}  // namespace

// The buttons must exist before refresh, which styles them and disables one of them. Adding them
// first also puts them above the vector, since buildRows appends to the same column.
NativeDynamicsVectorView::NativeDynamicsVectorView(std::shared_ptr<ChainDynamicsController> controller,
                                                   std::shared_ptr<zelvora::ChainWorkspaceDocument> document, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), document_(std::move(document)), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(16);
  buildOptions();
  refresh();
}

// Compares whole accessible names, case included, and returns null when no button matches.
WorkspacePrimitiveButton* NativeDynamicsVectorView::choice(const QString& title) const {
  for (WorkspacePrimitiveButton* button : choices_)
    if (button->accessibleName() == title) return button;
  return nullptr;
}

void NativeDynamicsVectorView::buildOptions() {
  options_ = new QWidget(this);
  auto* row = new QHBoxLayout(options_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  const QFont font = ZelvoraPalette::font(14.4);
  const WorkspacePlainButtonStyle plain{WorkspaceDisabledButtonCursor::pointer};
  // The buttons' handlers hold the controller weakly: they don't prolong its life, and a press
  // after it has gone does nothing.
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  struct Choice {
    const char* title;
    bool order;
    const char* value;
  };
  // Adds one caption and its two buttons with a slash between them. The title is what is displayed
  // and the value is what the controller receives: pressing "A-Z" calls setStateOrder("az"),
  // pressing "Decimal" calls setSelectedDisplay("decimal").
  const auto group = [&](const char* caption, const Choice& first, const Choice& second) {
    auto* box = new QWidget(options_);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(text(QString::fromUtf8(caption), ZelvoraPalette::font(16), ZelvoraPalette::muted()));
    for (const Choice* choice : {&first, &second}) {
      if (choice == &second) line->addWidget(text(QStringLiteral("/"), font, ZelvoraPalette::ink()));
      // The flag and the value are copied into the handler because the Choice it is built from is
      // a temporary of the group call and is gone by the time of a press.
      auto* button = plain.makeTextButton(QString::fromUtf8(choice->title), [weak, order = choice->order, value = std::string(choice->value)] {
        const auto controller = weak.lock();
        if (!controller) return;
        if (order) controller->setStateOrder(value);
        else controller->setSelectedDisplay(value);
      });
      button->setFont(font);
      // refresh reads this property back to learn which setting the button stands for. The four
      // values differ, so the value alone also tells the group.
      button->setProperty("value", QString::fromUtf8(choice->value));
      choices_.push_back(button);
      line->addWidget(button);
    }
    row->addWidget(box);
  };
  group("State Order:", {"Default", true, "default"}, {"A-Z", true, "az"});
  group("Display:", {"Fraction", false, "fraction"}, {"Decimal", false, "decimal"});
  column_->addWidget(options_, 0, Qt::AlignHCenter);
}

// The chosen button is bold in the ink colour, the other one normal and muted; both properties are
// set each time, so a button that loses the choice is reset too.
void NativeDynamicsVectorView::styleChoice(WorkspacePrimitiveButton* button, bool chosen) {
  QLabel* label = WorkspacePlainButtonStyle::textLabel(*button);
  label->setFont(ZelvoraPalette::font(14.4, chosen ? QFont::Bold : QFont::Normal));
  zelvoraSetInk(label, chosen ? ZelvoraPalette::ink() : ZelvoraPalette::muted());
}

void NativeDynamicsVectorView::refresh() {
  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  for (WorkspacePrimitiveButton* button : choices_) {
    const std::string value = button->property("value").toString().toStdString();
    // Picks the setting to compare with. With stateOrder "az" and display "fraction", "A-Z" and
    // "Fraction" come out chosen and the other two don't. A new order value has to be added here,
    // or its button would be compared with the display setting.
    const bool order = value == "default" || value == "az";
    styleChoice(button, (order ? state.inputs.stateOrder : state.inputs.display) == value);
    // Without a result the button stays enabled; it is disabled once a result exists that doesn't
    // allow fractions.
    if (value == "fraction") button->setEnabled(!state.result || state.result->fractionAllowed);
  }
  // The panel refreshes at every change the controller announces: a dense chain's lines are
  // hundreds of widgets, made again only when what they show has changed.
  if (builtShown_ != shown()) buildRows();
}

// A result without rows counts as no result. The blanks then follow the chain: going from 4 to 5
// nodes changes the snapshot and leads to a rebuild. With rows, blanks is 0, so an edit of the
// chain alone doesn't.
NativeDynamicsVectorView::Shown NativeDynamicsVectorView::shown() const {
  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  if (state.result && !state.result->rows.empty()) return {state.result->rows, 0};
  return {std::nullopt, document_->state().value().graph->nodes.size()};
}

// Deleting the old container takes its child rows with it and removes it from the column, so the
// pointers in rows_ are dropped right after. On the first call vector_ is null and the delete does
// nothing.
void NativeDynamicsVectorView::buildRows() {
  delete vector_;
  rows_.clear();
  vector_ = new QWidget(this);
  auto* lines = new QVBoxLayout(vector_);
  lines->setContentsMargins(0, 0, 0, 12);
  lines->setSpacing(8);

  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  const bool hasRows = state.result && !state.result->rows.empty();
  const std::size_t count = hasRows ? state.result->rows.size() : document_->state().value().graph->nodes.size();
  builtShown_ = shown();
  QFont bracketFont = ZelvoraPalette::timesFont(32);
  bracketFont.setWeight(QFont::Light);
  const QFont separatorFont = ZelvoraPalette::timesFont(20);
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  const auto copy = [weak](const std::string& copied) {
    if (const auto controller = weak.lock()) controller->copyToClipboard(copied);
  };
  // The values first: the widest one decides how many columns a line holds.
  std::vector<QWidget*> values;
  // Stays 0 for underlines, which aren't measured, so the column count of a blank vector depends
  // on the available width alone.
  double widest = 0;
  for (std::size_t entry = 0; entry < count; ++entry) {
    if (!hasRows) {
      values.push_back(new Underline);
      continue;
    }
    const auto& row = state.result->rows[entry];
    ZelvoraMathDisplay::Configuration configuration;
    configuration.latex = row.latex;
    configuration.fontSize = 16.8;
    configuration.katexScale = 1.21;
    if (row.nativeMath) configuration.nativePresentation = std::make_shared<const zelvora::NativeMathPresentation>(*row.nativeMath);
    configuration.onExactCopy = copy;
    auto* formula = new ZelvoraMathDisplay(std::move(configuration));
    formula->setToolTip(QString::fromStdString(row.label));
    auto* copyAction = new QAction(QStringLiteral("Copy"), formula);
    // The text is copied because row refers to the local state. With the formula as context, the
    // connection ends when the formula is deleted.
    QObject::connect(copyAction, &QAction::triggered, formula, [copy, copied = row.text] { copy(copied); });
    formula->addAction(copyAction);
    formula->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Evaluated before it is put into a line, as the widths of all values must be known before the
    // lines are cut.
    formula->evaluate();
    widest = std::max(widest, formula->presentedSize().width());
    values.push_back(formula);
  }
  // Nine is the upper limit used to find what fits; the rows below get the resulting column count
  // instead.
  const NativeDynamicsVectorRowLayout fitting{9, !hasRows, 24, widest};
  builtColumns_ = fitting.fittingColumns(availableWidth(), NativeDynamicsVectorRowLayout::separatorWidth());
  builtWidest_ = widest;
  const NativeDynamicsVectorLines shape = NativeDynamicsVectorLines::make(count, builtColumns_);
  for (const NativeDynamicsVectorLines::Line& line : shape.lines) {
    std::vector<QWidget*> pieces;
    const auto bracket = [&](const std::string& glyph) {
      QLabel* label = text(QString::fromStdString(glyph), bracketFont, ZelvoraPalette::ink());
      label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      return label;
    };
    pieces.push_back(bracket(line.opening));
    for (const NativeDynamicsVectorLines::Slot& slot : line.cells) {
      // An unused slot still supplies two pieces, one for the value and one for the separator. A
      // line thus has 2 × its slots + 2 pieces, 20 for nine slots, and each piece's index keeps
      // its meaning.
      if (!slot.entry) {
        pieces.push_back(clear());
        pieces.push_back(clear());
        continue;
      }
      pieces.push_back(values[*slot.entry]);
      QLabel* separator = text(QString::fromStdString(slot.separator), separatorFont, ZelvoraPalette::ink());
      separator->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      pieces.push_back(separator);
    }
    pieces.push_back(bracket(line.closing));
    // Parented to vector_, so the next rebuild deletes it along with the container.
    auto* row = new NativeDynamicsVectorRow({static_cast<int>(shape.columns), !hasRows, 24, widest}, std::move(pieces), vector_);
    rows_.push_back(row);
    lines->addWidget(row);
  }
  column_->addWidget(vector_);
}

// A width of 0 is replaced by the open width of 510, so that columns aren't fitted to nothing.
double NativeDynamicsVectorView::availableWidth() const {
  return width() > 0 ? width() : NativeDynamicsVectorRowLayout::openWidth;
}

// Uses the recorded widest value, so no formula is measured just to find out whether the lines
// still fit. buildRows records the count for the current width, so a further event at that width
// stops at the comparison.
void NativeDynamicsVectorView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Lines of another number of columns for the width the view has now.
  const NativeDynamicsVectorRowLayout fitting{9, false, 24, builtWidest_};
  if (fitting.fittingColumns(availableWidth(), NativeDynamicsVectorRowLayout::separatorWidth()) != builtColumns_) buildRows();
}
