/*
 * Builds the whole row in the constructor: a label, then one widget per option from the caller's
 * factory, with a slash before each but the first. The selected mark is a dynamic property written
 * here and read back by isMarkedSelected; nothing in the row moves it afterwards.
 */
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {
constexpr const char* selectedProperty = "zelvoraSelected";

}  // namespace

ZelvoraWorkspaceOptionRow::ZelvoraWorkspaceOptionRow(const QString& label, const Options& options, const QString& selected,
                                                     const Choice& choice, Look look, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(look.labelSpacing);
  if (!look.inheritsLabelFont) label_->setFont(ZelvoraPalette::font(look.labelSize, look.boldLabel ? QFont::Bold : QFont::Normal));
  zelvoraSetInk(label_, look.labelInk.value_or(look.boldLabel ? ZelvoraPalette::secondaryInk() : ZelvoraPalette::muted()));
  row->addWidget(label_, 0, look.alignment);
  if (label.isEmpty()) label_->hide();
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(look.spacing);
  row->addLayout(layout);
  for (std::size_t index = 0; index < options.size(); ++index) {
    const auto& [key, title] = options[index];
    // Three options give two slashes; an empty list gives none and leaves separators_ at 0.
    if (index > 0) {
      auto* slash = new QLabel("/");
      slash->setFont(ZelvoraPalette::font(look.choiceSize));
      zelvoraSetInk(slash, look.separatorInk.value_or(ZelvoraPalette::secondaryInk()));
      layout->addWidget(slash, 0, look.alignment);
      ++separators_;
    }
    // Keys are compared, not titles, so a key that matches no option leaves every choice unmarked.
    const bool isSelected = key == selected;
    QWidget* view = choice(key, title);
    // Set after the factory returns, so the row's font replaces one the factory gave the widget.
    view->setFont(ZelvoraPalette::font(look.choiceSize, isSelected ? QFont::Bold : QFont::Normal));
    zelvoraSetInk(view, look.choiceInk.value_or(isSelected && look.selectedInInk ? ZelvoraPalette::ink() : ZelvoraPalette::secondaryInk()));
    view->setProperty(selectedProperty, isSelected);
    if (isSelected) view->setAccessibleDescription("selected");
    layout->addWidget(view, 0, look.alignment);
    choices_.push_back(view);
  }
  // Widget heights are whole numbers, so 18.5 becomes 19.
  if (look.fixedHeight) setFixedHeight(int(std::ceil(look.height)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A widget that never got the property reads as false; the pointer itself must not be null.
bool ZelvoraWorkspaceOptionRow::isMarkedSelected(const QWidget* choice) { return choice->property(selectedProperty).toBool(); }
