#pragma once
// The look of every library sheet of the application: the tool panel's chrome, the workspace
// buttons (plain where a button has no face), the modal close button and tool header, the tool
// choice row, the scroll area that keeps its buttons' pixel phase, and the window shell's modal
// machinery: a sheet's Escape action answers Escape and registers with the enclosing modal's
// Escape registry (so it runs before the modal's own), the continuation panel's answers Escape
// only, and launchers register with the screen's modal focus registry.

#include "Library/ZelvoraLibraryPresentation.hpp"

ZelvoraLibraryPresentation workspaceLibraryPresentation();
