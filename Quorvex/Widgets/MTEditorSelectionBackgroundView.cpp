/*
 * Builds a selection box that leaves mouse events to widgets beneath it.
 */
#include "Widgets/MTEditorSelectionBackgroundView.hpp"

MTEditorSelectionBackgroundView::MTEditorSelectionBackgroundView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}
