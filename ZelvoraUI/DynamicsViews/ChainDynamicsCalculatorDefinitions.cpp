/*
 * Shows the selected card's formulas in one column and, for a card with a method formula, a button
 * that opens an explanation in a popover. Nothing is updated in place: rebuild() throws away the
 * body and makes it anew from the controller's current card and result, and redraw_ is given that
 * same function to call. The popover lives outside the body, in the window, so its lifetime is
 * handled separately by the hide event, the destructor and showPopover().
 */
#include "ChainDynamicsCalculatorDefinitions.hpp"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChainDynamicsBoundedFormula.hpp"
#include "ChainDynamicsContent.hpp"
#include "ChainDynamicsExplanationView.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWindowPopover.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"

ChainDynamicsCalculatorDefinitions::ChainDynamicsCalculatorDefinitions(
    std::shared_ptr<zelvora::ChainDynamicsController> controller, double width, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), width_(width > 0 ? width : 0),
      redraw_(*this, *controller_, [this] { rebuild(); }) {
  // The layout must be there before the first rebuild, which adds the body to it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// The popover is drawn in the window and not inside this widget, so it is deleted here explicitly;
// deleting null does nothing.
ChainDynamicsCalculatorDefinitions::~ChainDynamicsCalculatorDefinitions() { delete popover_; }

QWidget* ChainDynamicsCalculatorDefinitions::methodPopover() const { return popover_; }

// Being in the window, the popover would otherwise stay on screen after this widget is hidden.
void ChainDynamicsCalculatorDefinitions::hideEvent(QHideEvent* event) {
  if (popover_ != nullptr) popover_->hide();
  QWidget::hideEvent(event);
}

void ChainDynamicsCalculatorDefinitions::rebuild() {
  delete body_;
  // The formulas and the button were children of the deleted body, so the pointers to them must go
  // before anything can use them.
  formulas_.clear();
  methodButton_ = nullptr;
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  const std::string key = controller_->selectedCardKey().value().value_or("");
  for (const std::string& definition : zelvora::ChainDynamicsContent::definitions(key)) {
    formulas_.push_back(new ChainDynamicsBoundedFormula(definition, width_, 16.8, {}, body_));
    column->addWidget(formulas_.back(), 0, Qt::AlignHCenter);
  }
  const auto state = controller_->selectedCardState();
  // This extra formula exists only after a calculation, and only if the result has a row with the
  // id "shortcut"; without one the column keeps just the definitions.
  if (key == "conductance" && state.result) {
    const auto& rows = state.result->rows;
    const auto shortcut = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.id == "shortcut"; });
    if (shortcut != rows.end()) {
      formulas_.push_back(new ChainDynamicsBoundedFormula(shortcut->latex, width_, 16.8, {}, body_));
      formulas_.back()->setToolTip("h is the common holding probability.");
      column->addWidget(formulas_.back(), 0, Qt::AlignHCenter);
    }
  }
  if (const auto method = zelvora::ChainDynamicsContent::methodFormula(key)) {
    auto* row = new QWidget(body_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Leaves room for the gap of 8 and the button of 16: at a width of 300 the formula gets 272
    // and the row takes 296. Below 28 the formula's width stops at 0 instead of going negative.
    formulas_.push_back(new ChainDynamicsBoundedFormula(*method, std::max(width_ - 28, 0.0), 16, {}, row));
    line->addWidget(formulas_.back());
    methodButton_ = new QPushButton(row);
    methodButton_->setFlat(true);
    methodButton_->setFixedSize(16, 16);
    methodButton_->setAccessibleName("Explain the splitting-probability equation");
    auto* icon = new ZelvoraWorkspaceAssetIcon("info", methodButton_);
    icon->setGeometry(0, 0, 16, 16);
    QObject::connect(methodButton_, &QPushButton::clicked, this, [this] { toggleMethod(); });
    line->addWidget(methodButton_);
    column->addWidget(row, 0, Qt::AlignHCenter);
  }
  layout()->addWidget(body_);
  body_->show();
  // A card without a method has no button for the popover to belong to, so an open one is closed.
  // showsMethod() also rules out a null popover.
  if (methodButton_ == nullptr && showsMethod()) popover_->hide();
  adjustSize();
}

// A hidden popover still exists but counts as closed, so the next toggle opens a new one.
bool ChainDynamicsCalculatorDefinitions::showsMethod() const { return popover_ != nullptr && popover_->isVisible(); }

void ChainDynamicsCalculatorDefinitions::toggleMethod() {
  if (showsMethod()) popover_->hide();
  else showPopover();
}

void ChainDynamicsCalculatorDefinitions::showPopover() {
  delete popover_;
  // Cleared before the early return below, since hideEvent() and the destructor would otherwise
  // reach a deleted popover.
  popover_ = nullptr;
  if (methodButton_ == nullptr) return;
  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(20, 20, 20, 20);
  stack->setSpacing(12);
  // The popover always explains the splitting card's method.
  for (const zelvora::ReferenceContentNode& node : zelvora::ChainDynamicsContent::methodExplanationNodes("splitting")) {
    auto* entry = new QWidget(content);
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Only list items get a bullet, set at the top so that it stays beside the first line of a
    // wrapped text.
    if (node.kind == "listItem") {
      auto* bullet = new QLabel("•", entry);
      bullet->setFont(ZelvoraPalette::font(13.12));
      line->addWidget(bullet, 0, Qt::AlignTop);
    }
    line->addWidget(new ChainDynamicsExplanationView(node.children, false, 13.12, 1.5, entry), 1);
    stack->addWidget(entry);
  }
  // Drawn in the window by its button, within the window however tall its notes.
  popover_ = new ZelvoraWindowPopover(*methodButton_, content, 420);
  popover_->popUp();
}
