/*
 * Joins the tool header to a library close control and provides the title line that other library
 * views can use alone.
 */
#include "Library/ZelvoraLibraryHeader.hpp"

#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Library/ZelvoraLibraryClose.hpp"

ZelvoraWorkspaceTextLine* ZelvoraLibraryHeader::makeTitle(const QString& title) {
  auto* line = new ZelvoraWorkspaceTextLine(title, {20.8, QFont::Bold, 22.464, 22.464, "Helvetica"});
  line->setTracking(-0.52);
  // Keeps the descenders, which reach below the line box, on screen.
  line->setWordWrap(true);
  return line;
}

ZelvoraLibraryHeader::ZelvoraLibraryHeader(const QString& title, std::function<void()> action, QWidget* parent)
    : ZelvoraLibraryHeader(title, new ZelvoraLibraryClose("Close " + title.toLower(), std::move(action)), parent) {}

// The public constructor delegates here so that the one new close control can be both passed to
// the base class and kept in close_.
ZelvoraLibraryHeader::ZelvoraLibraryHeader(const QString& title, ZelvoraLibraryClose* close, QWidget* parent)
    : ZelvoraWorkspaceToolHeader(title, close, parent), close_(close) {}
