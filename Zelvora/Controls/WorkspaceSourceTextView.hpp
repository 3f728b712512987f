#pragma once
// The plain-text editor of a workspace's chain or graph text: Menlo 13.76 in ink on the surface
// colour, every line 21.328 points high with its baseline where the shared text line box puts it
// at the display's scale, 12 points of inset, no substitutions of any kind. Ctrl+Return applies
// the text (no newline), Tab and Shift+Tab move the keyboard focus on, Escape gives it up, and focus
// changes are reported. The
// text follows the binding both ways; an outside change keeps the caret where it was, or at the
// end of a shorter text. A rich text editor holding plain text only: its layout keeps the fixed
// line height, which the plain text layout does not.

#include "Controls/WorkspaceSourceEditor.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"

#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <optional>

class WorkspaceSourceTextView : public QTextEdit {
 public:
  static constexpr double fontSize = 13.76;
  static constexpr double lineHeight = 21.328;
  static constexpr double inset = 12;

  explicit WorkspaceSourceTextView(QWidget* parent = nullptr);

  // The update pass.
  void apply(const WorkspaceSourceEditor& description);
  double typographyDisplayScale() const { return typographyDisplayScale_; }
  // The text as the binding receives it: every character kept, blocks joined by line feeds.
  QString sourceText() const;
  // How far below a line's top its baseline lies.
  double baselineOffset() const;
  // Whether the character draws the same in the editor's font with and without shaping (see
  // runsOf).
  static bool drawsAlikeUnshaped(QChar c);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  bool viewportEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();
  // The top margin that puts the first line's baseline where the line box does, once the text is
  // laid out.
  void placeFirstLine();
  // Editable and selectable exactly while the editor is enabled, itself and its ancestors.
  void followEnabled();
  // Scrolls the caret's line, box and all, into view when it runs past the view's end.
  void revealCaretLine();
  // Lines wrap at word boundaries, a word wider than the editor anywhere. Qt lays such a word out
  // in time that grows with the square of its length (a 100,000-letter name took seconds on every
  // change), so a text holding a run of more than `longestWrappedRun` characters without a space
  // wraps anywhere, which takes time in proportion to its length.
  static constexpr qsizetype longestWrappedRun = 4096;
  // Qt shapes a line through HarfBuzz whenever it lays the line out, a third or more of the time
  // it takes to lay out a line holding a 100,000-letter name. The letters, digits and signs of
  // Latin-1 and Latin Extended-A draw exactly the same in the editor's font shaped or not (it has
  // no ligature or kerning among them), so a text holding such a long run and no other character
  // is laid out without shaping. Any other character (a combining mark, a script that needs
  // shaping) brings shaping back for the whole text.
  // A character no installed font can draw (ZelvoraUndrawableScripts) has the whole text shown
  // without fallback fonts, each such character a box as it would be anyway, rather than Qt looking
  // through every font of the system for it at each layout.
  struct Runs {
    bool longUnbroken = false;
    bool drawnAlikeUnshaped = true;
    bool undrawable = false;
  };
  static Runs runsOf(const QString& text);
  void wrapFor(const QString& text);
  // The one change of the document since the text last went to the owner: where it is and how many
  // characters it put in. A key changes a character or two of a text of 20,000 or more, and
  // scanning the whole text for long runs took a tenth of its turn.
  struct Edited {
    int position = 0;
    int added = 0;
  };
  // Whether the wrapping stays as it is after `edited`: it wraps at words, and no run through the
  // lines the change touched is too long to wrap there. A run ends at each line's break, so those
  // lines hold every run the change can have made longer.
  bool keepsWrapping(Edited edited) const;
  void setWrapping(bool anywhere, bool unshaped, bool unmerged);
  // Shows the bound text; a change too large for one turn starts on the next turn, after what the
  // update pass does besides, and goes on over the turns after it (see replaceChangedRange).
  enum class Pace { thisTurn, overTurns, atOnce };
  void showBoundText(Pace pace);
  // Makes the document, which holds `shown` (its sourceText()), hold `bound`, as a new plain text
  // would, editing only the range that differs.
  // A range whose lines hold more than about `linesLaidOutPerTurn` characters is replaced up to the
  // end of a line past that many (`part`), or not at all in the update pass's turn: Qt lays a
  // 100,000-letter line out in about 25 ms, and an Apply that quotes the probabilities on four of
  // them held the window for 0.1 s after the canvas had drawn the new chain. The rest follows on
  // later turns, each replacing what then differs; a text typed meanwhile is the bound text by
  // then, and nothing is left to replace. `atOnce` replaces the whole range.
  static constexpr qsizetype linesLaidOutPerTurn = 32768;
  enum class Replaced { nothing, part, whole };
  Replaced replaceChangedRange(const QString& shown, const QString& bound, Pace pace);
  // A paste whose lines hold more than about `linesLaidOutPerTurn` characters goes in a piece a
  // turn, each ending at the end of a pasted line (its break starts the next), all of them one
  // step of the undo history: Qt laid 700,000 pasted characters out in one turn of 0.2-0.45 s.
  // Meanwhile the owner holds the text the whole paste gives, so an Apply takes all of it. A key, a
  // click or a drop before the last piece first puts the rest in; an edit from code meets the
  // paste as it lands (see meetEditDuringPaste).
  struct PendingPaste {
    // Where the paste began and where the next piece goes, what is left of the paste, and what the
    // editor holds after it.
    QTextCursor start;
    QTextCursor at;
    QString rest;
    QString result;
    // The document's revision after the last piece: another edit since then makes the next piece a
    // step of its own.
    int revision = -1;
  };
  // How much of `text` goes in in one turn.
  static qsizetype pastePiece(const QString& text);
  void insertPastePiece(qsizetype length);
  void finishPaste();
  // A key, a click or a drop first puts in what is still to go in, as if it had gone in at once:
  // a change from outside that has not started (the rewrite of an Apply's text, with keys typed
  // straight after Ctrl+Return), then a paste.
  void finishPendingEdits();
  // An edit that came from code, not through a key, click or drop, has just landed while a paste
  // goes in: the editor is made what the edit leaves of the whole paste, before the call returns.
  void meetEditDuringPaste();
  // Whether an Undo or Redo key goes on to the window, the editor having no step of its own to
  // take: an Apply's rewrite of the text, or any change from outside, leaves it none, and the
  // window's Undo and Redo then take the workspace's steps, as from anywhere else in it.
  bool handsOnHistoryKey(const QKeyEvent& key);
  // Tells the owner of a change of focus once: true when the editor took it, false when the user
  // left it.
  void reportFocus(bool focused);

  // The top margin placeFirstLine gave, for which baseline offset, and the first baseline then.
  struct PlacedFirstLine {
    double top = 0;
    double offset = 0;
    double baseline = 0;
  };

  WorkspaceSourceEditor owner_;
  std::optional<Edited> edited_;
  bool editedMore_ = false;
  // Changes of the document, from code as well as typed, and the text last given to the owner at a
  // count of them: while none comes after it, a bound text equal to it is the one shown, and the
  // update pass that follows each key need not read the document's text again to tell.
  quint64 contentChanges_ = 0;
  struct Handed {
    quint64 changes = 0;
    QString text;
  };
  std::optional<Handed> handed_;
  ZelvoraCoalescedTurn nextLines_{this, [this] { showBoundText(Pace::overTurns); }};
  // The first piece of a change too large for the update pass's turn waits for the events already
  // waiting, the window's paint of that pass among them: laid out before it, a line holding a
  // 100,000-letter name held that paint back by 40 ms. Its timeout then queues the piece behind
  // what was posted while those events ran (input, a drawing landing from a worker): run straight
  // from the timer, the piece came between them and the pass, and they waited for both.
  QTimer firstLines_;
  std::optional<PendingPaste> paste_;
  bool insertingPastePiece_ = false;
  ZelvoraCoalescedTurn nextPastePiece_{this, [this] {
    if (paste_) insertPastePiece(pastePiece(paste_->rest));
  }};
  std::optional<PlacedFirstLine> placedFirstLine_;
  double typographyDisplayScale_ = 1;
  bool reportedFocus_ = false;
};
