#pragma once
// The live parameters of a generated chain as the chain workspace shows them: the view library's
// panel built from the application's plain buttons, field exits, pointer rules, inline formulas
// and parameter sliders (0 to 1 in steps of 0.01, a drag's values coalesced to one a frame).
// Shown by both workspace sidebars for generated drawings.

#include "ChainPanels/MarkovChainLiveParametersView.hpp"

class NativeChainLiveParametersView : public MarkovChainLiveParametersView {
 public:
  NativeChainLiveParametersView(std::vector<Parameter> parameters, std::function<void(const QString&, const QString&)> onValue,
                                std::function<void(const QString&)> onReset, std::function<void(bool)> onInteraction,
                                bool initiallyExpanded, std::int64_t expandRequest, QWidget* parent = nullptr);

  static ZelvoraLiveParameterControls controls();
  static Formula formula();
  static Slider slider();
};
