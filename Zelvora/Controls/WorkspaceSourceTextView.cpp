#include "Controls/WorkspaceSourceTextView.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraUndrawableScripts.hpp"
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"

#include <QFontMetricsF>
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

WorkspaceSourceTextView::WorkspaceSourceTextView(QWidget* parent) : QTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setAcceptRichText(false);
  setAutoFormatting(QTextEdit::AutoNone);
  setUndoRedoEnabled(true);
  // A chain or graph text has no use for a tab character: Tab moves on, as in a form.
  setTabChangesFocus(true);
  setFont(ZelvoraPalette::monoFont(fontSize));
  setAccessibleName(QStringLiteral("Text Input"));
  // Plain text: pasted rich text arrives as its characters only.
  document()->setDefaultFont(font());
  connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
    ++contentChanges_;
    editedMore_ = editedMore_ || edited_.has_value();
    edited_ = editedMore_ ? std::nullopt : std::optional(Edited{position, added});
  });
  connect(this, &QTextEdit::textChanged, this, [this] {
    const std::optional<Edited> edited = std::exchange(edited_, std::nullopt);
    const bool several = std::exchange(editedMore_, false);
    // A paste on its way is wrapped for all it gives, and meeting it may put in more than the change.
    const bool pasting = paste_.has_value();
    if (paste_ && !insertingPastePiece_) meetEditDuringPaste();
    const QString text = paste_ ? paste_->result : sourceText();
    if (pasting || several || !edited || !keepsWrapping(*edited)) wrapFor(text);
    if (paste_) {
      handed_.reset();
    } else {
      handed_ = Handed{contentChanges_, text};
    }
    if (owner_.text.set) owner_.text.set(text);
  });
  connect(this, &QTextEdit::cursorPositionChanged, this, &WorkspaceSourceTextView::revealCaretLine);
  firstLines_.setSingleShot(true);
  firstLines_.setInterval(0);
  connect(&firstLines_, &QTimer::timeout, this, [this] { nextLines_.schedule(); });
  typographyDisplayScale_ = devicePixelRatioF();
  layOut();
  apply({});
}

QString WorkspaceSourceTextView::sourceText() const {
  // The characters as typed: toPlainText() would turn no-break spaces into spaces and line
  // separators into line feeds, rewriting the source behind the user's back. Only the breaks
  // between blocks become line feeds.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

double WorkspaceSourceTextView::baselineOffset() const {
  return ZelvoraWorkspaceTextLineBox::measure(QStringLiteral("Menlo"), lineHeight, fontSize, QFont::Normal,
                                              typographyDisplayScale_)
      .baseline;
}

void WorkspaceSourceTextView::layOut() {
  ZelvoraAppearanceRoles::set(*this, QPalette::Text, ZelvoraPalette::nsInk());
  ZelvoraAppearanceRoles::set(*this, QPalette::Base, ZelvoraPalette::nsSurface());
  // Every line is 21.328 points high.
  QTextBlockFormat format;
  format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
  format.setTopMargin(0);
  // Switching undo off empties its history, so that happens only when some block still lacks the
  // pitch (new text); blocks made by typing or pasting take the format of the block they split.
  bool pitched = true;
  for (QTextBlock block = document()->begin(); block.isValid() && pitched; block = block.next()) {
    const QTextBlockFormat has = block.blockFormat();
    pitched = has.lineHeightType() == QTextBlockFormat::FixedHeight && has.lineHeight() == lineHeight;
  }
  if (!pitched) {
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    const bool modified = document()->isModified();
    const bool undo = isUndoRedoEnabled();
    setUndoRedoEnabled(false);
    all.mergeBlockFormat(format);
    setUndoRedoEnabled(undo);
    document()->setModified(modified);
  }
  placeFirstLine();
  viewport()->update();
}

void WorkspaceSourceTextView::placeFirstLine() {
  // The space above the first line puts its baseline, and with the fixed pitch every line's, where
  // the line box does: measured on the laid out first line with the top margin at the inset,
  // wherever the layout puts text within its line, then moved by the difference (the layout
  // places the margin on whole pixels, so the baseline lands within half a pixel of the box's).
  document()->setDocumentMargin(0);
  // A change of the frame is a step of the document's history: one made over an empty history is
  // taken out of it again, so that undoing never moves the lines, and it leaves the modified state.
  const bool history = document()->isUndoAvailable() || document()->isRedoAvailable();
  const bool modified = document()->isModified();
  const auto setTopMargin = [this, history, modified](double top) {
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    frame.setTopMargin(top);
    frame.setBottomMargin(inset);
    frame.setLeftMargin(inset);
    frame.setRightMargin(inset);
    document()->rootFrame()->setFrameFormat(frame);
    if (!history) document()->clearUndoRedoStacks();
    document()->setModified(modified);
  };
  const auto firstBaseline = [this]() -> std::optional<double> {
    const QTextBlock first = document()->firstBlock();
    const QRectF block = document()->documentLayout()->blockBoundingRect(first);
    const QTextLayout* lines = first.layout();
    if (lines == nullptr || lines->lineCount() == 0) return std::nullopt;
    const QTextLine line = lines->lineAt(0);
    return block.top() + line.y() + line.ascent();
  };
  // Each change of the frame lays the whole text out again, so it is left alone while it holds the
  // margin last given and the first line's baseline still lies where it did then.
  const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
  const bool framed = frame.bottomMargin() == inset && frame.leftMargin() == inset && frame.rightMargin() == inset;
  const double offset = baselineOffset();
  if (framed && placedFirstLine_ && placedFirstLine_->top == frame.topMargin() && placedFirstLine_->offset == offset) {
    const std::optional<double> baseline = firstBaseline();
    if (baseline && std::fabs(*baseline - placedFirstLine_->baseline) <= 1.0 / 64) return;
  }
  placedFirstLine_.reset();
  setTopMargin(inset);
  // Before the editor has a size the text is not laid out: the margin is given when it is.
  const std::optional<double> atInset = firstBaseline();
  if (!atInset) return;
  const double top = inset + (inset + offset - *atInset);
  setTopMargin(top);
  if (const std::optional<double> baseline = firstBaseline()) placedFirstLine_ = PlacedFirstLine{top, offset, *baseline};
}

void WorkspaceSourceTextView::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // The first size lays the text out, which places its first line.
  placeFirstLine();
}

void WorkspaceSourceTextView::revealCaretLine() {
  const QTextCursor caret = textCursor();
  const QTextLayout* lines = caret.block().layout();
  if (lines == nullptr) return;
  const QTextLine line = lines->lineForTextPosition(caret.positionInBlock());
  if (!line.isValid()) return;
  // The caret is as high as the font, shorter than the pitch: the text edit, which scrolls only
  // as far as the caret, leaves the bottom of the line's box below the view, and with it the
  // descenders and underscores of a last line.
  const double baseline = cursorRect(caret).top() + line.ascent();
  const int overrun = int(std::ceil(baseline - baselineOffset() + lineHeight)) - viewport()->height();
  if (overrun > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + overrun);
}

void WorkspaceSourceTextView::followEnabled() {
  const bool enabled = isEnabled();
  verticalScrollBar()->setEnabled(enabled);
  setReadOnly(!enabled);
  setTextInteractionFlags(enabled ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

void WorkspaceSourceTextView::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  // An ancestor enabled or disabled after the last update pass (a modal closing, the workspace
  // coming to the front) changes what the editor allows at once.
  if (event->type() == QEvent::EnabledChange) followEnabled();
}

void WorkspaceSourceTextView::apply(const WorkspaceSourceEditor& description) {
  owner_ = description;
  followEnabled();
  const double scale = devicePixelRatioF();
  if (scale != typographyDisplayScale_) {
    typographyDisplayScale_ = scale;
    layOut();
  }
  if (!owner_.text.get) return;
  showBoundText(Pace::thisTurn);
}

void WorkspaceSourceTextView::showBoundText(Pace pace) {
  if (!owner_.text.get) return;
  const QString bound = owner_.text.get();
  // The owner holds what a paste on its way gives; any other text replaces it, the paste's rest
  // with it.
  if (paste_ && paste_->result == bound) return;
  if (!paste_ && handed_ && handed_->changes == contentChanges_ && handed_->text == bound) return;
  paste_.reset();
  const QString shown = sourceText();
  if (shown == bound) return;
  const int at = textCursor().position();
  Replaced replaced = Replaced::whole;
  {
    const QSignalBlocker quiet(this);
    replaced = replaceChangedRange(shown, bound, pace);
    if (replaced == Replaced::nothing) return firstLines_.start();
    // Part of the way there, the text shown is not the owner's: laying it out tells nobody.
    if (replaced == Replaced::part) layOut();
  }
  if (replaced == Replaced::whole) layOut();
  QTextCursor caret(document());
  caret.setPosition(std::min(at, int(document()->characterCount() - 1)));
  setTextCursor(caret);
  if (replaced == Replaced::part) nextLines_.schedule();
}

WorkspaceSourceTextView::Replaced WorkspaceSourceTextView::replaceChangedRange(const QString& shown, const QString& bound, Pace pace) {
  // Only the characters between the longest common start and end are replaced: Qt lays out again
  // every block an edit touches, and the whole document after a new plain text (several times over
  // with the pitch and the frame given again), which costs a third of a second on a line holding a
  // 100,000-letter name. The result is what a new plain text gives: the bound characters, the
  // blocks' pitch, no undo history, the document unmodified and the view scrolled as from its start.
  const qsizetype shortest = std::min(shown.size(), bound.size());
  qsizetype head = 0;
  while (head < shortest && shown[head] == bound[head]) ++head;
  // A surrogate pair is kept whole on either side of the range.
  if (head > 0 && bound[head - 1].isHighSurrogate()) --head;
  qsizetype tail = 0;
  while (tail < shortest - head && shown[shown.size() - 1 - tail] == bound[bound.size() - 1 - tail]) ++tail;
  if (tail > 0 && bound[bound.size() - tail].isLowSurrogate()) --tail;

  // The lines of the bound text the range touches are laid out again, in pieces of about
  // `linesLaidOutPerTurn` characters. A piece ends at the end of a bound line, and takes the shown
  // lines line for line as far as the shown range has them, so that what is shown then is the bound
  // text up to there followed by the rest of the shown text; the next piece starts after it.
  qsizetype shownEnd = shown.size() - tail;
  qsizetype boundEnd = bound.size() - tail;
  const qsizetype lineStart = head == 0 ? 0 : bound.lastIndexOf(QLatin1Char('\n'), head - 1) + 1;
  bool whole = true;
  for (qsizetype s = head, b = head; pace != Pace::atOnce;) {
    const qsizetype bLine = bound.indexOf(QLatin1Char('\n'), b);
    if (bLine < 0 || bLine >= boundEnd) break;
    const qsizetype sLine = shown.indexOf(QLatin1Char('\n'), s);
    const bool shownLine = sLine >= 0 && sLine < shownEnd;
    if (bLine > head && bLine - lineStart >= linesLaidOutPerTurn) {
      if (pace == Pace::thisTurn) return Replaced::nothing;
      shownEnd = shownLine ? sLine : s;
      boundEnd = bLine;
      whole = false;
      break;
    }
    b = bLine + 1;
    if (shownLine) s = sLine + 1;
  }

  wrapFor(bound);
  const bool undo = isUndoRedoEnabled();
  setUndoRedoEnabled(false);
  // In one edit block: a cursor placed or typed into outside one measures where its caret would
  // stand across the line, and Qt measures a line by shaping it again, which on a line holding a
  // 100,000-letter name took 10-30 ms each time.
  QTextCursor range(document());
  range.beginEditBlock();
  range.setPosition(int(head));
  range.setPosition(int(shownEnd), QTextCursor::KeepAnchor);
  range.insertText(bound.mid(head, boundEnd - head), QTextCharFormat());
  range.endEditBlock();
  document()->clearUndoRedoStacks();
  setUndoRedoEnabled(undo);
  document()->setModified(false);
  setTextCursor(QTextCursor(document()));
  return whole ? Replaced::whole : Replaced::part;
}

WorkspaceSourceTextView::Runs WorkspaceSourceTextView::runsOf(const QString& text) {
  Runs runs;
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > longestWrappedRun) runs.longUnbroken = true;
    if (!drawsAlikeUnshaped(c)) runs.drawnAlikeUnshaped = false;
    if (runs.longUnbroken && !runs.drawnAlikeUnshaped) break;
  }
  // Only a text that is not all Latin can hold one.
  runs.undrawable = !runs.drawnAlikeUnshaped && ZelvoraUndrawableScripts::holdsUndrawable(text);
  return runs;
}

bool WorkspaceSourceTextView::drawsAlikeUnshaped(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\t' || u == u'\n' || (u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0x17f);
}

void WorkspaceSourceTextView::wrapFor(const QString& text) {
  const Runs runs = runsOf(text);
  setWrapping(runs.longUnbroken, runs.longUnbroken && runs.drawnAlikeUnshaped, runs.undrawable);
}

bool WorkspaceSourceTextView::keepsWrapping(Edited edited) const {
  if (wordWrapMode() == QTextOption::WrapAnywhere) return false;
  // An undrawable character taken out may have been the text's last.
  if (font().styleStrategy() & QFont::NoFontMerging) return false;
  const QTextBlock last = document()->findBlock(edited.position + edited.added);
  for (QTextBlock block = document()->findBlock(edited.position); block.isValid(); block = block.next()) {
    const Runs runs = runsOf(block.text());
    if (runs.longUnbroken || runs.undrawable) return false;
    if (block == last) break;
  }
  return true;
}

void WorkspaceSourceTextView::setWrapping(bool anywhere, bool unshaped, bool unmerged) {
  const QTextOption::WrapMode wanted = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() != wanted) setWordWrapMode(wanted);
  // The text edit gives the document its font; either change lays the whole text out again, so
  // each is made only when the text calls for another.
  const QFont::StyleStrategy strategy =
      QFont::StyleStrategy((unshaped ? QFont::PreferNoShaping : QFont::PreferDefault) | (unmerged ? QFont::NoFontMerging : 0));
  if (font().styleStrategy() == strategy) return;
  QFont styled = font();
  styled.setStyleStrategy(strategy);
  setFont(styled);
}

void WorkspaceSourceTextView::insertFromMimeData(const QMimeData* source) {
  // Only characters are pasted: a clipboard without text (empty, or holding only another kind of
  // data) pastes nothing. Handing an empty one on to Qt's paste crashed the program.
  if (source == nullptr || !source->hasText()) return;
  // The pasted text is laid out as it goes in: the wrapping it needs is chosen before, and its
  // lines take the pitch of the line they go into, as typed lines do. Qt's own paste inserts a
  // plain-text fragment whose lines carry no pitch, so the next update gave every line the pitch
  // and laid the whole text out again.
  finishPaste();
  const QString text = source->text();
  if (const Runs pasted = runsOf(text); pasted.longUnbroken || pasted.undrawable) {
    const Runs held = runsOf(sourceText());
    setWrapping(pasted.longUnbroken || held.longUnbroken, pasted.drawnAlikeUnshaped && held.drawnAlikeUnshaped && pasted.longUnbroken,
                pasted.undrawable || held.undrawable);
  }
  QTextCursor cursor = textCursor();
  const qsizetype first = pastePiece(text);
  if (first == text.size()) {
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
    return;
  }
  // The text the whole paste gives: the pasted characters as the document takes them (a carriage
  // return, alone or before a line feed, breaks a line as a line feed does).
  QTextDocument alone;
  QTextCursor(&alone).insertText(text);
  QString result = sourceText();
  result.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                 alone.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
  const int start = cursor.selectionStart();
  paste_ = PendingPaste{QTextCursor(), cursor, text, std::move(result)};
  insertPastePiece(first);
  paste_->start = QTextCursor(document());
  paste_->start.setPosition(start);
}

qsizetype WorkspaceSourceTextView::pastePiece(const QString& text) {
  // Up to the end of the line past `linesLaidOutPerTurn` characters, or all of it. The line's
  // break (a carriage return and line feed together) starts the next piece, so that the last
  // piece holds one: Qt joins what is typed next into the insertion before it when that holds no
  // break, and one insertion of the whole paste holds one.
  if (text.size() <= linesLaidOutPerTurn) return text.size();
  const qsizetype end = text.indexOf(QLatin1Char('\n'), linesLaidOutPerTurn);
  if (end < 0) return text.size();
  return text[end - 1] == QLatin1Char('\r') ? end - 1 : end;
}

void WorkspaceSourceTextView::insertPastePiece(qsizetype length) {
  const bool joined = paste_->revision == document()->revision();
  QTextCursor at = paste_->at;
  const QString piece = paste_->rest.left(length);
  paste_->rest.remove(0, length);
  const bool last = paste_->rest.isEmpty();
  // The last piece tells the owner what the editor then holds.
  if (last) paste_.reset();
  insertingPastePiece_ = true;
  if (joined) {
    at.joinPreviousEditBlock();
  } else {
    at.beginEditBlock();
  }
  at.insertText(piece);
  at.endEditBlock();
  insertingPastePiece_ = false;
  if (last) {
    setTextCursor(at);
    ensureCursorVisible();
    revealCaretLine();
    return;
  }
  paste_->at = at;
  paste_->revision = document()->revision();
  nextPastePiece_.schedule();
}

void WorkspaceSourceTextView::finishPaste() {
  if (paste_) insertPastePiece(paste_->rest.size());
}

void WorkspaceSourceTextView::finishPendingEdits() {
  // An outside change not yet begun, or part of the way in, goes in whole before the user's edit:
  // an edit of the half-changed text would mix two texts' lines, and the owner would take the mix.
  if (firstLines_.isActive() || nextLines_.isPending()) {
    firstLines_.stop();
    showBoundText(Pace::atOnce);
  }
  finishPaste();
}

void WorkspaceSourceTextView::meetEditDuringPaste() {
  if (document()->isRedoAvailable()) {
    // An undo took the pieces so far back (nothing else leaves a step to redo, since each piece
    // clears them). The paste goes in whole as the one step it is, and that step is undone again:
    // the editor then holds what it held before the paste, and a redo puts all of it back.
    const QSignalBlocker quiet(this);
    insertingPastePiece_ = true;
    document()->redo();
    insertingPastePiece_ = false;
    paste_->revision = document()->revision();
    finishPaste();
    insertingPastePiece_ = true;
    document()->undo();
    insertingPastePiece_ = false;
    return;
  }
  // A new text took the pasted characters out: the rest goes with them.
  if (paste_->start.position() == paste_->at.position()) {
    paste_.reset();
    return;
  }
  // The rest follows any other edit, as a step of its own.
  finishPaste();
}

bool WorkspaceSourceTextView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      finishPendingEdits();
      break;
    default:
      break;
  }
  return QTextEdit::viewportEvent(event);
}

void WorkspaceSourceTextView::keyPressEvent(QKeyEvent* event) {
  const bool command = (event->modifiers() & Qt::ControlModifier) != 0;
  if (event->key() == Qt::Key_Return && command) {
    if (owner_.onApply) owner_.onApply();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    clearFocus();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

bool WorkspaceSourceTextView::handsOnHistoryKey(const QKeyEvent& key) {
  const bool undo = key.matches(QKeySequence::Undo);
  if (!undo && !key.matches(QKeySequence::Redo)) return false;
  // The step is taken on what the editor will hold when the key lands: an Apply's rewrite still
  // waiting goes in first, and it leaves no history.
  finishPendingEdits();
  return undo ? !document()->isUndoAvailable() : !document()->isRedoAvailable();
}

void WorkspaceSourceTextView::focusInEvent(QFocusEvent* event) {
  QTextEdit::focusInEvent(event);
  reportFocus(true);
}

void WorkspaceSourceTextView::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  // The window going to the background, or a menu opening over it, leaves the editor the focus of
  // its window: the user has not left it.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  reportFocus(false);
}

void WorkspaceSourceTextView::reportFocus(bool focused) {
  if (focused == reportedFocus_) return;
  reportedFocus_ = focused;
  if (owner_.onFocusChanged) owner_.onFocusChanged(focused);
}

bool WorkspaceSourceTextView::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) finishPendingEdits();
  if (event->type() == QEvent::ShortcutOverride && handsOnHistoryKey(static_cast<QKeyEvent&>(*event))) {
    event->ignore();
    return false;
  }
  if (event->type() == QEvent::ScreenChangeInternal) {
    const double scale = devicePixelRatioF();
    if (scale != typographyDisplayScale_) {
      typographyDisplayScale_ = scale;
      layOut();
    }
  }
  return QTextEdit::event(event);
}
