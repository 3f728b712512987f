/*
 * Builds the whole view anew as one body widget on each rebuild, then swaps it for the previous
 * body, so no label or button outlives the state it was made from. The three add functions run in
 * a fixed order that is also the order on screen, and each decides from the requested regions, the
 * selected card's key and its state whether it contributes anything. The member pointers refer to
 * children of the current body, or are null where that body lacks the control. Between rebuilds
 * only the progress text changes, driven by a timer that belongs to the view and not to the body.
 */
#include "ChainDynamicsCalculatorResults.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ChainDynamicsBoundedFormula.hpp"
#include "ChainDynamicsContent.hpp"
#include "ChainDynamicsPartition.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"

namespace {

using zelvora::ChainDynamicsController;
using zelvora::ChainDynamicsResult;

// Appended to a quantity's symbol, so that "\\gamma" becomes "\\gamma = " followed by an
// underlined gap.
constexpr const char* blank = " = \\underline{\\hspace{1.6em}}";

// Rows with these ids are carried in the result but are not answers to list. The family row
// becomes a caption under a conductance answer, and the commute row is read by
// ChainDynamicsCommuteDisclosure.
bool isListedRow(const ChainDynamicsResult::Row& row) {
  return row.id != "family" && row.id != "shortcut" && row.id != "commute";
}

// The width is fixed, because a wrapping label needs a known width to find its height. It is
// rounded up to whole pixels: 300.4 gives 301. The muted colour is resolved against the owner when
// the label is made, so a later change of palette shows only after a rebuild.
QLabel* caption(const QString& text, QWidget* owner, double width, bool muted = true) {
  auto* label = new QLabel(text, owner);
  label->setFont(ZelvoraPalette::font(13.12));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  label->setFixedWidth(static_cast<int>(std::ceil(width)));
  if (muted) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ZelvoraPalette::muted().resolve(owner));
    label->setPalette(palette);
  }
  return label;
}

QPushButton* plainButton(const QString& title, double size, QWidget* owner) {
  auto* button = new QPushButton(title, owner);
  button->setFlat(true);
  button->setFont(ZelvoraPalette::font(size));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

} // namespace

// A width that is not a number fails the comparison with 0 and so becomes 0 as well. The redraw
// helper must be given the member controller_, since the parameter has been moved from by then,
// and so controller_ has to stay declared before redraw_. The outer layout is installed before the
// first rebuild, which adds the body to it.
ChainDynamicsCalculatorResults::ChainDynamicsCalculatorResults(std::shared_ptr<ChainDynamicsController> controller,
                                                               double width, std::set<Region> regions,
                                                               bool showsDisplayLabel,
                                                               std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), width_(width > 0 ? width : 0), regions_(std::move(regions)),
      showsDisplayLabel_(showsDisplayLabel), clock_(std::move(clock)), progressTimer_(new QTimer(this)),
      redraw_(*this, *controller_, [this] { rebuild(); }) {
  progressTimer_->setInterval(250);
  QObject::connect(progressTimer_, &QTimer::timeout, this, [this] { refreshProgress(); });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// The splitting card sets its answer and its blank a little smaller than the other cards do.
double ChainDynamicsCalculatorResults::resultFontSize() const {
  return controller_->selectedCardKey().value() == std::optional<std::string>("splitting") ? 19.44 : 21.6;
}

void ChainDynamicsCalculatorResults::rebuild() {
  // The old body stays alive until the new one is complete, so that the focus can be handed from
  // one to the other. The pointers into it are cleared at once, because the add functions set only
  // those that the new state calls for.
  QWidget* old = std::exchange(body_, nullptr);
  progress_ = nullptr;
  fraction_ = decimal_ = exactValue_ = cycle_ = nullptr;
  family_ = nullptr;
  rows_.clear();
  placeholders_.clear();
  body_ = new QWidget(this);
  body_->setFixedWidth(static_cast<int>(std::ceil(width_)));
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  addProgress(*column);
  addDisplay(*column);
  addValues(*column);
  layout()->addWidget(body_);
  body_->show();
  if (old != nullptr) {
    // The keyboard on a control of the old view goes to the same control made again, before the
    // old one goes: deleted with the keyboard in it, it would leave the keyboard nowhere.
    const auto* focus = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
    // Only focus inside the old body is moved; focus elsewhere in the window is left alone.
    if (focus != nullptr && old->isAncestorOf(focus)) {
      for (QAbstractButton* made : body_->findChildren<QAbstractButton*>()) {
        // Buttons are matched by their text, as there is no other link between the two bodies:
        // focus on "Decimal" goes to the new "Decimal". A disabled match is passed over because it
        // cannot take the focus, as when "Fraction" has just been refused.
        if (made->text() != focus->text() || !made->isEnabled()) continue;
        ZelvoraFocusRing::passRing(focus, made);
        made->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
    // One the new view lacks hands the keyboard on as a control hiding itself does.
    old->hide();
    delete old;
  }
  adjustSize();
}

void ChainDynamicsCalculatorResults::addProgress(QVBoxLayout& column) {
  // The timer outlives the bodies, so it has to be stopped here when the card no longer runs or
  // the region is not wanted.
  const bool running = controller_->selectedCardState().isRunning;
  if (!regions_.contains(Region::progress) || !running) {
    progressTimer_->stop();
    return;
  }
  progress_ = caption({}, body_, width_);
  column.addWidget(progress_, 0, Qt::AlignHCenter);
  refreshProgress();
  // Starting an active timer would begin its interval again, and rebuilds arriving faster than
  // every 250 ms would then keep it from ever firing.
  if (!progressTimer_->isActive()) progressTimer_->start();
}

void ChainDynamicsCalculatorResults::refreshProgress() {
  // Without a progress line there is nothing to update, so a call at such a time does nothing.
  if (progress_ != nullptr) progress_->setText(QString::fromStdString(controller_->progressText(clock_->mediaTime())));
}

void ChainDynamicsCalculatorResults::addDisplay(QVBoxLayout& column) {
  // No selected card gives an empty key, which passes the test below: the switch is still shown
  // then. The mixing and spectral-gap cards go without it.
  const std::string key = controller_->selectedCardKey().value().value_or("");
  if (!regions_.contains(Region::display) || key == "mixing" || key == "spectral-gap") return;
  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  auto* row = new QWidget(body_);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  if (showsDisplayLabel_) {
    auto* label = new QLabel("Display:", row);
    label->setFont(ZelvoraPalette::font(14));
    line->addWidget(label);
  }
  // Bold type marks the form in use. If the inputs hold neither name, neither button is bold.
  const bool fraction = state.inputs.display == "fraction";
  fraction_ = plainButton("Fraction", 14, row);
  fraction_->setFont(ZelvoraPalette::font(14, fraction ? QFont::Bold : QFont::Normal));
  // A fraction can be refused only once there is a result. Until then the button stays enabled,
  // and without a tooltip.
  const bool refused = state.result && !state.result->fractionAllowed;
  fraction_->setEnabled(!refused);
  fraction_->setToolTip(refused ? "The exact fraction is too long to reasonably display." : "");
  QObject::connect(fraction_, &QPushButton::clicked, this, [this] { controller_->setSelectedDisplay("fraction"); });
  line->addWidget(fraction_);
  auto* slash = new QLabel("/", row);
  slash->setFont(ZelvoraPalette::font(14));
  line->addWidget(slash);
  decimal_ = plainButton("Decimal", 14, row);
  decimal_->setFont(ZelvoraPalette::font(14, state.inputs.display == "decimal" ? QFont::Bold : QFont::Normal));
  QObject::connect(decimal_, &QPushButton::clicked, this, [this] { controller_->setSelectedDisplay("decimal"); });
  line->addWidget(decimal_);
  // Only the cover-time card offers this, and only when its first row has exact details or a URL
  // to open.
  if (key == "cover-time" && state.result && !state.result->rows.empty()) {
    const ChainDynamicsResult::Row first = state.result->rows.front();
    if (first.exactDetails || first.exactValueURL) {
      exactValue_ = plainButton("Open exact value", 12, row);
      QFont font = exactValue_->font();
      font.setUnderline(true);
      exactValue_->setFont(font);
      // The row is captured by value, because the state it was read from is a local copy that ends
      // with this function.
      QObject::connect(exactValue_, &QPushButton::clicked, this, [this, first] { controller_->openExactValue(first); });
      line->addWidget(exactValue_);
    }
  }
  column.addWidget(row, 0, Qt::AlignHCenter);
}

// Records the LaTeX as well as drawing it, so that placeholders() lists exactly the blanks of the
// current body. The formula gets an empty copy callback, since a blank holds no answer to copy.
QWidget* ChainDynamicsCalculatorResults::placeholder(const std::string& latex, const std::optional<std::string>& label) {
  placeholders_.push_back(latex);
  auto* stack = new QWidget(body_);
  auto* lines = new QVBoxLayout(stack);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(8);
  if (label) lines->addWidget(caption(QString::fromStdString(*label), stack, width_), 0, Qt::AlignHCenter);
  lines->addWidget(new ChainDynamicsBoundedFormula(latex, width_, resultFontSize(), {}, stack), 0, Qt::AlignHCenter);
  return stack;
}

void ChainDynamicsCalculatorResults::addValues(QVBoxLayout& column) {
  if (!regions_.contains(Region::values)) return;
  const std::string key = controller_->selectedCardKey().value().value_or("");
  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  // A result without rows is treated like no result. Returning from this branch also means that a
  // conductance card has no message, cycle button or family caption until it has rows.
  if (!state.result || state.result->rows.empty()) {
    if (key == "spectral-gap") {
      column.addWidget(placeholder(std::string("\\gamma") + blank, "Spectral gap"), 0, Qt::AlignHCenter);
      column.addWidget(placeholder(std::string("\\gamma_*") + blank, "Absolute spectral gap"), 0, Qt::AlignHCenter);
    } else {
      // The symbol depends on the inputs too: a card may name its quantity differently when it
      // starts from a distribution.
      const std::string symbol = zelvora::ChainDynamicsContent::symbol(key, state.inputs.useStartingDistribution);
      column.addWidget(placeholder(symbol + blank, std::nullopt), 0, Qt::AlignHCenter);
    }
    return;
  }
  // This refers into the local state, which is a copy, so it stays valid to the end of the
  // function.
  const ChainDynamicsResult& result = *state.result;
  // Holds the controller itself and not this view, so the callbacks handed to formulas and actions
  // do not depend on the view's members.
  const auto copy = [controller = controller_](const std::string& text) { controller->copyToClipboard(text); };
  for (const ChainDynamicsResult::Row& row : result.rows) {
    if (!isListedRow(row)) continue;
    auto* view = new QWidget(body_);
    view->setObjectName(QString::fromStdString(row.id));
    auto* lines = new QVBoxLayout(view);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    // The spectral-gap card can show two quantities, so its rows carry their labels; the other
    // cards' rows stand without one.
    if (key == "spectral-gap") lines->addWidget(caption(QString::fromStdString(row.label), view, width_), 0, Qt::AlignHCenter);
    // A row that brings wrapped LaTeX is drawn as a partition. That view is given no copy
    // callback, but the context menu below serves both kinds of row.
    if (row.wrappedLatex) {
      auto* partition = new ChainDynamicsPartition(*row.wrappedLatex, width_, view);
      partition->setAccessibleName(QString::fromStdString(row.text));
      lines->addWidget(partition, 0, Qt::AlignHCenter);
    } else {
      lines->addWidget(new ChainDynamicsBoundedFormula(row.latex, width_, resultFontSize(), copy, view), 0,
                       Qt::AlignHCenter);
    }
    auto* copyAction = new QAction("Copy", view);
    // The action copies the row's plain text. With the row view as the connection's context, the
    // connection ends when the view is deleted.
    QObject::connect(copyAction, &QAction::triggered, view, [copy, text = row.text] { copy(text); });
    view->addAction(copyAction);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    rows_.push_back(view);
    column.addWidget(view, 0, Qt::AlignHCenter);
  }
  if (key != "conductance") return;
  auto* captionRow = new QWidget(body_);
  auto* line = new QHBoxLayout(captionRow);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  QLabel* message = caption(QString::fromStdString(result.message), captionRow, width_);
  // This undoes the fixed width that caption() set: the first call lifts the maximum, and the
  // second takes back the minimum it set along with it. Left at full width, the message would push
  // the cycle button away from its text.
  message->setFixedWidth(QWIDGETSIZE_MAX);
  message->setMinimumWidth(0);
  line->addWidget(message);
  if (result.canCycle.value_or(false)) {
    cycle_ = new QPushButton(captionRow);
    cycle_->setFlat(true);
    cycle_->setFixedSize(14, 14);
    auto* icon = new ZelvoraWorkspaceAssetIcon("cycle", cycle_);
    icon->setForeground(ZelvoraPalette::muted().resolve(this));
    icon->setGeometry(0, 0, 14, 14);
    cycle_->setAccessibleName("Cycle minimizing cuts");
    // No other minimizing cut can be asked for while the card is calculating.
    cycle_->setEnabled(!state.isRunning);
    QObject::connect(cycle_, &QPushButton::clicked, this, [this] { controller_->cycleConductanceMinimizer(); });
    line->addWidget(cycle_);
  }
  column.addWidget(captionRow, 0, Qt::AlignHCenter);
  // The loop above skipped the family row, so it is looked up here and drawn last, in the ordinary
  // text colour and not the muted one.
  const auto family = std::find_if(result.rows.begin(), result.rows.end(),
                                   [](const ChainDynamicsResult::Row& row) { return row.id == "family"; });
  if (family != result.rows.end()) {
    family_ = caption(QString::fromStdString(family->text + " recognized"), body_, width_, false);
    column.addWidget(family_, 0, Qt::AlignHCenter);
  }
}
