#pragma once
// The head of the preview sidebar: the return link over the workspace heading, and a "Controls"
// button pushed to the trailing edge with its bottom on the heading's bottom.

#include <QWidget>

#include <functional>

class QAbstractButton;
class ZelvoraWorkspaceHeading;
class ZelvoraWorkspaceReturnLink;

class ZelvoraWorkspacePreviewHeader : public QWidget {
 public:
  ZelvoraWorkspacePreviewHeader(const QString& word, const QString& suffix, std::function<void()> onReturn,
                                std::function<void()> onControls, QWidget* parent = nullptr);

  ZelvoraWorkspaceReturnLink* returnLink() const { return returnLink_; }
  ZelvoraWorkspaceHeading* heading() const { return heading_; }
  QAbstractButton* controls() const { return controls_; }

 private:
  ZelvoraWorkspaceReturnLink* returnLink_;
  ZelvoraWorkspaceHeading* heading_;
  QAbstractButton* controls_;
};
