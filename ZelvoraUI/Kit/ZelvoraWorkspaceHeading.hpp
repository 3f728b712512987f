#pragma once
// The workspace heading: a word (a plain button when it switches workspaces) and an optional
// suffix, Helvetica 28 bold on a 29.4-point line.

#include <QWidget>

#include <functional>

class ZelvoraWorkspaceHeading : public QWidget {
 public:
  ZelvoraWorkspaceHeading(const QString& word, const QString& suffix, std::function<void()> onSwitch = {},
                          QWidget* parent = nullptr);
  // The word's widget: a button when the heading switches, a label otherwise.
  QWidget* word() const { return word_; }
  QWidget* suffix() const { return suffix_; }

 private:
  QWidget* word_;
  QWidget* suffix_ = nullptr;
};

// The record a math input field hands to its owner's number pad.
struct ZelvoraWorkspaceNumberPadSession {
  QString accessibilityLabel;
  std::function<void(const QString&)> append;
  std::function<void()> backspace;
  std::function<void()> onDismiss;
};

// Draws a control as one group at `disabledOpacity` while it is disabled, `enabledOpacity` otherwise;
// at an opacity of 1 it has no effect.
void workspaceDisabledAppearance(QWidget& view, bool enabled, double disabledOpacity, double enabledOpacity);
