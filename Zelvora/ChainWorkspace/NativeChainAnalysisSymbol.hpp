#pragma once
// The glyph of the analysis tool on its canvas button: "π" in the builders' math italic at 24
// points, standing on a 24-point line box snapped to the device pixels of the display it is on.

#include <QWidget>

#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"

class NativeChainAnalysisSymbol : public QWidget {
 public:
  static constexpr double fontSize = 24;

  explicit NativeChainAnalysisSymbol(QWidget* parent = nullptr);

  // The line box at a display scale.
  static ZelvoraWorkspaceTextLineBox lineBox(double displayScale);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
