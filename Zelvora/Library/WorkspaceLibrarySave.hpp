#pragma once
// The application's the library's save form, dressed in the workspace library presentation.

#include "Library/ZelvoraLibrarySave.hpp"

class WorkspaceLibrarySave : public ZelvoraLibrarySave {
 public:
  explicit WorkspaceLibrarySave(Fields fields, QWidget* parent = nullptr);
};
