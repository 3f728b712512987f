/*
 * Builds a row by putting a face made from the caller's content into a primitive button, then
 * attaching a hover observer and a cursor rule to that button. The button receives the pointer and
 * passes its hover state on to the face, which can later be found again from the button alone.
 */
#include "Controls/WorkspaceBuilderCatalogRowStyle.hpp"

#include "ChainPanels/ZelvoraBuilderCatalogRowFace.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceHoverObserver.hpp"

WorkspacePrimitiveButton* WorkspaceBuilderCatalogRowStyle::makeBody(const std::function<QWidget*()>& content,
                                                                     std::function<void()> action,
                                                                     std::optional<WorkspaceButtonRole> role,
                                                                     QWidget* parent) const {
  auto* row = new WorkspacePrimitiveButton(role, std::move(action), QBoxLayout::LeftToRight, parent);
  auto* face = new ZelvoraBuilderCatalogRowFace(false, content);
  row->addLabel(face);
  WorkspaceHoverObserver::observe(*row, [face](bool hovered) { face->setHovered(hovered); });
  WorkspaceButtonCursorModifier::apply(*row, WorkspaceDisabledButtonCursor::pointer);
  return row;
}

ZelvoraBuilderCatalogRowFace* WorkspaceBuilderCatalogRowStyle::face(const WorkspacePrimitiveButton& row) {
  // Looks only at the row's own children, so a face nested deeper in the content is not picked up;
  // null when there is none.
  return row.findChild<ZelvoraBuilderCatalogRowFace*>(QString(), Qt::FindDirectChildrenOnly);
}
