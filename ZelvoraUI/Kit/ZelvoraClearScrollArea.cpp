/*
 * Hands a scroll area its content and clears the content's filling afterwards, since setWidget
 * turns it on.
 */
#include "Kit/ZelvoraClearScrollArea.hpp"

#include <QScrollArea>

void ZelvoraClearScrollArea::setContent(QScrollArea& area, QWidget* content) {
  area.viewport()->setAutoFillBackground(false);
  area.setWidget(content);
  if (content != nullptr) content->setAutoFillBackground(false);
}
