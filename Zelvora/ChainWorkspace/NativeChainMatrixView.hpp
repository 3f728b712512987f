#pragma once
// The transition-matrix tool panel as the chain workspace shows it: the view library's matrix
// panel, floating, built from the application's formulas, plain buttons, modal close button and
// pasteboard, its Escape both the panel's exit and its modal's Escape action. The calculation is
// the caller's controller (the workspace passes its own, so the exponent, the display choices and
// the last result outlive the panel), or one the view makes once for itself.

#include <memory>

#include "ChainPanels/MarkovChainMatrixPanel.hpp"

class NativeChainMatrixView : public MarkovChainMatrixPanel {
 public:
  static constexpr const char* closeLabel = "Close transition matrix";

  NativeChainMatrixView(ChainCanvasSnapshot graph, std::shared_ptr<zelvora::ChainWorkspaceTools> tools, zelvora::OstrelClient engine,
                        std::function<void()> onClose, std::shared_ptr<zelvora::ChainMatrixController> calculation = nullptr,
                        QWidget* parent = nullptr);

  // The application's factories for the panel.
  static ChainMatrixPanelPlatform platform();
  // Clears the pasteboard and puts the text on it; whether it is there.
  static bool copyExact(const QString& text);
};
