#pragma once
// The drawing of an algorithm card: its one drawing, or the drawings before and after the
// algorithm side by side with an arrow between them. When the pointer enters a two-drawing card, one
// 1.9-second pass turns the left drawing into the right one (the right fades out, a ring blinks
// around the origin, the left graph moves into the right one's place, the left fades back in),
// unless motion is reduced. Drawings are painted again only when something that shapes them changed.

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "Calculate/GraphsCalculateCatalogCard.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

class CanvasSceneView;
class QLabel;

class GraphsCalculatePreviewView : public QWidget {
 public:
  explicit GraphsCalculatePreviewView(std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard(),
                                      QWidget* parent = nullptr);
  ~GraphsCalculatePreviewView() override;

  void configure(const zelvora::GraphsCalculateCatalogCard& card, const std::vector<ChainCanvasSnapshot>& snapshots,
                 const NativeChainCanvasStyle& style, bool reducedMotion, bool hovered, std::optional<QSizeF> cardSize,
                 double displayScale);
  void startAnimation();
  void stopAnimation();
  bool isRunning() const { return started_.has_value(); }

  // What a frame of the pass shows: the drawings' opacities, the ring and the moving graph.
  void renderFrame(double t);
  const std::vector<CanvasSceneView*>& painters() const { return painters_; }
  double painterOpacity(std::size_t index) const { return opacities_.at(index); }
  CanvasSceneView& morphPainter() const { return *morphPainter_; }
  QLabel& arrow() const { return *arrow_; }
  // None while the ring is hidden.
  std::optional<double> ringOpacity() const;
  int paintCount() const { return paintCount_; }

  // The moving graph at progress p between the first drawing in the left slot and the second in the
  // right one, in a view of `bounds`; none when the pair cannot be morphed.
  static std::optional<ChainCanvasSnapshot> movingGraph(const ChainCanvasSnapshot& left, const ChainCanvasSnapshot& right,
                                                        QSizeF bounds, double p);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Painter;
  class Ring;

  void paintPass();
  void drawPainter(std::size_t index);
  void tick(double mediaTime);
  void updateRing(double t);

  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::optional<zelvora::GraphsCalculateCatalogCard> card_;
  std::vector<ChainCanvasSnapshot> snapshots_;
  NativeChainCanvasStyle style_ = NativeChainCanvasStyle::light();
  bool reducedMotion_ = false;
  bool hovered_ = false;
  std::vector<CanvasSceneView*> painters_;
  std::vector<std::unique_ptr<Painter>> painting_;
  std::vector<double> opacities_;
  std::optional<QSizeF> paintedSize_;
  struct LayoutContext {
    std::optional<QSizeF> cardSize;
    double displayScale = 1;
    friend bool operator==(const LayoutContext&, const LayoutContext&) = default;
  };
  std::optional<LayoutContext> layoutContext_;
  std::unique_ptr<ZelvoraDisplayLink> link_;
  std::optional<double> started_;
  CanvasSceneView* morphPainter_;
  Ring* ring_;
  QLabel* arrow_;
  int paintCount_ = 0;
};
