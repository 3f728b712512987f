#pragma once
// The application's a library card, dressed in the workspace library presentation.

#include "Library/ZelvoraLibraryCard.hpp"

class WorkspaceLibraryCard : public ZelvoraLibraryCard {
 public:
  explicit WorkspaceLibraryCard(Fields fields, QWidget* parent = nullptr);
};
