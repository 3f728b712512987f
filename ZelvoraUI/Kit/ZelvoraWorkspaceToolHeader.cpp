/*
 * Sets a wrapping title and an optional close control in one row, the stretch between them taking
 * the spare width.
 */
#include "Kit/ZelvoraWorkspaceToolHeader.hpp"

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QHBoxLayout>

ZelvoraWorkspaceToolHeader::ZelvoraWorkspaceToolHeader(const QString& title, QWidget* close, QWidget* parent)
    : QWidget(parent), title_(new ZelvoraWorkspaceTextLine(title, {20.8, QFont::Bold, 22.464, 22.464})) {
  title_->setTracking(-0.52);
  title_->setWordWrap(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(title_, 0, Qt::AlignTop);
  layout->addStretch(1);
  // With a null `close` the row holds the title and the stretch alone.
  if (close != nullptr) layout->addWidget(close, 0, Qt::AlignTop);
}
