/*
 * Sets the caption's look once, in the constructor; only the text given there is upper-cased, so a
 * later setText shows its text as passed.
 */
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"

#include "Kit/ZelvoraPalette.hpp"

ZelvoraWorkspaceSectionLabel::ZelvoraWorkspaceSectionLabel(const QString& text, QWidget* parent)
    : QLabel(text.toUpper(), parent) {
  QFont font = ZelvoraPalette::monoFont(11.52, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.92);
  setFont(font);
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ZelvoraPalette::muted().light);  // the same in both appearances
  setPalette(palette);
}
