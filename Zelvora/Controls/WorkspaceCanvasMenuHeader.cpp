/*
 * Lays out a title and a close button in one row and recolours both from a single step, run after
 * construction, on a hover change and on a palette change. Hover arrives through an observer on
 * the close button whose callback uses this header, so the observer must not outlive it.
 */
#include "Controls/WorkspaceCanvasMenuHeader.hpp"

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceHoverObserver.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

WorkspaceCanvasMenuHeader::WorkspaceCanvasMenuHeader(const QString& title, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  setMinimumHeight(24);
  // Keeps QLabel from detecting markup in a title and showing it as rich text.
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(ZelvoraPalette::font(16, QFont::Bold));
  row->addWidget(title_, 0, Qt::AlignVCenter);
  // The stretch takes up the spare width and holds the close button at the trailing edge.
  row->addStretch(1);

  close_ = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeBody(std::move(onClose));
  close_->setFixedSize(24, 24);
  close_->labelLayout().setAlignment(Qt::AlignCenter);
  cross_ = new WorkspaceAssetIcon(QStringLiteral("cross"));
  cross_->setFixedSize(9, 9);
  close_->addLabel(cross_, Qt::AlignCenter);
  close_->setAccessibleName(QStringLiteral("Close ") + title.toLower());
  closeHover_ = WorkspaceHoverObserver::observe(*close_, [this](bool hovered) {
    hovered_ = hovered;
    follow();
  });
  row->addWidget(close_, 0, Qt::AlignVCenter);
  // The title and cross have no colours of their own until this runs, and both must exist by then.
  follow();
}

// The header goes before its close button: hidden as it goes, the button hears the pointer leave,
// and that must no longer reach the header.
WorkspaceCanvasMenuHeader::~WorkspaceCanvasMenuHeader() { delete closeHover_; }

void WorkspaceCanvasMenuHeader::follow() {
  const bool isDark = zelvoraIsDarkAppearance(this);
  QPalette colours = title_->palette();
  colours.setColor(QPalette::WindowText, ZelvoraPalette::ink().resolve(isDark));
  title_->setPalette(colours);
  cross_->setForeground(hovered_ ? ZelvoraPalette::ink().resolve(isDark) : ZelvoraPalette::muted().resolve(isDark));
}

void WorkspaceCanvasMenuHeader::changeEvent(QEvent* event) {
  // Recolouring sets the title's palette, not the header's, so it does not bring this event back
  // here.
  if (event->type() == QEvent::PaletteChange) follow();
  QWidget::changeEvent(event);
}
