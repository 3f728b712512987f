/*
 * Configures the base panel entirely through factories, which hold no reference to the view and
 * leave all state, values and callbacks to the base. The constructor asks for the three sets while
 * the base is still unbuilt, which works because they are static and touch no member. Each later
 * call from the panel yields a control for one place in it.
 */
#include "ChainWorkspace/NativeChainLiveParametersView.hpp"

#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Kit/ZelvoraExitCommand.hpp"
#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

NativeChainLiveParametersView::NativeChainLiveParametersView(std::vector<Parameter> parameters,
                                                             std::function<void(const QString&, const QString&)> onValue,
                                                             std::function<void(const QString&)> onReset,
                                                             std::function<void(bool)> onInteraction, bool initiallyExpanded,
                                                             std::int64_t expandRequest, QWidget* parent)
    : MarkovChainLiveParametersView(std::move(parameters), std::move(onValue), std::move(onReset), std::move(onInteraction),
                                    initiallyExpanded, expandRequest, controls(), formula(), slider(), parent) {}

// The button and slider hooks change the widget they are given and hand the same one back, while
// fieldExit returns a new widget made around the field, so a caller must go on with the returned
// pointer.
ZelvoraLiveParameterControls NativeChainLiveParametersView::controls() {
  ZelvoraLiveParameterControls controls;
  // A disabled Reset keeps the arrow; the header keeps the pointing hand.
  controls.button = [](QWidget* button, bool reset) {
    WorkspaceButtonCursorModifier::apply(*button, reset ? WorkspaceDisabledButtonCursor::arrow : WorkspaceDisabledButtonCursor::pointer);
    return button;
  };
  controls.fieldExit = [](QWidget* field, std::function<void()> action) -> QWidget* {
    return new ZelvoraExitCommand(field, std::move(action));
  };
  controls.slider = [](QWidget* slider) {
    WorkspaceButtonCursorModifier::apply(*slider, WorkspaceDisabledButtonCursor::pointer);
    return slider;
  };
  return controls;
}

// Each call makes a separate display without a parent, so the receiver has to take ownership.
// Settings not assigned here keep the configuration's defaults.
MarkovChainLiveParametersView::Formula NativeChainLiveParametersView::formula() {
  return [](const QString& latex, double size, ZelvoraMathForeground foreground) -> QWidget* {
    ZelvoraMathDisplay::Configuration configuration;
    configuration.latex = latex.toStdString();
    configuration.fontSize = size;
    configuration.foreground = foreground;
    return new ZelvoraMathDisplay(std::move(configuration));
  };
}

MarkovChainLiveParametersView::Slider NativeChainLiveParametersView::slider() {
  return [](double value, std::function<void(double)> onChange, std::function<void(bool)> onEditing) -> QWidget* {
    auto* control = new WorkspaceCanvasSliderControl;
    // Designated initializers must follow the order in which the fields are declared, so moving a
    // line here can stop the build. From 0 to 1 in steps of 0.01 there are 101 values, both ends
    // included.
    control->apply({.value = value,
                    .onChange = std::move(onChange),
                    .minimum = 0,
                    .maximum = 1,
                    .step = 0.01,
                    .style = ZelvoraWorkspaceSliderStyle::parameter(),
                    .onEditingChanged = std::move(onEditing),
                    .coalescesContinuousChanges = true,
                    .showsValue = true});
    return control;
  };
}
