#pragma once
// The look of the library views, supplied by their host: nine factories through which a view gets
// its panel chrome, its buttons, close control, header, source choice and scroll area, and binds
// Escape and registers the controls that open modals. A view calls the factory where it needs the
// piece and places what the factory returns. The default record needs nothing from the
// application: a padded surface panel, plain and workspace buttons, its own close control and
// header, the workspace choice row, and no Escape binding or launcher registration.

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Kit/ZelvoraButtonConfiguration.hpp"

class QScrollArea;
class QWidget;

struct ZelvoraLibraryPresentation {
  using Options = std::vector<std::pair<QString, QString>>;
  using Action = std::function<void()>;

  // The whole content of a sheet inside the sheet's panel chrome.
  std::function<QWidget*(QWidget* content)> panel;
  // A button in its look: no `primary` for a plain button without a face, true for the primary
  // action of its row, false for a secondary one.
  std::function<QWidget*(const ZelvoraButtonConfiguration& button, std::optional<bool> primary)> button;
  // A close control with an accessible label.
  std::function<QWidget*(const QString& label, Action action)> close;
  // A title row with a close control.
  std::function<QWidget*(const QString& title, Action action)> header;
  // A one-of-several control over (key, title) options calling back with the chosen key.
  std::function<QWidget*(const Options& options, const QString& selected, std::function<void(const QString&)> select)> choice;
  // The browser's scroll area, with whatever scrolling behaviour the host adds.
  std::function<QWidget*(QScrollArea* scroll)> scroll;
  // A sheet's content with Escape bound to the action.
  std::function<QWidget*(QWidget* content, Action action)> escape;
  // The continuation panel with Escape bound to the action.
  std::function<QWidget*(QWidget* content, Action action)> continuationEscape;
  // A control registered as the opener `id` of modals; `onFocusChanged`, when given, hears the
  // control gain and lose keyboard focus.
  std::function<QWidget*(QWidget* control, const QString& id, std::function<void(bool)> onFocusChanged)> launcher;

  // The default record.
  ZelvoraLibraryPresentation();
  ZelvoraLibraryPresentation(decltype(panel) panel, decltype(button) button, decltype(close) close, decltype(header) header,
                             decltype(choice) choice, decltype(scroll) scroll, decltype(escape) escape,
                             decltype(continuationEscape) continuationEscape, decltype(launcher) launcher);
};
