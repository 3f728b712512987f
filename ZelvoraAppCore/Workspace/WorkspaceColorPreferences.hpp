#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>

#include "Workspace/WorkspaceColorField.hpp"

namespace zelvora {

// A preferences snapshot with the four colour texts, each empty (no colour chosen) or a colour
// in the form its workspace stores.
template <typename Snapshot>
concept WorkspaceColorPreferences = requires(Snapshot snapshot) {
  { snapshot.edgeColor } -> std::same_as<std::string&>;
  { snapshot.nodeColor } -> std::same_as<std::string&>;
  { snapshot.nodeFillColor } -> std::same_as<std::string&>;
  { snapshot.textColor } -> std::same_as<std::string&>;
};

// The colour text the field names (read-only for a const snapshot).
template <typename Snapshot>
  requires WorkspaceColorPreferences<std::remove_const_t<Snapshot>>
auto& colorText(Snapshot& snapshot, WorkspaceColorField field) {
  switch (field) {
  case WorkspaceColorField::edgeColor: return snapshot.edgeColor;
  case WorkspaceColorField::nodeColor: return snapshot.nodeColor;
  case WorkspaceColorField::nodeFillColor: return snapshot.nodeFillColor;
  case WorkspaceColorField::textColor: break;
  }
  return snapshot.textColor;
}

template <WorkspaceColorPreferences Snapshot> void setColorText(Snapshot& snapshot, std::string text, WorkspaceColorField field) {
  colorText(snapshot, field) = std::move(text);
}

} // namespace zelvora
