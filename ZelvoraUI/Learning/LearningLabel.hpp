#pragma once
// A text of the learning pages: always plain text (texts from the web services are shown as they
// are, never as markup), in a fixed font and a colour that follows the appearance of the page it
// stands on.

#include <QLabel>

#include "Kit/ZelvoraPalette.hpp"

class LearningLabel : public QLabel {
 public:
  LearningLabel(const QString& text, const QFont& font, ZelvoraAppearanceColor color, QWidget* parent = nullptr);

  const ZelvoraAppearanceColor& color() const { return color_; }
  void setColor(ZelvoraAppearanceColor color);
  // Sets the text with its lines `extra` points further apart than the font's own; the text is
  // still shown as written, never read as markup. The extra space lies between lines only: the
  // label ends at its last line, as tall as its lines and the spaces between them.
  void setSpacedText(const QString& text, double extra);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;
  // A heading reads as one to assistive technologies.
  bool isHeading() const { return heading_; }
  void setHeading(bool heading) { heading_ = heading; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyColor();

  ZelvoraAppearanceColor color_;
  bool heading_ = false;
  // The extra space of spaced text, which the last line does not take.
  int lastLineSpace_ = 0;
};
