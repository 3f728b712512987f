/*
 * Sets rich text with inline formulas by its own line breaking. The nodes are flattened into
 * atoms, one per word or formula; layOut() places these as pieces with a frame and baseline, and
 * painting only draws the pieces. The layout is kept together with the width it was made for, and
 * is made again when that width no longer matches the view's. Measuring a height uses the same
 * layout function, and so overwrites the same pieces for a time.
 */
#include "ChainDynamicsExplanationView.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "Kit/ZelvoraPalette.hpp"

// The height follows from the width, which a parent layout learns through this policy and
// heightForWidth().
ChainDynamicsExplanationView::ChainDynamicsExplanationView(std::vector<zelvora::ReferenceContentNode> nodes,
                                                           bool centered, double pointSize, double lineHeight,
                                                           QWidget* parent)
    : QWidget(parent), nodes_(std::move(nodes)), centered_(centered), pointSize_(pointSize), lineHeight_(lineHeight) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The gap to add between lines, as the font already brings its own line spacing. A size of 14 with
// a line height of 1.5 asks for 21; if the font gives 17, 4 is added. A font that is already
// taller adds nothing.
double ChainDynamicsExplanationView::lineSpacing() const {
  const QFontMetricsF metrics(ZelvoraPalette::font(pointSize_));
  return std::max(pointSize_ * lineHeight_ - metrics.lineSpacing(), 0.0);
}

void ChainDynamicsExplanationView::collect(const zelvora::ReferenceContentNode& node, const QFont& font,
                                           std::vector<Atom>& atoms) const {
  QFont styled = font;
  if (node.kind == "strong") styled.setBold(true);
  else if (node.kind == "emphasis") styled.setItalic(true);
  else if (node.kind == "underline") styled.setUnderline(true);
  // Styles add up through the recursion, so an emphasis inside a strong node is both bold and
  // italic. The node's own text is not used, only its children.
  if (node.kind == "strong" || node.kind == "emphasis" || node.kind == "underline") {
    for (const zelvora::ReferenceContentNode& child : node.children) collect(child, styled, atoms);
    return;
  }
  // A math node without LaTeX falls through and shows its text instead.
  if (node.kind == "math" && node.latex) {
    atoms.push_back({{}, font, *node.latex, true});
    return;
  }
  // Any other node shows its own text only; words break after their spaces.
  const std::string text = node.text.value_or("");
  std::size_t start = 0;
  while (start < text.size()) {
    // Each word takes the spaces after it: "a  bc " gives "a  " and "bc ". Spaces at the very
    // start become an atom of their own. No character is dropped, so the pieces joined together
    // give the text back.
    std::size_t end = text.find(' ', start);
    end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string::npos) end = text.size();
    atoms.push_back({text.substr(start, end - start), font, {}, false});
    start = end;
  }
}

std::string ChainDynamicsExplanationView::plainText() const {
  std::string text;
  for (const Piece& piece : pieces()) text += piece.text;
  return text;
}

const std::vector<ChainDynamicsExplanationView::Piece>& ChainDynamicsExplanationView::pieces() const {
  // A hidden view hears of its size only when shown.
  if (laidOutWidth_ != width()) const_cast<ChainDynamicsExplanationView*>(this)->layOut(width());
  return pieces_;
}

int ChainDynamicsExplanationView::lineCount() const {
  // Called only to bring the layout up to date before the count is read.
  pieces();
  return lineCount_;
}

// Replaces the current pieces with a layout for the given width and returns its height. Pieces
// first get an x position and their width; the vertical place is known only when their line is
// finished, as a tall formula can push the baseline down.
double ChainDynamicsExplanationView::layOut(double width) {
  const std::string theme = zelvoraIsDarkAppearance(this) ? "dark" : "light";
  std::vector<Atom> atoms;
  for (const zelvora::ReferenceContentNode& node : nodes_) collect(node, ZelvoraPalette::font(pointSize_), atoms);

  pieces_.clear();
  lineCount_ = 0;
  const QFontMetricsF base(ZelvoraPalette::font(pointSize_));
  const double spacing = lineSpacing();
  double top = 0;
  std::size_t lineStart = 0;
  double x = 0;
  const auto finishLine = [&] {
    // A line with no pieces is not counted, and the code below may rely on there being a last
    // piece.
    if (lineStart == pieces_.size()) return;
    double ascent = base.ascent();
    double descent = base.descent();
    double trailing = 0;
    for (std::size_t at = lineStart; at < pieces_.size(); ++at) {
      const Piece& piece = pieces_[at];
      if (piece.formula != nullptr) {
        // A formula's baseline is measured from its bottom edge: one 20 high with a baseline of 6
        // reaches 14 above the line's baseline and 6 below. The plain font sets the minimum for
        // both.
        ascent = std::max(ascent, piece.formula->size.height() - piece.formula->baseline);
        descent = std::max(descent, piece.formula->baseline);
      }
    }
    const Piece& last = pieces_.back();
    if (last.formula == nullptr) {
      const QFontMetricsF metrics(last.font);
      std::string trimmed = last.text;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      trailing = last.frame.width() - metrics.horizontalAdvance(QString::fromStdString(trimmed));
    }
    // Spaces after the last word are left out of the used width; counted, they would shift a
    // centred line to the left.
    const double used = x - trailing;
    const double offset = centered_ ? std::max((width - used) / 2, 0.0) : 0;
    const double baseline = top + ascent;
    for (std::size_t at = lineStart; at < pieces_.size(); ++at) {
      Piece& piece = pieces_[at];
      piece.baselineY = baseline;
      const double height = piece.formula != nullptr ? piece.formula->size.height() : piece.frame.height();
      const double above = piece.formula != nullptr ? height - piece.formula->baseline : QFontMetricsF(piece.font).ascent();
      piece.frame = QRectF(piece.frame.x() + offset, baseline - above, piece.frame.width(), height);
    }
    top = baseline + descent + spacing;
    ++lineCount_;
    lineStart = pieces_.size();
    x = 0;
  };

  for (const Atom& atom : atoms) {
    Piece piece;
    piece.font = atom.font;
    double pieceWidth = 0;
    if (atom.isFormula) {
      piece.formula = &images_->fragment(atom.latex, theme, pointSize_);
      pieceWidth = piece.formula->size.width();
    } else {
      piece.text = atom.text;
      const QFontMetricsF metrics(atom.font);
      pieceWidth = metrics.horizontalAdvance(QString::fromStdString(atom.text));
      std::string trimmed = atom.text;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      // Spaces at the end of a line may hang past it.
      const double inked = metrics.horizontalAdvance(QString::fromStdString(trimmed));
      // A break needs something on the line already, so a word wider than the view gets a line of
      // its own and not an empty one before it. At width 100 and x 80, a word inked 20 wide still
      // fits, though its space then takes x past 100 and sends the next word down.
      if (lineStart < pieces_.size() && x + inked > width) finishLine();
      piece.frame = QRectF(x, 0, pieceWidth, metrics.height());
      pieces_.push_back(piece);
      x += pieceWidth;
      continue;
    }
    if (lineStart < pieces_.size() && x + pieceWidth > width) finishLine();
    piece.frame = QRectF(x, 0, pieceWidth, piece.formula->size.height());
    pieces_.push_back(piece);
    x += pieceWidth;
  }
  finishLine();
  laidOutWidth_ = width;
  // Each line added the gap after it, so the last one is taken off: three lines have two gaps.
  // Empty content has height 0.
  laidOutHeight_ = lineCount_ == 0 ? 0 : top - spacing;
  return laidOutHeight_;
}

int ChainDynamicsExplanationView::heightForWidth(int width) const {
  auto* self = const_cast<ChainDynamicsExplanationView*>(this);
  // A layout asks at the width it offers, but the view is never wider than its maximum: measured
  // wider, its paragraph came out a line short of its text.
  const double height = self->layOut(std::min(width, maximumWidth()));
  // Measuring at another width has replaced the pieces, so the layout for the view's real width is
  // put back before anything draws it.
  if (this->width() != width) self->layOut(this->width());
  return static_cast<int>(std::ceil(height));
}

QSize ChainDynamicsExplanationView::sizeHint() const {
  // A view without a width yet is measured at 320.
  const int width = this->width() > 0 ? this->width() : 320;
  return {width, heightForWidth(width)};
}

void ChainDynamicsExplanationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut(width());
}

void ChainDynamicsExplanationView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The theme is part of each formula's request.
  if (event->type() == QEvent::PaletteChange) {
    layOut(width());
    update();
  }
}

void ChainDynamicsExplanationView::paintEvent(QPaintEvent*) {
  // Covers a view whose pieces were last laid out for a different width, as drawing uses their
  // frames unchecked.
  if (laidOutWidth_ != width()) layOut(width());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(ZelvoraPalette::muted().resolve(this));
  for (const Piece& piece : pieces_) {
    if (piece.formula != nullptr) {
      // A formula is placed by its top left corner and text by its baseline; finishing the line
      // has already made the two agree.
      painter.drawPicture(piece.frame.topLeft(), piece.formula->image);
      continue;
    }
    painter.setFont(piece.font);
    painter.drawText(QPointF(piece.frame.x(), piece.baselineY), QString::fromStdString(piece.text));
  }
}
