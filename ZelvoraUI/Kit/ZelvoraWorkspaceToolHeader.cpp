#include "Kit/ZelvoraWorkspaceToolHeader.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QHBoxLayout>

#include <cmath>

ZelvoraWorkspaceToolHeader::ZelvoraWorkspaceToolHeader(const QString& title, QWidget* close, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)) {
  QFont font = ZelvoraPalette::font(20.8, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.52);
  title_->setFont(font);
  title_->setWordWrap(true);
  title_->setMinimumHeight(int(std::ceil(22.464)));
  title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(title_, 0, Qt::AlignTop);
  layout->addStretch(1);
  if (close != nullptr) layout->addWidget(close, 0, Qt::AlignTop);
}
