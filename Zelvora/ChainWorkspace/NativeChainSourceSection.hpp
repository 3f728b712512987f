#pragma once
// The source section of the chain sidebar: the "Text Input" caption with the language
// documentation button, the chain text editor (outlined in the accent colour while it has the
// keyboard focus), Copy, which reloads the applied chain text into the editor and puts it on the
// clipboard, Apply, whose label slides aside for an arrow while there is unapplied text, and a
// status line with the document's message or Copy's. Edits go straight to the document; applying
// is the owner's when it gives an apply action, else the document's own. The graphs sidebar shows
// the same section over the graphs document, through its `Source`. Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class QLabel;
class WorkspaceSourceTextView;
class ZelvoraWorkspaceButton;

namespace zelvora {
class ChainWorkspaceDocument;
}

class NativeChainSourceSection : public QWidget {
 public:
  struct Callbacks {
    std::function<void()> onOpenDSLDocumentation;
    std::function<void()> onApply;
    // The status line came up or took another text: the answer to the section's own Copy or Apply
    // (true), or a message of the document's from elsewhere, a builder's or a canvas edit's (false).
    std::function<void(bool answersSection)> onStatusShown;
  };

  // The document the section edits; every function answers as for an empty document once the
  // document is gone.
  struct Source {
    std::function<std::string()> editorText;
    std::function<void(const std::string&)> setEditorText;
    // Copy: puts the applied text into the editor, dropping unapplied edits, and returns it.
    std::function<std::string()> refreshEditorText;
    std::function<void()> applyEditorText;
    std::function<bool()> hasUnappliedText;
    std::function<std::string()> message;
    std::function<bool()> hasError;
    // Whether the document is still there.
    std::function<bool()> isAlive;
    QString documentationAccessibility;
  };
  static Source chainSource(std::weak_ptr<zelvora::ChainWorkspaceDocument> document);
  // A document with the editor text in its state, the unapplied-text test and the published
  // message and error flag, and its three editor operations.
  template <class Document, class Edit, class Refresh, class Apply>
  static Source sourceOf(std::weak_ptr<Document> document, Edit edit, Refresh refresh, Apply apply, QString documentationAccessibility) {
    Source source;
    source.editorText = [document]() -> std::string {
      const auto owner = document.lock();
      return owner ? owner->state()->editorText : std::string();
    };
    source.setEditorText = [document, edit](const std::string& text) {
      if (const auto owner = document.lock()) std::invoke(edit, *owner, text);
    };
    source.refreshEditorText = [document, refresh]() -> std::string {
      const auto owner = document.lock();
      return owner ? std::string(std::invoke(refresh, *owner)) : std::string();
    };
    source.applyEditorText = [document, apply] {
      if (const auto owner = document.lock()) std::invoke(apply, *owner);
    };
    source.hasUnappliedText = [document] {
      const auto owner = document.lock();
      return owner && owner->hasUnappliedText();
    };
    source.message = [document]() -> std::string {
      const auto owner = document.lock();
      return owner ? std::string(*owner->message()) : std::string();
    };
    source.hasError = [document] {
      const auto owner = document.lock();
      return owner && *owner->hasError();
    };
    source.isAlive = [document] { return !document.expired(); };
    source.documentationAccessibility = std::move(documentationAccessibility);
    return source;
  }

  NativeChainSourceSection(std::weak_ptr<zelvora::ChainWorkspaceDocument> document, Callbacks callbacks, QWidget* parent = nullptr,
                           std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  NativeChainSourceSection(Source source, Callbacks callbacks, QWidget* parent = nullptr,
                           std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  // Follows the document: the editor's text, the Apply button and the status line.
  void refresh();

  // Clears Copy's message and applies the editor text (the owner's action, else the document's).
  void apply();
  // Refreshes the editor from the applied text and copies it.
  void copy();

  const QString& copyMessage() const { return copyMessage_; }
  bool editorFocused() const { return editorFocused_; }
  WorkspaceSourceTextView* editor() const { return editor_; }
  ZelvoraWorkspaceButton* copyButton() const { return copy_; }
  ZelvoraWorkspaceButton* applyButton() const { return apply_; }
  QWidget* helpButton() const { return help_; }
  QLabel* statusLine() const { return status_; }
  // The editor box, outlined around the editor.
  QWidget* editorBox() const;
  // The Apply label's slide now, from 0 (centred, no arrow) to 1 (shifted, arrow shown).
  double applySlide() const;
  // The editor box's outline colour now.
  QColor editorOutline() const;

 private:
  class EditorBox;

  Source source_;
  Callbacks callbacks_;
  // While the section's own Copy or Apply runs: what the status line then shows answers it.
  bool answering_ = false;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  QString copyMessage_;
  // A Copy or an Apply just ran: the status it shows is news even when it reads as before.
  bool statusNews_ = false;
  bool editorFocused_ = false;
  EditorBox* editorBox_;
  WorkspaceSourceTextView* editor_;
  ZelvoraWorkspaceButton* copy_;
  ZelvoraWorkspaceButton* apply_;
  QPointer<QWidget> help_;
  QLabel* status_;
  ZelvoraAnimatedValue slide_;
  ZelvoraAnimationTicker ticker_;
  bool slideKnown_ = false;
};
