#pragma once
// The default library header: the tool panel's header line, its close control labelled "Close "
// and the title in lower case.

#include <QString>

#include <functional>

#include "Kit/ZelvoraWorkspaceToolHeader.hpp"

class ZelvoraLibraryClose;

class ZelvoraLibraryHeader : public ZelvoraWorkspaceToolHeader {
 public:
  ZelvoraLibraryHeader(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

  ZelvoraLibraryClose* close() const { return close_; }

  // The library's title line: Helvetica 20.8 bold on a 22.464-point line, tracked −0.52.
  static ZelvoraWorkspaceTextLine* makeTitle(const QString& title);

 private:
  ZelvoraLibraryHeader(const QString& title, ZelvoraLibraryClose* close, QWidget* parent);
  ZelvoraLibraryClose* close_;
};
