/*
 * Places one clear button per state by mapping the snapshot's nodes through the same kind of
 * viewport a canvas uses. Every resize discards all the buttons and makes them anew, because
 * centres and diameters both depend on the overlay's size. A click passes the state's id to the
 * callback, if there is one.
 */
#include "ChainPanels/MarkovChainNodeTapTargets.hpp"

#include "Canvas/CanvasViewport.hpp"


#include <cmath>

namespace {

// A clear button whose hit area is the disc inscribed in it.
class DiscButton : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  void paintEvent(QPaintEvent*) override {}
  // Measures from the middle of the pixel, hence the 0.5. In a 20 by 20 button, pixel (0, 0) lies
  // about 13.4 from the centre and misses the radius of 10, while (0, 10) lies about 9.5 away and
  // hits.
  bool hitButton(const QPoint& position) const override {
    const QPointF centre = QRectF(rect()).center();
    const double radius = width() / 2.0;
    return std::hypot(position.x() + 0.5 - centre.x(), position.y() + 0.5 - centre.y()) <= radius;
  }
};

}  // namespace

MarkovChainNodeTapTargets::MarkovChainNodeTapTargets(ChainCanvasSnapshot snapshot, ChainBounds viewport,
                                                     std::optional<std::string> selectedNodeID,
                                                     std::function<void(const std::string&)> onNodeTap, QWidget* parent)
    : QWidget(parent),
      snapshot_(std::move(snapshot)),
      viewport_(viewport),
      selectedNodeID_(std::move(selectedNodeID)),
      onNodeTap_(std::move(onNodeTap)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
}

std::vector<MarkovChainNodeTapTargets::Target> MarkovChainNodeTapTargets::targets(const ChainCanvasSnapshot& snapshot,
                                                                                  const ChainBounds& viewport, QSizeF size) {
  // Optional so that the viewport can be built inside the try and used after it; a geometry it
  // rejects yields no targets.
  std::optional<CanvasViewport> canvas;
  try {
    canvas.emplace(viewport, CanvasSize{size.width(), size.height()});
  } catch (const CanvasGeometryError&) {
    return {};
  }
  // Chain units turned into view units: a node radius of 0.2 at scale 100 gives (0.4 + 0.055) *
  // 100 = 45.5.
  const double diameter = (2 * snapshot.nodeRadius + 0.055) * canvas->scale();
  std::vector<Target> targets;
  for (const ChainCanvasSnapshot::Node& node : snapshot.nodes) {
    const ChainPoint centre = canvas->viewPoint({node.x, node.y});
    // Kept in the order of the snapshot's nodes, one for each; rebuild() reads names by the same
    // index.
    targets.push_back({node.id, QPointF(centre.x, centre.y), diameter});
  }
  return targets;
}

void MarkovChainNodeTapTargets::rebuild() {
  for (QAbstractButton* button : buttons_) delete button;
  buttons_.clear();
  const std::vector<Target> placed = targets(snapshot_, viewport_, size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Target& target = placed[i];
    auto* button = new DiscButton(this);
    const double d = target.diameter;
    // Rounds outwards to whole pixels: 45.5 centred on 100 spans 77.25 to 122.75 and becomes 77 to
    // 123.
    button->setGeometry(QRectF(target.centre.x() - d / 2, target.centre.y() - d / 2, d, d).toAlignedRect());
    button->setAccessibleName(QString::fromStdString(snapshot_.nodes[i].name));
    const bool selected = selectedNodeID_ && *selectedNodeID_ == target.id;
    // Must come before setChecked(), which a button that isn't checkable ignores.
    button->setCheckable(selected);
    button->setChecked(selected);
    // The id is captured by value, as the target belongs to a vector that ends with this call.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, id = target.id] {
      if (onNodeTap_) onNodeTap_(id);
    });
    // Later states lie above earlier ones.
    button->raise();
    // A child added to a parent already on screen stays hidden until it is shown.
    button->show();
    buttons_.push_back(button);
  }
}

void MarkovChainNodeTapTargets::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rebuild();
}
