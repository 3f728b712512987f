#pragma once
// A text line box snapped to a sixty-fourth of a device pixel, with its baseline on a whole pixel.

#include <QFont>
#include <QString>

#include <optional>

struct WorkspaceFontMetrics;

struct ZelvoraWorkspaceTextLineBox {
  double height = 0;
  double baseline = 0;
  double scale = 1;

  // The box of a style; metrics come from the typography cache.
  static ZelvoraWorkspaceTextLineBox measure(const QString& family, std::optional<double> lineHeight, double size,
                                             QFont::Weight weight, double scale);
  // The box of an already resolved font, by the same rule, without the cache.
  static ZelvoraWorkspaceTextLineBox measureFont(const WorkspaceFontMetrics& font, std::optional<double> lineHeight,
                                                 double scale);
  // The box from pixel-aligned ascent, descent and leading.
  static ZelvoraWorkspaceTextLineBox fromMetrics(double ascent, double descent, double leading,
                                                 std::optional<double> lineHeight, double scale);

  // The baseline when the box is centred in a space `height` high.
  double baselineOffset(double inHeight) const;
  // Where a child's top goes so that its first baseline lands on the box baseline centred in
  // `boundsHeight`.
  double singleLineTop(double boundsHeight, double childFirstBaseline) const;

  friend bool operator==(const ZelvoraWorkspaceTextLineBox&, const ZelvoraWorkspaceTextLineBox&) = default;
};
