/*
 * The public constructor creates the close button and delegates to the private one, so that the
 * same pointer can reach both the base class and close_, which closeButton() dereferences.
 */
#include "Controls/WorkspaceToolHeader.hpp"

#include "Controls/WorkspaceModalCloseButton.hpp"

WorkspaceToolHeader::WorkspaceToolHeader(const QString& title, std::function<void()> onClose, QWidget* parent)
    : WorkspaceToolHeader(title, new WorkspaceModalCloseButton(QStringLiteral("Close ") + title.toLower(), std::nullopt,
                                                               std::move(onClose)),
                          parent) {}

WorkspaceToolHeader::WorkspaceToolHeader(const QString& title, WorkspaceModalCloseButton* close, QWidget* parent)
    : ZelvoraWorkspaceToolHeader(title, close, parent), close_(close) {}
