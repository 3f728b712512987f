#pragma once
// The application's the library's delete confirmation, dressed in the workspace library presentation.

#include "Library/ZelvoraLibraryDelete.hpp"

class WorkspaceLibraryDelete : public ZelvoraLibraryDelete {
 public:
  explicit WorkspaceLibraryDelete(Fields fields, QWidget* parent = nullptr);
};
