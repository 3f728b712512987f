#pragma once
// A retained layer: a container of sublayers or a shape (a path with fill and stroke), placed in
// its superlayer by its frame's origin and an affine transform about that origin, with an opacity
// and an optional shape mask. A viewport change moves layers instead of preparing commands again.
//
// A mask lets through what its filled path covers, or with an outside mask what it does not cover.
// An outside mask clips only around the content's bounds, widened by two device pixels: rasterising
// a clip as large as the view for every masked layer cost more than drawing the layers, and past
// the content nothing is drawn that the mask could keep out.
//
// A layer may know the area its content can mark. A drawing limited to some device pixels (the
// few that changed) skips the layers whose area misses them, which then draws the same pixels
// there as a drawing of everything.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "Drawing/CanvasStrokeOutline.hpp"

class CanvasLayer {
 public:
  // The settings of a shape layer; the dash lengths are user-space lengths.
  struct Shape {
    QPainterPath path;
    std::optional<QColor> fillColor;
    bool evenOdd = false;
    std::optional<QColor> strokeColor;
    double lineWidth = 1;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::SvgMiterJoin;
    double miterLimit = 10;
    std::optional<std::vector<double>> lineDashPattern;
    double lineDashPhase = 0;
  };

  static std::shared_ptr<CanvasLayer> container(const QRectF& frame);
  static std::shared_ptr<CanvasLayer> shapeLayer();

  bool isShape() const { return shape_.has_value(); }
  Shape* shape() { return shape_ ? &*shape_ : nullptr; }
  const Shape* shape() const { return shape_ ? &*shape_ : nullptr; }

  const QRectF& frame() const { return frame_; }
  void setFrame(const QRectF& frame) { frame_ = frame; }
  const QTransform& transform() const { return transform_; }
  void setTransform(const QTransform& transform) { transform_ = transform; }
  float opacity() const { return opacity_; }
  void setOpacity(float opacity) { opacity_ = opacity; }
  const std::shared_ptr<CanvasLayer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<CanvasLayer> mask) {
    mask_ = std::move(mask);
    maskedContent_.reset();
  }
  // A mask that keeps out what its path covers from content within `contentBounds` (in this
  // layer's coordinates); the path is filled by the even-odd rule together with the area around.
  void setOutsideMask(std::shared_ptr<CanvasLayer> mask, const QRectF& contentBounds) {
    mask_ = std::move(mask);
    maskedContent_ = contentBounds;
  }
  bool masksOutside() const { return mask_ && maskedContent_.has_value(); }

  // A colour filled over the layer's bounds, beneath its content.
  const std::optional<QColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<QColor> color) { backgroundColor_ = std::move(color); }
  // True: the content and sublayers are clipped to the layer's bounds.
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

  const std::vector<std::shared_ptr<CanvasLayer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<CanvasLayer> layer) {
    sublayers_.push_back(std::move(layer));
    sublayerSpans_.reset();
  }
  void setSublayers(std::vector<std::shared_ptr<CanvasLayer>> layers) {
    sublayers_ = std::move(layers);
    sublayerSpans_.reset();
  }
  // Removes that sublayer (compared by identity), when it is one.
  void removeSublayer(const std::shared_ptr<CanvasLayer>& layer) {
    std::erase(sublayers_, layer);
    sublayerSpans_.reset();
  }
  // Puts `replacement` where `old` is, when it is a sublayer.
  void replaceSublayer(const std::shared_ptr<CanvasLayer>& old, std::shared_ptr<CanvasLayer> replacement) {
    for (auto& sublayer : sublayers_) {
      if (sublayer == old) sublayer = std::move(replacement);
    }
    sublayerSpans_.reset();
  }
  // Removes the sublayers from index `count` on.
  void removeSublayers(std::size_t count) {
    if (sublayers_.size() > count) sublayers_.resize(count);
    sublayerSpans_.reset();
  }
  // This layer and every layer beneath it (masks aside): what a whole drawing of it walks through.
  std::size_t layerCount() const;
  // Keeps where the sublayers' bounds lie across, as they are now, so that a drawing of some pixels
  // finds the sublayers that can reach them by a search instead of testing each of them: for a
  // layer of many sublayers placed along a line from left to right (a text's glyphs, a long name's
  // hundred thousand), made once and left as it is. Any change to the sublayers drops what is kept;
  // a sublayer's bounds changed afterwards call for this again.
  void keepSublayerSpans();

  // The area in the superlayer's coordinates that the layer's content can mark; nothing when it is
  // not known.
  const std::optional<QRectF>& bounds() const { return bounds_; }
  void setBounds(std::optional<QRectF> bounds) {
    bounds_ = std::move(bounds);
    boundsHoldInk_ = false;
  }
  // Bounds that hold every pixel the layer's drawing touches, its antialiasing too: the bounds of a
  // path filled without a stroke. A drawing of some pixels leaves such a layer out unless its bounds
  // meet them; other layers are drawn when their bounds come within two pixels.
  void setInkBounds(const QRectF& bounds) {
    bounds_ = bounds;
    boundsHoldInk_ = true;
  }

  // A drawing of one band of a raster through a painter over the whole raster (as a drawing in
  // bands paints). The raster engine rasterises a stroke's outline over every row of its device, so
  // a long edge stroked in each band cost about as much there as in a drawing of everything. While
  // one of these lives on a thread, the curved solid strokes drawn through `whole`, where nothing
  // but the band's own clip holds, are filled by a painter over the band's pixels alone: the same
  // outline, filled by the same rasteriser over those rows only, so with the same pixels. Strokes
  // that the engine draws by other means (hairlines, straight lines, dashes), which depend on the
  // device they are drawn on, and everything else stay with `whole`. `whole` paints on an image,
  // clipped to exactly the band's device pixels and with nothing else set that changes what a
  // stroke draws. A layer that cuts a shape out of what it draws (a label's cut-out from its edge)
  // sets that clip on both painters, so its strokes are filled over the band's rows too.
  class BandPainting {
   public:
    BandPainting(QPainter& whole, const QRect& band);
    ~BandPainting();
    BandPainting(const BandPainting&) = delete;
    BandPainting& operator=(const BandPainting&) = delete;

    // Fills a stroke's `outline` (one that the engine strokes by filling it) with `brush` on the
    // band's pixels where that draws what `painter` would draw; false where `painter` is to draw it.
    bool fillsStroke(QPainter& painter, const QPainterPath& outline, const QBrush& brush);
    int& clippedLayers() { return clippedLayers_; }
    // Whether `painter` is the painter of the whole raster this band is drawn through.
    bool paintsFor(const QPainter& painter) const { return &painter == whole_; }
    // While a layer's cut-out is drawn: `clip`, set through `painter` (the painter of the whole
    // raster) in its coordinates of now with Qt::IntersectClip, clips the strokes the band's painter
    // fills as well, until it is popped once the layer is drawn.
    void pushCutOut(const QPainter& painter, QPainterPath clip);
    void popCutOut() { cutOuts_.pop_back(); }
    // Whether clipping `painter` to `rect` (in its coordinates) leaves the band's pixels as they are.
    bool clipKeepsBand(const QPainter& painter, const QRectF& rect) const;

   private:
    QPainter* whole_;
    QRect band_;
    QImage pixels_;
    QPainter painter_;
    // From the whole raster's points to the band's.
    QTransform toBand_;
    // The layers on the way down that clip or draw aside: their strokes stay with `whole`.
    int clippedLayers_ = 0;
    // The cut-outs on the way down, each with the whole raster's world transform it was set with.
    struct CutOut {
      QPainterPath clip;
      QTransform world;
    };
    std::vector<CutOut> cutOuts_;
    BandPainting* outer_;
  };

  // From this layer's coordinates to its superlayer's: the transform, then the frame's origin.
  QTransform toSuperlayer() const { return transform_ * QTransform::fromTranslate(frame_.x(), frame_.y()); }
  // Draws the layer and its sublayers into the painter's current coordinates (the superlayer's).
  // With `devicePixels`, the painter is clipped to them and the sublayers whose bounds miss them
  // are left out. Once `stop` is set (by another thread), no further sublayer is begun: what is
  // drawn then is a part of the drawing, to be thrown away.
  void render(QPainter& painter, const QRegion* devicePixels = nullptr, const std::atomic<bool>* stop = nullptr) const;

 private:
  // The background, the shape and the sublayers, in the layer's own coordinates.
  void renderContent(QPainter& painter, const QRegion* devicePixels, const std::atomic<bool>* stop) const;
  // Draws the sublayer at `index` unless its bounds miss `devicePixels` or `stop` is set.
  void renderSublayer(std::size_t index, QPainter& painter, const QRegion* devicePixels, std::optional<QTransform>& toDevice,
                      const std::atomic<bool>* stop) const;

  QRectF frame_;
  QTransform transform_;
  float opacity_ = 1;
  std::optional<QColor> backgroundColor_;
  bool masksToBounds_ = false;
  std::shared_ptr<CanvasLayer> mask_;
  std::optional<QRectF> maskedContent_;
  std::optional<QRectF> bounds_;
  bool boundsHoldInk_ = false;
  std::vector<std::shared_ptr<CanvasLayer>> sublayers_;
  // Where the sublayers lie across, for the search; shared by copies, never changed once made.
  struct SublayerSpans;
  std::shared_ptr<const SublayerSpans> sublayerSpans_;
  std::optional<Shape> shape_;
  // The outline of the shape's stroke, from the last drawing that filled it.
  CanvasStrokeOutline strokeOutline_;
};
