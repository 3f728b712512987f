#include "Math/ZelvoraMathPreparedFormula.hpp"

#include <cmath>

#include <QString>

#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Math/ZelvoraMathTypography.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathTable.hpp"

ZelvoraMathPreparedFormula::ZelvoraMathPreparedFormula(ZelvoraMathDisplayMetrics::Request request)
    : request_(std::move(request)) {
  auto label = std::make_unique<ZelvoraMathRenderedLabel>();
  label->setRetainsTypesetLayout(true);
  label->setDisplayErrorInline(false);
  const double pointSize = request_.pointSize();
  ZelvoraMathTypography::configure(*label, pointSize, request_.displayMode);
  label->setLatex(QString::fromStdString(request_.latex).toStdU16String());
  if (request_.presentation && request_.presentation->rowStretch && label->mathList()) {
    const MTMathListPtr list = label->mathList();
    applyRowStretch(*list, *request_.presentation->rowStretch);
    label->setMathList(list);
  }
  if (label->error()) error_ = QString::fromStdU16String(label->error()->message).toStdString();
  mathList_ = label->mathList();

  const QSizeF natural = label->intrinsicContentSize();
  const double width = natural.width() >= 0 ? natural.width() : 0;  // NaN fails the test too
  const double height = 1.2 * pointSize <= natural.height() ? natural.height() : 1.2 * pointSize;
  size_ = {width, height};
  label->setPresentationFrame(size_);
  label->layoutSubtreeIfNeeded();
  baselineFromTop_ = label->displayList() ? height - label->displayList()->position().y() : height;
  label->setPreparedRequest(request_);
  preparedLabel_ = std::move(label);
}

ZelvoraMathPreparedFormula::~ZelvoraMathPreparedFormula() = default;

std::unique_ptr<ZelvoraMathRenderedLabel> ZelvoraMathPreparedFormula::makeLabel() {
  if (error_) {
    preparedLabel_.reset();
    return std::make_unique<ZelvoraMathRenderedLabel>();
  }
  if (preparedLabel_) return std::move(preparedLabel_);
  return std::make_unique<ZelvoraMathRenderedLabel>();
}

std::unique_ptr<ZelvoraMathRenderedLabel> ZelvoraMathPreparedFormula::takePreparedLabel() {
  return std::move(preparedLabel_);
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
