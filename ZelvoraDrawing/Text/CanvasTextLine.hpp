#pragma once
// One laid-out line of text: its glyph outlines and typographic width at a font size in user-space
// units. Coordinates have y down with the baseline at 0 and the line starting at x = 0.

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class CanvasTextLine {
 public:
  // The outline of one run of glyphs set in one font.
  struct Run {
    QPainterPath outline;
  };

  // Lays out `text` in `font` (family, weight and style; its size is ignored) at `size` units.
  static std::shared_ptr<const CanvasTextLine> make(const QString& text, const QFont& font, double size);
  // The same line for its width and offsets alone, without the glyph outlines (no runs, an empty
  // outline): gathering the outlines is most of the time a long line takes, and a measure has no
  // use for them.
  static std::shared_ptr<const CanvasTextLine> measure(const QString& text, const QFont& font, double size);

  const QString& text() const { return text_; }
  const std::vector<Run>& runs() const { return runs_; }
  // The union of the runs' outlines.
  const QPainterPath& outline() const { return outline_; }
  double width() const { return width_; }
  // The x offset at which the character starting at a UTF-16 index of the text begins; the
  // length of the text gives the end of the line. Indexes outside the text are clamped.
  double offsetForIndex(qsizetype index) const;

 private:
  static std::shared_ptr<const CanvasTextLine> lay(const QString& text, const QFont& font, double size, bool outlined);

  QString text_;
  std::vector<Run> runs_;
  QPainterPath outline_;
  double width_ = 0;
  // Cursor offsets for the UTF-16 indexes 0...text length.
  std::vector<double> offsets_;
};

// The font at a size in user-space units: the raw font of `font` (its family, weight and style).
QRawFont canvasRawFont(const QFont& font, double size);
