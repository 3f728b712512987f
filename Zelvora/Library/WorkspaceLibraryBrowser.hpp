#pragma once
// The application's library browser, its grid in adaptive columns at least 210 points wide and 14 apart, dressed in the workspace library presentation.

#include "Library/ZelvoraLibraryBrowser.hpp"

class WorkspaceLibraryBrowser : public ZelvoraLibraryBrowser {
 public:
  explicit WorkspaceLibraryBrowser(Fields fields, QWidget* parent = nullptr);
};
