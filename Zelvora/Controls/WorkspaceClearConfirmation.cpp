/*
 * Builds the question and the button row once, in the constructor, and hands each callback to its
 * button; afterwards the widget keeps only pointers to the two buttons.
 */
#include "Controls/WorkspaceClearConfirmation.hpp"

#include <QBoxLayout>
#include <QLabel>

#include "Controls/WorkspaceButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"

WorkspaceClearConfirmation::WorkspaceClearConfirmation(const QString& question, std::function<void()> onConfirm,
                                                       std::function<void()> onCancel, int rowTopPadding, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* title = new QLabel(question);
  // Plain text keeps a question that contains markup characters from being rendered as rich text.
  title->setTextFormat(Qt::PlainText);
  QFont font = ZelvoraPalette::font(20.8, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.52);
  title->setFont(font);
  column->addWidget(title, 0, Qt::AlignLeft);

  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // The padding adds to the column's spacing: a value of 8 puts the buttons 12 + 8 = 20 below the
  // title.
  row->setContentsMargins(0, rowTopPadding, 0, 0);
  row->addStretch(1);
  confirm_ = WorkspaceButtonStyle{true, true}.makeBody(QStringLiteral("Confirm"), std::move(onConfirm));
  cancel_ = WorkspaceButtonStyle{false, true}.makeBody(QStringLiteral("Cancel"), std::move(onCancel));
  row->addWidget(confirm_, 0, Qt::AlignVCenter);
  row->addWidget(cancel_, 0, Qt::AlignVCenter);
  // Here the buttons become children of this widget, which then deletes them with itself.
  column->addLayout(row);
}
