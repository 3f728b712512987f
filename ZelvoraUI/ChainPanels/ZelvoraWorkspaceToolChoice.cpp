/*
 * Turns one optional ink into the complete look of the base option row, which receives the choices
 * and the callback unchanged.
 */
#include "ChainPanels/ZelvoraWorkspaceToolChoice.hpp"

// look() is static, so it can be called here to build a base-class argument before this object is
// constructed.
ZelvoraWorkspaceToolChoice::ZelvoraWorkspaceToolChoice(const QString& label, const Options& options, const QString& selected,
                                                       std::optional<ZelvoraAppearanceColor> ink, const Choice& choice,
                                                       QWidget* parent)
    : ZelvoraWorkspaceOptionRow(label, options, selected, choice, look(ink), parent) {
  // The row keeps the width of its size hint and does not stretch when the surrounding layout has
  // room to spare; its height may still vary.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// A given ink colours the label, separators and choices alike. Without one, each falls back to a
// different palette colour, so the three parts stay distinct.
ZelvoraWorkspaceOptionRow::Look ZelvoraWorkspaceToolChoice::look(const std::optional<ZelvoraAppearanceColor>& ink) {
  Look look;
  look.choiceSize = 14.4;
  look.spacing = 5;
  look.labelSpacing = 5;
  look.alignment = Qt::AlignBottom;
  look.labelInk = ink.value_or(ZelvoraPalette::muted());
  look.separatorInk = ink.value_or(ZelvoraPalette::nsSecondaryInk());
  look.choiceInk = ink.value_or(ZelvoraPalette::ink());
  look.inheritsLabelFont = true;
  look.fixedHeight = false;
  return look;
}
