#include "ChainPanels/ChainPanelSentence.hpp"

#include <QEvent>

namespace {

// A resize drag asks at every width it passes; only the last few widths are worth keeping.
constexpr std::size_t keptWidths = 8;

}  // namespace

int ChainPanelSentence::heightForWidth(int width) const {
  Key now{text(), textFormat(), alignment(), wordWrap(), margin(), indent(), minimumWidth()};
  if (!(now == key_)) {
    key_ = std::move(now);
    heights_.clear();
  }
  if (const auto kept = heights_.find(width); kept != heights_.end()) return kept->second;
  if (heights_.size() >= keptWidths) heights_.clear();
  const int height = QLabel::heightForWidth(width);
  heights_.emplace(width, height);
  return height;
}

void ChainPanelSentence::changeEvent(QEvent* event) {
  // Font, style, direction and contents-margin changes all reach the label here; its colours, its
  // enabled state and its parent (an inherited font comes as a font change) leave its height.
  const QEvent::Type type = event->type();
  if (type != QEvent::PaletteChange && type != QEvent::EnabledChange && type != QEvent::ParentChange) heights_.clear();
  QLabel::changeEvent(event);
}
