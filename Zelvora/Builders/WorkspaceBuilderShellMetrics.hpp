#pragma once
// The sizes of a builder screen in the space offered to it: the card, the catalogue's columns and
// the width handed to each row picture, and when the preview panel may stand beside the card.

struct WorkspaceBuilderShellMetrics {
  // From this width on the preview switch and panel are offered.
  static constexpr double wideWidth = 984;
  // The card's shift to the left and the panel's to the right while the preview shows.
  static constexpr double cardShift = -188;
  static constexpr double panelShift = 278;
  static constexpr double panelSide = 360;
  static constexpr double rowPictureHeight = 120;
  static constexpr double columnGap = 10;

  double width = 0;
  double height = 0;

  bool wide() const { return width >= wideWidth; }
  bool previewShown(bool showPreview, bool selected) const { return showPreview && selected && wide(); }
  double cardWidth() const;
  double cardHeight() const;
  int columns() const { return width <= 480 ? 1 : 2; }
  // The width of one catalogue column inside the card's padding.
  double columnWidth() const;
};
