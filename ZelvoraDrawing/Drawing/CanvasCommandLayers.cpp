#include "Drawing/CanvasCommandLayers.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "Drawing/CanvasPoolWork.hpp"
#include "Scene/CanvasRectUnion.hpp"

namespace CanvasCommandLayers {

void configureShapeLayer(CanvasLayer& layer, const CanvasCommand::Path& path, const QRectF& frame) {
  layer.setTransform({});
  layer.setFrame(frame);
  CanvasLayer::Shape& shape = *layer.shape();
  shape.path = path.geometry;
  shape.fillColor = path.fill;
  shape.evenOdd = path.evenOdd;
  shape.strokeColor = path.stroke.color;
  shape.lineWidth = path.stroke.width;
  shape.lineCap = path.stroke.cap;
  shape.lineJoin = path.stroke.join;
  shape.miterLimit = path.stroke.miterLimit;
  shape.lineDashPattern = path.stroke.dash.empty() ? std::nullopt : std::optional(path.stroke.dash);
  shape.lineDashPhase = path.stroke.dashOffset;
  layer.setTransform(path.transform);
}

namespace {

// A text of more glyphs than this has its layers made a run of that many glyphs at a time, on the
// thread pool and the calling thread at once: a 100,000-letter name took 90-130 ms of the main
// thread as one run.
constexpr std::size_t glyphsPerRun = 4096;

std::shared_ptr<CanvasLayer> textLayer(const CanvasCommand::Text& text, const QRectF& frame) {
  if (text.strokeExpansion != 0) return nullptr;
  auto container = CanvasLayer::container(frame);
  container->setTransform(text.transform);
  // Each run of a glyph is one shape layer placed by the glyph's placement, as a container of the
  // glyph's runs placed so would place it: a long name has a glyph for each of its letters, and
  // a container for each doubled the layers made. Each knows the area its outline covers,
  // antialiasing and all, so a drawing of some pixels (a band, a patch, a column a few pixels
  // wide) leaves out the letters away from them: with two pixels around each, a long name drawn
  // small in columns of three had every letter filled in two or three of them.
  const QTransform toFrame = QTransform::fromTranslate(frame.x(), frame.y());
  // Repeated letters share their laid out line, and so its outline's bounds, found before the runs
  // of glyphs are made: a path works its bounds out on first use and keeps them, which two
  // threads must not do to one path at once.
  std::unordered_map<const QPainterPath*, QRectF> outlineBounds;
  const CanvasTextLine* lastLine = nullptr;
  for (const CanvasCommand::Text::Glyph& glyph : text.glyphs) {
    if (glyph.line.get() == lastLine) continue;
    lastLine = glyph.line.get();
    for (const CanvasTextLine::Run& run : glyph.line->runs()) {
      if (run.outline.isEmpty()) continue;
      auto [known, added] = outlineBounds.try_emplace(&run.outline);
      if (added) known->second = run.outline.boundingRect();
    }
  }
  const std::size_t glyphCount = text.glyphs.size();
  std::vector<std::vector<std::shared_ptr<CanvasLayer>>> runLayers((glyphCount + glyphsPerRun - 1) / glyphsPerRun);
  CanvasPoolWork::run(runLayers.size(), [&](std::size_t part) {
    std::vector<std::shared_ptr<CanvasLayer>>& made = runLayers[part];
    for (std::size_t g = part * glyphsPerRun; g < std::min(glyphCount, (part + 1) * glyphsPerRun); ++g) {
      const CanvasCommand::Text::Glyph& glyph = text.glyphs[g];
      QTransform placement;
      placement.translate(glyph.x, glyph.y);
      placement.rotate(glyph.rotation);
      const QTransform runTransform = frame.topLeft().isNull() ? placement : toFrame * placement;
      for (const CanvasTextLine::Run& run : glyph.line->runs()) {
        auto runLayer = CanvasLayer::shapeLayer();
        runLayer->setFrame(frame);
        runLayer->setTransform(runTransform);
        if (!run.outline.isEmpty()) runLayer->setInkBounds(runLayer->toSuperlayer().mapRect(outlineBounds.at(&run.outline)));
        runLayer->shape()->path = run.outline;
        runLayer->shape()->fillColor = text.foreground;
        runLayer->shape()->strokeColor.reset();
        made.push_back(std::move(runLayer));
      }
    }
  });
  std::vector<std::shared_ptr<CanvasLayer>> sublayers;
  if (runLayers.size() == 1) {
    sublayers = std::move(runLayers.front());
  } else {
    std::size_t count = 0;
    for (const auto& made : runLayers) count += made.size();
    sublayers.reserve(count);
    for (auto& made : runLayers) std::move(made.begin(), made.end(), std::back_inserter(sublayers));
  }
  container->setSublayers(std::move(sublayers));
  // The glyphs lie along their lines: a band or column finds its letters without testing the others.
  container->keepSublayerSpans();
  return container;
}

std::shared_ptr<CanvasLayer> groupLayer(const CanvasCommand::Group& group, const QRectF& frame) {
  auto current = CanvasLayer::container(frame);
  std::optional<QRectF> content;
  for (const CanvasCommand& child : group.children) {
    auto layer = makeLayer(child, frame);
    if (!layer) return nullptr;
    current->addSublayer(std::move(layer));
    uniteRect(content, child.bounds());
  }
  current->setOpacity(static_cast<float>(group.opacity));
  for (const CanvasClip& clip : group.clips) {
    auto mask = CanvasLayer::shapeLayer();
    mask->setFrame(frame);
    mask->shape()->fillColor = QColor(Qt::white);
    mask->shape()->strokeColor.reset();
    mask->shape()->path = clip.path;
    auto wrapper = CanvasLayer::container(frame);
    if (clip.subtract) {
      mask->shape()->evenOdd = true;
      wrapper->setOutsideMask(std::move(mask), content.value_or(QRectF()));
    } else {
      wrapper->setMask(std::move(mask));
    }
    wrapper->addSublayer(std::move(current));
    current = std::move(wrapper);
  }
  return current;
}

}  // namespace

std::shared_ptr<CanvasLayer> makeLayer(const CanvasCommand& command, const QRectF& frame) {
  if (const auto* path = command.as<CanvasCommand::Path>()) {
    if (path->stroke.nonScaling) return nullptr;
    auto layer = CanvasLayer::shapeLayer();
    configureShapeLayer(*layer, *path, frame);
    return layer;
  }
  if (const auto* text = command.as<CanvasCommand::Text>()) return textLayer(*text, frame);
  if (const auto* group = command.as<CanvasCommand::Group>()) return groupLayer(*group, frame);
  return nullptr;
}

void makeLayers(const std::vector<CanvasCommand>& commands, const std::vector<std::size_t>& places, const QRectF& frame,
                std::vector<std::shared_ptr<CanvasLayer>>& layers) {
  // From this many layers on, they are made on the thread pool, in runs of at least `shortestRun`.
  constexpr std::size_t parallelFrom = 64;
  constexpr std::size_t shortestRun = 16;
  if (places.size() < parallelFrom) {
    for (const std::size_t i : places) layers[i] = makeLayer(commands[i], frame);
    return;
  }
  const std::size_t runCount = std::max<std::size_t>(places.size() / shortestRun, 1);
  std::vector<std::pair<std::size_t, std::size_t>> runs(runCount);
  for (std::size_t k = 0; k < runCount; ++k) runs[k] = {places.size() * k / runCount, places.size() * (k + 1) / runCount};
  // The calling thread makes runs too: it is often a thread of the pool itself (a scene prepared
  // ahead), and a pool whose every thread waited for runs queued behind them would never get to them.
  CanvasPoolWork::run(runs.size(), [&](std::size_t r) {
    for (std::size_t k = runs[r].first; k < runs[r].second; ++k) layers[places[k]] = makeLayer(commands[places[k]], frame);
  });
}

std::shared_ptr<CanvasLayer> containerLayer(const std::vector<CanvasCommand>& commands, const std::shared_ptr<CanvasLayer>& existing,
                                            const QRectF& frame) {
  const auto scalingPath = [](const CanvasCommand& c) {
    const auto* path = c.as<CanvasCommand::Path>();
    return path && !path->stroke.nonScaling;
  };
  const bool reusable = existing && !existing->mask() &&
                        std::all_of(existing->sublayers().begin(), existing->sublayers().end(), [](const auto& l) { return l->isShape(); }) &&
                        std::all_of(commands.begin(), commands.end(), scalingPath);
  if (reusable) {
    existing->setFrame(frame);
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const auto& path = *commands[i].as<CanvasCommand::Path>();
      if (i < existing->sublayers().size()) {
        configureShapeLayer(*existing->sublayers()[i], path, frame);
        existing->sublayers()[i]->setBounds(commands[i].bounds());
      } else {
        auto layer = CanvasLayer::shapeLayer();
        configureShapeLayer(*layer, path, frame);
        layer->setBounds(commands[i].bounds());
        existing->addSublayer(std::move(layer));
      }
    }
    existing->removeSublayers(commands.size());
    return existing;
  }
  auto container = CanvasLayer::container(frame);
  for (const CanvasCommand& command : commands) {
    auto layer = makeLayer(command, frame);
    if (!layer) return nullptr;
    layer->setBounds(command.bounds());
    container->addSublayer(std::move(layer));
  }
  return container;
}

}  // namespace CanvasCommandLayers
