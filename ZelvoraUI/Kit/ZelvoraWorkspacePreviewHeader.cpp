/*
 * Assembles the header once, in the constructor, as a column of return link and heading, a
 * stretch, and the button. The return callback goes to the link, while the controls callback lives
 * in the button's click connection.
 */
#include "Kit/ZelvoraWorkspacePreviewHeader.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Kit/ZelvoraWorkspaceReturnLink.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

ZelvoraWorkspacePreviewHeader::ZelvoraWorkspacePreviewHeader(const QString& word, const QString& suffix,
                                                             std::function<void()> onReturn, std::function<void()> onControls,
                                                             QWidget* parent)
    : QWidget(parent),
      returnLink_(new ZelvoraWorkspaceReturnLink(std::move(onReturn))),
      heading_(new ZelvoraWorkspaceHeading(word, suffix)) {
  auto* controls = new ZelvoraWorkspacePlainButton;
  controls->setCursor(Qt::PointingHandCursor);
  auto* title = new ZelvoraWorkspaceTextLine("Controls", {12.8, QFont::Normal, 17.28, 17.28});
  title->setColor(ZelvoraPalette::muted());
  controls->addLabel(title, Qt::AlignVCenter);
  controls->setFixedHeight(int(std::ceil(29.4)));
  // Calling an empty std::function throws, so the check lets a header without a callback ignore
  // the click.
  connect(controls, &QAbstractButton::clicked, controls, [onControls = std::move(onControls)] {
    if (onControls) onControls();
  });
  controls_ = controls;

  // This column has no parent widget while it is filled; adding it to the header's own layout
  // below is what makes the link and heading children of the header.
  auto* titles = new QVBoxLayout;
  titles->setContentsMargins(0, 0, 0, 0);
  titles->setSpacing(18);
  titles->addWidget(returnLink_, 0, Qt::AlignLeft);
  titles->addWidget(heading_, 0, Qt::AlignLeft);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addLayout(titles);
  layout->addStretch(1);
  layout->addWidget(controls_, 0, Qt::AlignBottom);
}
