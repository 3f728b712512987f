#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zelvora {

// The four colour slots of a workspace view, in their fixed order.
enum class WorkspaceColorField { edgeColor, nodeColor, nodeFillColor, textColor };

inline constexpr std::array<WorkspaceColorField, 4> allWorkspaceColorFields{
    WorkspaceColorField::edgeColor, WorkspaceColorField::nodeColor, WorkspaceColorField::nodeFillColor,
    WorkspaceColorField::textColor};

// "edgeColor", "nodeColor", "nodeFillColor", "textColor": the field's identity.
constexpr std::string_view rawValue(WorkspaceColorField field) {
  switch (field) {
  case WorkspaceColorField::edgeColor: return "edgeColor";
  case WorkspaceColorField::nodeColor: return "nodeColor";
  case WorkspaceColorField::nodeFillColor: return "nodeFillColor";
  case WorkspaceColorField::textColor: return "textColor";
  }
  return "";
}

// "Edge", "Node", "Fill", "Text".
constexpr std::string_view label(WorkspaceColorField field) {
  switch (field) {
  case WorkspaceColorField::edgeColor: return "Edge";
  case WorkspaceColorField::nodeColor: return "Node";
  case WorkspaceColorField::nodeFillColor: return "Fill";
  case WorkspaceColorField::textColor: return "Text";
  }
  return "";
}

// The field of an exact raw value; nothing for any other text.
constexpr std::optional<WorkspaceColorField> workspaceColorField(std::string_view raw) {
  for (const WorkspaceColorField field : allWorkspaceColorFields)
    if (rawValue(field) == raw) return field;
  return std::nullopt;
}

} // namespace zelvora
