#include "Math/ZelvoraMathPreparedFormula.hpp"

#include <atomic>
#include <cmath>
#include <string_view>

#include <QString>
#include <QStringDecoder>

#include "Builder/MTMathListBuilder.hpp"
#include "Math/ZelvoraMathForeground.hpp"
#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Math/ZelvoraMathSpeech.hpp"
#include "Math/ZelvoraMathTypography.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathTable.hpp"
#include "Support/MTTableParts.hpp"

namespace {

// The text decoded straight into its UTF-16 form, with no QString between (a large matrix's text
// is tens of megabytes in each form).
std::u16string utf16(const std::string& text) {
  // Stateless: a sequence cut off at the end decodes to replacement characters, as
  // QString::fromStdString gives, instead of waiting in the decoder for bytes that never come.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  std::u16string decoded(std::size_t(decoder.requiredSpace(qsizetype(text.size()))), u'\0');
  const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(decoded.data()), QByteArrayView(text));
  decoded.resize(std::size_t(end - reinterpret_cast<const QChar*>(decoded.data())));
  return decoded;
}

// Whether the text goes on at `position` with `part`, which it then passes.
bool follows(std::string_view text, std::size_t& position, std::string_view part) {
  if (text.compare(position, part.size(), part) != 0) return false;
  position += part.size();
  return true;
}

// Whether a cell is read alone as it is in its place: nothing in it ends a cell, a row, the
// matrix or the bracket around it.
bool readsAlone(std::string_view cell) {
  if (cell.find_first_of("&#") != std::string_view::npos) return false;
  for (const std::string_view command : {"\\\\", "\\cr", "\\end", "\\right", "\\hline"})
    if (cell.find(command) != std::string_view::npos) return false;
  return true;
}

// The list of a matrix written from its cells, with its cells read a share of the rows on each
// thread instead of its whole text on one; null where the text is not the cells' or a cell does
// not read alone as it does in place, which the whole text's reading then handles.
MTMathListPtr matrixFromCells(const std::string& latex, const std::vector<std::vector<zelvora::NativeMathValue>>& cells) {
  using Presentation = zelvora::NativeMathPresentation;
  if (cells.empty()) return nullptr;
  std::size_t position = 0, count = 0;
  if (!follows(latex, position, Presentation::matrixPrefix)) return nullptr;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    if (cells[r].empty() || (r > 0 && !follows(latex, position, Presentation::matrixRowSeparator))) return nullptr;
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      const std::string& cell = cells[r][c].latex;
      if ((c > 0 && !follows(latex, position, Presentation::matrixColumnSeparator)) || !follows(latex, position, cell) ||
          !readsAlone(cell))
        return nullptr;
    }
    count += cells[r].size();
  }
  if (!follows(latex, position, Presentation::matrixSuffix) || position != latex.size()) return nullptr;

  // The bracket and the matrix with no cells, which the cells then fill.
  std::string frame(Presentation::matrixPrefix);
  frame += Presentation::matrixSuffix;
  MTMathListPtr list = MTMathListBuilder::buildFromString(utf16(frame));
  if (!list || list->atoms().size() != 1) return nullptr;
  auto* inner = dynamic_cast<MTInner*>(list->atoms().front().get());
  MTMathTable* table = nullptr;
  if (inner && inner->innerList)
    for (const auto& atom : inner->innerList->atoms())
      if (auto* found = dynamic_cast<MTMathTable*>(atom.get())) table = found;
  if (!table || table->numRows() != 1 || table->cells.front().size() != 1 || !table->cells.front().front()->atoms().empty())
    return nullptr;

  // A cell lies three list levels deep in the whole text: the formula, the bracket, the matrix.
  constexpr std::int64_t enclosingLevels = 2;
  std::vector<std::vector<MTMathListPtr>> rows(cells.size());
  std::atomic<bool> failed = false;
  MTTableParts::run(cells.size(), MTTableParts::count(cells.size(), count), [&](std::size_t, std::size_t first, std::size_t last) {
    for (std::size_t r = first; r < last && !failed; ++r) {
      rows[r].reserve(cells[r].size());
      for (const zelvora::NativeMathValue& cell : cells[r]) {
        MTMathListPtr read = MTMathListBuilder::buildEnclosedFromString(utf16(cell.latex), enclosingLevels);
        if (!read) {
          failed = true;
          return;
        }
        rows[r].push_back(std::move(read));
      }
    }
  });
  if (failed) return nullptr;
  table->cells = std::move(rows);
  return list;
}

}  // namespace

ZelvoraMathPreparedFormula::ZelvoraMathPreparedFormula(ZelvoraMathDisplayMetrics::Request request)
    : request_(std::move(request)) {
  // Typeset as a label in the math typography would be (ZelvoraMathTypography::configure), with no
  // label: the label is made on the main thread when a view asks for it.
  const double pointSize = request_.pointSize();
  MTMathUILabel::TypesetLayout& layout = layout_;
  layout.font = ZelvoraMathTypography::font(pointSize);
  layout.fontSize = pointSize;
  layout.labelMode = request_.displayMode ? MTMathUILabel::kMTMathUILabelModeDisplay : MTMathUILabel::kMTMathUILabelModeText;
  MTParseError parseError;
  if (request_.presentation && request_.presentation->cells)
    layout.mathList = matrixFromCells(request_.latex, *request_.presentation->cells);
  if (!layout.mathList) {
    layout.latex = utf16(request_.latex);
    layout.mathList = MTMathListBuilder::buildFromString(*layout.latex, &parseError);
  }
  if (!layout.mathList) {
    layout.error = parseError;
    error_ = QString::fromStdU16String(parseError.message).toStdString();
  } else if (request_.presentation && request_.presentation->rowStretch) {
    applyRowStretch(*layout.mathList, *request_.presentation->rowStretch);
    // A label given an edited list reports the list's own LaTeX. The parsed text goes first: a
    // large matrix's is tens of megabytes.
    layout.latex.reset();
    layout.latex = MTMathListBuilder::mathListToString(layout.mathList);
  } else if (!layout.latex) {
    layout.latex = utf16(request_.latex);
  }
  mathList_ = layout.mathList;
  layout.display = MTMathUILabel::typeset(layout.mathList, layout.font, layout.labelMode);

  // The size of a label shown nowhere, in whole points.
  const QSizeF natural = MTMathUILabel::fittingSize(layout.display.get(), {}, 1);
  const double width = natural.width() >= 0 ? natural.width() : 0;  // NaN fails the test too
  const double height = 1.2 * pointSize <= natural.height() ? natural.height() : 1.2 * pointSize;
  size_ = {width, height};
  baselineFromTop_ = height;
  if (layout.display) {
    const QPointF origin = MTMathUILabel::placement(*layout.display, size_, {}, MTMathUILabel::kMTTextAlignmentLeft, pointSize);
    baselineFromTop_ = height - origin.y();
    // In the ink the label is given for the key, so that it is not coloured again there.
    layout.display->setTextColor(ink());
  }
}

ZelvoraMathPreparedFormula::~ZelvoraMathPreparedFormula() = default;

void ZelvoraMathPreparedFormula::keepSpoken(QStringList rows, QStringList columns, QString words) {
  spoken_ = Spoken{std::move(rows), std::move(columns), std::move(words)};
}

QString ZelvoraMathPreparedFormula::spoken(const QStringList& rows, const QStringList& columns) const {
  if (spoken_ && spoken_->rows == rows && spoken_->columns == columns) return spoken_->words;
  return ZelvoraMathSpeech::spoken(request_.latex, rows, columns);
}

QColor ZelvoraMathPreparedFormula::ink() const {
  return zelvoraMathForegroundInk(request_.foreground).resolve(request_.theme == "dark").toRgb();
}

std::unique_ptr<ZelvoraMathRenderedLabel> ZelvoraMathPreparedFormula::makeLabel() {
  if (error_) {
    labelTaken_ = true;
    layout_ = {};
    return std::make_unique<ZelvoraMathRenderedLabel>();
  }
  if (auto label = takePreparedLabel()) return label;
  return std::make_unique<ZelvoraMathRenderedLabel>();
}

std::unique_ptr<ZelvoraMathRenderedLabel> ZelvoraMathPreparedFormula::takePreparedLabel() {
  if (labelTaken_) return nullptr;
  labelTaken_ = true;
  auto label = std::make_unique<ZelvoraMathRenderedLabel>();
  label->setRetainsTypesetLayout(true);
  label->setDisplayErrorInline(false);
  label->setTextColor(ink());
  label->adoptTypesetLayout(std::move(layout_));
  layout_ = {};
  label->setPresentationFrame(size_);
  label->layoutSubtreeIfNeeded();
  label->setPreparedRequest(request_);
  return label;
}

void ZelvoraMathPreparedFormula::applyRowStretch(const MTMathList& list, double stretch) {
  for (const auto& atom : list.atoms()) {
    if (auto* table = dynamic_cast<MTMathTable*>(atom.get())) {
      // The typesetter spaces rows by this factor times 0.3 of the cells' font size.
      table->interRowAdditionalSpacing = (stretch - 1) * 1.2 / 0.3;
    } else if (auto* inner = dynamic_cast<MTInner*>(atom.get()); inner && inner->innerList) {
      applyRowStretch(*inner->innerList, stretch);
    } else if (auto* group = dynamic_cast<MTMathGroup*>(atom.get()); group && group->innerList) {
      applyRowStretch(*group->innerList, stretch);
    }
  }
}
