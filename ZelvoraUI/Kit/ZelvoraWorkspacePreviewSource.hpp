#pragma once
// The sidebar's source box: a rule, the "Text Input" caption with its information icon, the
// source text (an editor, or read-only scrolling text) in a fixed-height rounded area, and the
// "Copy" and "Apply" buttons. Apply's arrow slides in and its title makes room when the source can
// be applied; the move is immediate under reduced motion.

#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraTextBinding.hpp"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QTextEdit;
class ZelvoraWorkspaceAssetIcon;
class ZelvoraWorkspaceButton;

class ZelvoraWorkspacePreviewSource : public QWidget {
 public:
  // Editable: the editor writes every edit through `text`.
  ZelvoraWorkspacePreviewSource(ZelvoraTextBinding text, std::function<void()> onCopy, std::function<void()> onApply,
                                bool canApply, std::function<void()> onHelp, QWidget* parent = nullptr,
                                std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  // Read-only: the text is shown, not edited, and there is no help action.
  ZelvoraWorkspacePreviewSource(const QString& text, std::function<void()> onCopy, std::function<void()> onApply,
                                bool canApply, QWidget* parent = nullptr,
                                std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  bool editable() const { return editable_; }
  bool canApply() const { return canApply_; }
  void setCanApply(bool canApply);
  // Shows the binding's current value (the owner changed it).
  void refresh();

  QTextEdit* textArea() const { return textArea_; }
  ZelvoraWorkspaceButton* copyButton() const { return copyButton_; }
  ZelvoraWorkspaceButton* applyButton() const;
  // The information icon, and the button around it when there is a help action.
  ZelvoraWorkspaceAssetIcon* infoIcon() const { return infoIcon_; }
  QAbstractButton* helpButton() const { return helpButton_; }
  // Where Apply's title and arrow stand now: the title's move to the leading side (0 to 12
  // points) and the arrow's opacity (0 to 1).
  double applyTitleShift() const;
  double applyArrowOpacity() const;

 private:
  class ApplyButton;

  ZelvoraWorkspacePreviewSource(ZelvoraTextBinding text, bool editable, std::function<void()> onCopy,
                                std::function<void()> onApply, bool canApply, std::function<void()> onHelp, QWidget* parent,
                                std::shared_ptr<ZelvoraFrameClock> clock);
  QWidget* buildTitleRow(std::function<void()> onHelp);
  QWidget* buildTextArea();

  ZelvoraTextBinding text_;
  bool editable_;
  bool canApply_;
  QTextEdit* textArea_ = nullptr;
  ZelvoraWorkspaceAssetIcon* infoIcon_ = nullptr;
  QAbstractButton* helpButton_ = nullptr;
  ZelvoraWorkspaceButton* copyButton_;
  ApplyButton* applyButton_;
};
