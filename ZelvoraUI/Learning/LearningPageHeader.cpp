/*
 * Stacks the caption, title, lede and accent rule in one vertical layout, which gives each of them
 * the header as parent. A null caption or an absent lede adds no item, so no gap is left in its
 * place.
 */
#include "Learning/LearningPageHeader.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "Learning/LearningLabel.hpp"

namespace {

// The rule with its 4 points of extra space above.
class AccentRule : public QWidget {
 public:
  // The height holds 4 empty points and the 2 painted ones.
  AccentRule() { setFixedHeight(4 + 2); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(0, 4, width(), 2), ZelvoraPalette::accent().resolve(this));
  }
};

}  // namespace

LearningPageHeader::LearningPageHeader(QWidget* caption, const QString& title, const std::optional<QString>& lede,
                                       double ledeLineSpacing, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(20);
  if (caption != nullptr) layout->addWidget(caption);
  auto* titleLabel = new LearningLabel(title, ZelvoraPalette::font(60, QFont::Bold), ZelvoraPalette::ink());
  titleLabel->setWordWrap(true);
  // The accessible interface is chosen by this flag when it is first made, so it is set during
  // construction.
  titleLabel->setHeading(true);
  layout->addWidget(titleLabel);
  if (lede) {
    auto* ledeLabel = new LearningLabel(*lede, ZelvoraPalette::font(16), ZelvoraPalette::nsSecondaryInk());
    ledeLabel->setObjectName("lede");
    ledeLabel->setWordWrap(true);
    // Spaced text turns the label to rich text, so a lede without extra spacing stays plain.
    if (ledeLineSpacing > 0) ledeLabel->setSpacedText(*lede, ledeLineSpacing);
    layout->addWidget(ledeLabel);
  }
  layout->addWidget(new AccentRule);
}
