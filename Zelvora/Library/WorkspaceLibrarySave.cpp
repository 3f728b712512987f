/*
 * Hands the save form's fields and the shared workspace presentation to the base class.
 */
#include "Library/WorkspaceLibrarySave.hpp"

#include "Library/WorkspaceLibraryPresentation.hpp"

WorkspaceLibrarySave::WorkspaceLibrarySave(Fields fields, QWidget* parent)
    : ZelvoraLibrarySave(std::move(fields), workspaceLibraryPresentation(), parent) {}
