/*
 * Fixes the grid columns and presentation of the base browser.
 */
#include "Library/WorkspaceLibraryBrowser.hpp"

#include "Library/WorkspaceLibraryPresentation.hpp"

namespace {

ZelvoraLibraryBrowser::Fields withWorkspaceColumns(ZelvoraLibraryBrowser::Fields fields) {
  // Replaces the columns the caller set; the other fields pass through as given.
  fields.columns = {210, 14};
  return fields;
}

}  // namespace

WorkspaceLibraryBrowser::WorkspaceLibraryBrowser(Fields fields, QWidget* parent)
    : ZelvoraLibraryBrowser(withWorkspaceColumns(std::move(fields)), workspaceLibraryPresentation(), parent) {}
