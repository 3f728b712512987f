#pragma once
// The button style of the builder catalogue's rows: a primitive button whose label is the view
// library's row face, showing its hover look while the pointer rests on the row, with the
// pointing hand whether the row is enabled or not.

#include "Controls/WorkspacePrimitiveButton.hpp"

#include <functional>

class ZelvoraBuilderCatalogRowFace;

struct WorkspaceBuilderCatalogRowStyle {
  WorkspacePrimitiveButton* makeBody(const std::function<QWidget*()>& content, std::function<void()> action,
                                     std::optional<WorkspaceButtonRole> role = std::nullopt, QWidget* parent = nullptr) const;
  // The face of a row made here.
  static ZelvoraBuilderCatalogRowFace* face(const WorkspacePrimitiveButton& row);
};
