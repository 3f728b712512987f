/*
 * Hands the confirmation's fields and the shared workspace presentation to the base class.
 */
#include "Library/WorkspaceLibraryDelete.hpp"

#include "Library/WorkspaceLibraryPresentation.hpp"

WorkspaceLibraryDelete::WorkspaceLibraryDelete(Fields fields, QWidget* parent)
    : ZelvoraLibraryDelete(std::move(fields), workspaceLibraryPresentation(), parent) {}
