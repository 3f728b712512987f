#pragma once
// One line of plain text in a font, laid out once and drawn as a label draws its text: from the
// left, centred in the height it is given. A label lays its text out, shaping every glyph, each
// time it is drawn; a card of a few hundred names drew them all again at every repaint.

#include <QFont>
#include <QPalette>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;
class QWidget;

class ChainPanelLine {
 public:
  ChainPanelLine() = default;
  ChainPanelLine(const QString& text, const QFont& font);

  const QString& text() const { return text_; }
  const QFont& font() const { return font_; }
  // Whether `widget`'s style draws a label's text as the kept layout draws it (Fusion does); under
  // any other style the line is drawn by the style, laid out anew.
  static bool drawnFromLayout(const QWidget& widget);
  // Draws the line in `rect` as `widget`'s style draws a label's text in the colour of `role`.
  void draw(QPainter& painter, const QRect& rect, const QWidget& widget, QPalette::ColorRole role) const;

 private:
  QString text_;
  QFont font_;
  QStaticText laidOut_;
  // The line's height as a label's layout counts it: ascent and descent.
  double height_ = 0;
};
