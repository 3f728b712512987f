#pragma once
// The application's own controls for the live-parameters panel: one factory styles a button (the
// flag is true for a row's Reset button), one lets the exit command (Escape) of a value field run
// an action, one decorates a slider. Each returns the widget that takes the content's place. The
// default record leaves buttons plain and fields and sliders unchanged.

#include <QWidget>

#include <functional>

struct ZelvoraLiveParameterControls {
  std::function<QWidget*(QWidget* button, bool reset)> button = [](QWidget* content, bool) { return content; };
  std::function<QWidget*(QWidget* field, std::function<void()> action)> fieldExit = [](QWidget* content, std::function<void()>) {
    return content;
  };
  std::function<QWidget*(QWidget* slider)> slider = [](QWidget* content) { return content; };
};

// The three adapters the panel applies: each hands its content to one factory of the record.
struct ZelvoraLiveButtonStyle {
  const ZelvoraLiveParameterControls& controls;
  bool reset = false;
  QWidget* operator()(QWidget* content) const { return controls.button(content, reset); }
};

struct ZelvoraLiveFieldExit {
  const ZelvoraLiveParameterControls& controls;
  std::function<void()> action;
  QWidget* operator()(QWidget* content) const { return controls.fieldExit(content, action); }
};

struct ZelvoraLiveSliderDecoration {
  const ZelvoraLiveParameterControls& controls;
  QWidget* operator()(QWidget* content) const { return controls.slider(content); }
};
