/*
 * Passes the caller's fields unchanged to the base card, adding the shared presentation.
 */
#include "Library/WorkspaceLibraryCard.hpp"

#include "Library/WorkspaceLibraryPresentation.hpp"

WorkspaceLibraryCard::WorkspaceLibraryCard(Fields fields, QWidget* parent)
    : ZelvoraLibraryCard(std::move(fields), workspaceLibraryPresentation(), parent) {}
