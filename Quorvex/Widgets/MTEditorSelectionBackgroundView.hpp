#pragma once
// The tinted box behind a selection in the editable math label. Clicks pass through it to the
// label.

#include <QWidget>

class MTEditorSelectionBackgroundView : public QWidget {
 public:
  explicit MTEditorSelectionBackgroundView(QWidget* parent = nullptr);
};
