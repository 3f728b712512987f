/*
 * Turns the current canvas snapshot and the user's export choices into a live preview and, on
 * request, into an artifact handed to a save or clipboard service. Each setter stores its value
 * and has prepare rebuild the preview, which publishes either a full result or a failure. An
 * export prepares once more, checks canExport, builds the artifact from fresh data and awaits the
 * service. The isExporting_ flag keeps a second export from starting meanwhile.
 */
#include "Library/WorkspaceExportController.hpp"

#include <charconv>
#include <cmath>

#include <QColor>
#include <QString>

#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainDrawing/NativeChainGeometry.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Export/ChainExportAppearance.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Export/CanvasExportRaster.hpp"
#include "Export/WorkspaceExportError.hpp"
#include "Library/CanvasColorFromHex.hpp"
#include "Text/UnicodeText.hpp"

using zelvora::EngineJSON;
using zelvora::WorkspaceExportError;
using zelvora::WorkspaceExportPreparation;

namespace {

// Shared by the checks on the drawing's extent and on the computed height.
constexpr std::string_view invalidDimensions = "The export image dimensions are invalid.";

// Takes channels from 0 to 255 and gives an opaque colour: 51 becomes 0.2.
CanvasColor rgb(double red, double green, double blue) { return CanvasColor{red / 255, green / 255, blue / 255, 1}; }

// The shortest decimal that reads back as the double; null for a value that is absent or not finite.
EngineJSON decimal(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return nullptr;
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
  // the error code is not read.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
  const auto parsed = zelvora::ExactDecimal::fromText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  return parsed ? EngineJSON(*parsed) : EngineJSON(nullptr);
}

}  // namespace

// These strings go into the export request and are also what format matches against.
std::string_view WorkspaceExportController::rawValue(Format format) {
  switch (format) {
    case Format::svg: return "svg";
    case Format::png: return "png";
    case Format::jpeg: return "jpeg";
    case Format::tikz: return "tikz";
  }
  return "svg";
}

// Searches through rawValue, so both directions share one table; the match is exact, and "SVG"
// finds nothing.
std::optional<WorkspaceExportController::Format> WorkspaceExportController::format(std::string_view raw) {
  for (const Format format : allFormats)
    if (rawValue(format) == raw) return format;
  return std::nullopt;
}

std::string_view WorkspaceExportController::title(Format format) {
  switch (format) {
    case Format::svg: return "SVG";
    case Format::png: return "PNG";
    case Format::jpeg: return "JPEG";
    case Format::tikz: return "TikZ";
  }
  return "SVG";
}

// TikZ has no name because runExport copies it as text instead of saving a file.
std::optional<std::string_view> WorkspaceExportController::filename(Format format) {
  switch (format) {
    case Format::svg: return "markov-chain.svg";
    case Format::png: return "markov-chain.png";
    case Format::jpeg: return "markov-chain.jpg";
    case Format::tikz: return std::nullopt;
  }
  return std::nullopt;
}

std::string_view WorkspaceExportController::mimeType(Format format) {
  switch (format) {
    case Format::svg: return "image/svg+xml";
    case Format::png: return "image/png";
    case Format::jpeg: return "image/jpeg";
    case Format::tikz: return "text/plain";
  }
  return "text/plain";
}

// The controller has to live in a shared_ptr, since runExport starts from weak_from_this.
std::shared_ptr<WorkspaceExportController> WorkspaceExportController::make(zelvora::ExportWorkspace workspace,
                                                                            CurveStrength curveStrength, GetSnapshot getSnapshot,
                                                                            DefaultGraphColor defaultGraphColor,
                                                                            CanvasStyle canvasStyle, DispatchExport dispatchExport) {
  return std::shared_ptr<WorkspaceExportController>(
      new WorkspaceExportController(workspace, std::move(curveStrength), std::move(getSnapshot), std::move(defaultGraphColor),
                                    std::move(canvasStyle), std::move(dispatchExport)));
}

// Only stores the callbacks; no snapshot is taken and no preview exists until prepare runs.
WorkspaceExportController::WorkspaceExportController(zelvora::ExportWorkspace workspace, CurveStrength curveStrength,
                                                     GetSnapshot getSnapshot, DefaultGraphColor defaultGraphColor,
                                                     CanvasStyle canvasStyle, DispatchExport dispatchExport)
    : workspace_(workspace), curveStrength_(std::move(curveStrength)), getSnapshot_(std::move(getSnapshot)),
      defaultGraphColor_(std::move(defaultGraphColor)), canvasStyle_(std::move(canvasStyle)), dispatchExport_(std::move(dispatchExport)) {}

void WorkspaceExportController::setFormat(Format format) {
  format_ = format;
  // JPEG has no alpha channel, so choosing it turns transparency off. The flag silences the
  // prepare inside setTransparent, leaving the single one at the end, which sees both changes.
  if (format == Format::jpeg && *transparent_) {
    synchronizing_ = true;
    setTransparent(false);
    synchronizing_ = false;
  }
  prepare();
}

void WorkspaceExportController::setAdvanced(bool advanced) {
  advanced_ = advanced;
  prepare();
}

void WorkspaceExportController::setGraphColorText(std::string text) { setColorText(graphColorText_, std::move(text)); }

void WorkspaceExportController::setBackgroundColorText(std::string text) { setColorText(backgroundColorText_, std::move(text)); }

// Limits the text by graphemes, not bytes, so a cut never splits a character. With a limit of 3,
// "abcde" has boundaries 0 to 5; six entries exceed 4, and the text is cut at boundary 3. The
// nested call gets a text within the limit, which ends the recursion.
void WorkspaceExportController::setColorText(zelvora::Published<std::string>& field, std::string text) {
  const std::vector<std::size_t> boundaries = UnicodeText::graphemeBoundaries(text);
  field = text;
  // The cut text goes through the same setter, which prepares on its own.
  if (boundaries.size() > colorTextLimit + 1) setColorText(field, text.substr(0, boundaries[colorTextLimit]));
  // prepare reads the published field, not the parameter, so after a cut it works on the shortened
  // text.
  prepare();
}

void WorkspaceExportController::setTransparent(bool transparent) {
  transparent_ = transparent;
  if (!synchronizing_) prepare();
}

// Built on first use, so an exception from its construction reaches the caller's error handling.
// The optional then stays empty and the next call tries again.
zelvora::WorkspaceExportDomain& WorkspaceExportController::domain() {
  if (!domain_) domain_.emplace(workspace_);
  return *domain_;
}

// The callbacks are asked anew on each call, so the request carries the present default colour and
// curve strength. Preview and artifact both use this function and so describe their choices in the
// same way.
EngineJSON WorkspaceExportController::exportRequest(const ChainCanvasSnapshot& snapshot) const {
  return EngineJSON(EngineJSON::Object{
      {"format", std::string(rawValue(*format_))},
      {"custom", *advanced_},
      {"graphColor", *graphColorText_},
      {"backgroundColor", *backgroundColorText_},
      {"transparent", *transparent_},
      {"canvasGraphColor", defaultGraphColor_()},
      {"polarEdgeCurveStrength", decimal(curveStrength_())},
      {"probabilityDisplay", snapshot.probabilityDisplay},
      {"selfLoopDisplay", snapshot.selfLoopDisplay},
  });
}

// Fits the height to the drawing's proportions: a width of 1000 with extents 300 by 200 gives
// 666.67, rounded to 667. Empty, inverted or non-finite bounds throw before the division.
CanvasSize WorkspaceExportController::exportSize(double width, const ChainBounds& bounds) {
  const double extentX = bounds.maxX - bounds.minX;
  const double extentY = bounds.maxY - bounds.minY;
  if (!(std::isfinite(extentX) && extentX > 0 && std::isfinite(extentY) && extentY > 0))
    throw WorkspaceExportError::invalid(std::string(invalidDimensions));
  // std::round takes halves away from zero.
  const double height = std::round(width * extentY / extentX);
  // A very flat drawing can round to nothing: width 1000 with extents 4000 by 1 gives 0.25, hence
  // 0, and is refused. The upper bound keeps the height within a signed 64-bit integer.
  if (!(std::isfinite(height) && height >= 1 && height < 0x1p63)) throw WorkspaceExportError::invalid(std::string(invalidDimensions));
  return CanvasSize{width, height};
}

// Throws instead of falling back to a default, so an unreadable colour stops the preview or the
// export.
CanvasColor WorkspaceExportController::exportColor(std::string_view text) {
  if (const auto color = canvasColorFromHex(text)) return *color;
  throw WorkspaceExportError::invalid("The resolved export color is invalid.");
}

NativeChainCanvasStyle WorkspaceExportController::exportStyle(const NativeChainCanvasStyle& base, const CanvasColor& graph,
                                                              const CanvasColor& background, bool transparent) {
  CanvasColor shownBackground = background;
  // Only alpha changes; node fills take the same colour below, so nodes become see-through along
  // with the background.
  if (transparent) shownBackground.alpha = 0;
  NativeChainCanvasStyle style = base;
  style.background = shownBackground;
  style.graph = graph;
  style.text = graph;
  style.edge = graph;
  style.node = graph;
  style.nodeFill = shownBackground;
  // Clearing these two keeps the base theme's surface and annotation colours out of the exported
  // picture.
  style.surface = std::nullopt;
  style.annotationText = std::nullopt;
  // From here on the values are fixed, so these marks look the same whichever theme the base style
  // comes from.
  style.splittingSetA = rgb(217, 67, 143);
  style.splittingSetB = rgb(7, 157, 181);
  style.targetRing = CanvasColor{1, 1, 1, 1};
  style.simulatorTransition = CanvasColor{1, 1, 1, 1};
  style.minigraphHaloColor = rgb(216, 179, 92);
  style.minigraphHaloOpacities = {0.92, 0.7, 0.38};
  style.minigraphHighlightStroke = rgb(5, 5, 5);
  style.minigraphHighlightStrokeWidth = 0.03;
  return style;
}

std::optional<std::string> WorkspaceExportController::previewPage(Format format, const std::string& graphColor, const CanvasColor& surface) {
  using namespace ChainExportAppearance;
  const std::string white(defaultBackgroundColor);
  // A TikZ picture leaves its background to the page it is set on, a white one, and its ink is
  // chosen for that page.
  if (format == Format::tikz) return white;
  // Other pictures are seen on the preview's box, the theme's canvas colour, unless their ink
  // would not stand out from it (black typed in the dark theme): then on the page it suits best.
  if (!isSixDigitHexColor(graphColor)) return std::nullopt;
  // QColor::name gives "#rrggbb" without alpha, which puts the surface in the same text form as
  // the ink.
  const QColor box = QColor::fromRgbF(float(surface.red), float(surface.green), float(surface.blue));
  if (contrastRatio(graphColor, box.name().toStdString()) >= minimumContrastRatio) return std::nullopt;
  const std::string black(defaultGraphColor);
  // Equal contrast goes to the white page.
  return contrastRatio(graphColor, white) >= contrastRatio(graphColor, black) ? white : black;
}

// Shared by preview and artifact, which differ in the preparation and size they pass. The size
// should come from exportSize on the same bounds, so that the viewport has the drawing's
// proportions up to rounding.
std::string WorkspaceExportController::sceneData(const ChainCanvasSnapshot& snapshot, const WorkspaceExportPreparation& preparation,
                                                 CanvasSize size) const {
  const CanvasColor graph = exportColor(preparation.colors.graphColor);
  const CanvasColor background = exportColor(preparation.colors.backgroundColor);
  const NativeChainCanvasStyle style = exportStyle(canvasStyle_(), graph, background, preparation.colors.transparent);
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  const CanvasViewport viewport(preparation.bounds, size);
  return NativeChainGeometry::exportSceneData(snapshot, viewport, style, presentation);
}

// Rebuilds the preview from a new snapshot. Most results are computed into locals before anything
// is published, and an exception at any step ends in publishFailure, so callers never see it
// thrown.
void WorkspaceExportController::prepare() {
  try {
    const ChainCanvasSnapshot snapshot = getSnapshot_();
    zelvora::WorkspaceExportDomain& exportDomain = domain();
    const EngineJSON request = exportRequest(snapshot);
    WorkspaceExportPreparation prepared = exportDomain.preparation(snapshot, request);
    const CanvasSize size = exportSize(previewWidth, prepared.bounds);
    // The page colour is put into a copy for the preview alone; preparation_ keeps the user's
    // transparency.
    WorkspaceExportPreparation shown = prepared;
    if (shown.colors.transparent) {
      // No page means the scene stays transparent and the preview's own box shows behind it.
      if (const std::optional<std::string> page = previewPage(*format_, shown.colors.graphColor, canvasStyle_().background)) {
        shown.colors.backgroundColor = *page;
        shown.colors.transparent = false;
      }
    }
    std::string scene = sceneData(snapshot, shown, size);
    // Copied out first, because prepared is moved from two lines further down.
    const std::string error = prepared.error;
    previewSceneData_ = std::move(scene);
    preparation_ = std::move(prepared);
    previewAspectRatio_ = size.width / size.height;
    // Other formats clear the preamble, so none is left over after switching away from TikZ.
    preamble_ = *format_ == Format::tikz ? exportDomain.tikzPayload(snapshot, request).preamble : std::string();
    // A preparation may carry an error without throwing: the preview still appears, while the
    // message is shown and canExport refuses.
    message_ = error;
    messageIsError_ = !error.empty();
  } catch (...) {
    publishFailure(zelvora::errorDescription(std::current_exception()));
  }
}

// Dropping the preparation and the scene also makes canExport false until a later prepare
// succeeds.
void WorkspaceExportController::publishFailure(std::string message) {
  preparation_ = std::nullopt;
  previewSceneData_ = std::nullopt;
  preamble_ = std::string();
  message_ = std::move(message);
  messageIsError_ = true;
}

// The error is checked apart from the presence of a preparation, because prepare publishes both
// together when the domain reports one.
bool WorkspaceExportController::canExport() const {
  return preparation_->has_value() && (*preparation_)->error.empty() && previewSceneData_->has_value() && !*isExporting_;
}

// Computes everything again instead of reusing the preview, so the artifact follows the snapshot
// at this moment. It passes the unmodified preparation on, and the preview's substitute page never
// reaches the output.
zelvora::WorkspaceExportArtifact WorkspaceExportController::makeArtifact() {
  const ChainCanvasSnapshot snapshot = getSnapshot_();
  zelvora::WorkspaceExportDomain& exportDomain = domain();
  const EngineJSON request = exportRequest(snapshot);
  const WorkspaceExportPreparation prepared = exportDomain.preparation(snapshot, request);
  // Turns a reported error into an exception, which runExport handles like other failures.
  if (!prepared.error.empty()) throw WorkspaceExportError::invalid(prepared.error);
  const Format chosen = *format_;
  QByteArray bytes;
  switch (chosen) {
    case Format::png:
    case Format::jpeg: {
      const CanvasSize size = exportSize(rasterWidth, prepared.bounds);
      bytes = CanvasExportRaster::encode(sceneData(snapshot, prepared, size),
                                         chosen == Format::jpeg ? CanvasExportRaster::Format::jpeg : CanvasExportRaster::Format::png,
                                         size.width, size.height);
      break;
    }
    case Format::tikz: {
      const std::string tikz = exportDomain.tikzPayload(snapshot, request).tikz;
      // This constructor copies the bytes, so they outlive the local string.
      bytes = QByteArray(tikz.data(), static_cast<qsizetype>(tikz.size()));
      break;
    }
    case Format::svg: {
      // SVG uses the preview's width, while the raster formats have a width of their own.
      const CanvasSize size = exportSize(previewWidth, prepared.bounds);
      // The metadata is the snapshot's text, included only when the user's option is on.
      const std::optional<std::string> metadata = *includeMetadata_ ? std::optional<std::string>(snapshot.text) : std::nullopt;
      const std::string svg = exportDomain.svgDocument(sceneData(snapshot, prepared, size), metadata);
      bytes = QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
      break;
    }
  }
  const std::optional<std::string_view> name = filename(chosen);
  return zelvora::WorkspaceExportArtifact{bytes, name ? std::optional<std::string>(*name) : std::nullopt, std::string(mimeType(chosen))};
}

// Gives true only when the text was copied or the service confirmed a save. Failures are published
// as messages, not thrown to the awaiting caller.
QCoro::Task<bool> WorkspaceExportController::runExport() {
  zelvora::HeldBetweenWaits<WorkspaceExportController> self(weak_from_this());
  if (!self || *self->isExporting_) co_return false;
  // The canvas may have changed without a setter being called, so the check below needs a new
  // preparation.
  self->prepare();
  if (!self->canExport()) co_return false;
  // Set only after canExport, which demands that it is false. No wait lies between the check and
  // this line, so another call on the same thread cannot slip in.
  self->isExporting_ = true;
  const bool copies = *self->format_ == Format::tikz;
  // Takes the controller as a parameter, so the lambda captures no pointer that would have to stay
  // valid over the wait. For TikZ the given description is replaced by a fixed sentence.
  const auto fail = [copies](WorkspaceExportController& controller, std::string description) {
    controller.message_ = copies ? std::string("Could not copy the TikZ payload.") : std::move(description);
    controller.messageIsError_ = true;
    controller.isExporting_ = false;
  };
  EngineJSON request;
  try {
    const zelvora::WorkspaceExportArtifact artifact = self->makeArtifact();
    if (copies) {
      // Ill-formed UTF-8 reads as U+FFFD.
      const std::string text = QString::fromUtf8(artifact.data).toStdString();
      request = EngineJSON::Object{{"service", "clipboard.writeText"}, {"payload", EngineJSON::Object{{"text", text}}}};
    } else {
      request = EngineJSON::Object{{"service", "export.save"},
                                   {"payload", EngineJSON::Object{{"filename", artifact.filename.value_or("")},
                                                                  {"mimeType", artifact.mimeType},
                                                                  {"base64", artifact.data.toBase64().toStdString()}}}};
    }
  } catch (...) {
    fail(*self.get(), zelvora::errorDescription(std::current_exception()));
    co_return false;
  }
  std::optional<EngineJSON> answer;
  std::exception_ptr failure;
  try {
    // The controller may go away during the wait, so self has to be tested again before it is
    // used.
    auto released = self.across(self->dispatchExport_(std::move(request)));
    answer = co_await std::move(released);
  } catch (...) {
    // Kept for later, because the controller's presence must be checked before a failure can be
    // reported to it.
    failure = std::current_exception();
  }
  // The workspace went while the service ran: nothing is left to report to.
  if (!self) co_return false;
  if (failure) {
    fail(*self.get(), zelvora::errorDescription(failure));
    co_return false;
  }
  // For a copy, an answer without an exception is enough; its content is not read.
  if (copies) {
    self->message_ = std::string("TikZ payload copied.");
    self->messageIsError_ = false;
    self->isExporting_ = false;
    co_return true;
  }
  self->isExporting_ = false;
  // A missing, non-boolean or false "saved" gives false without an error message, leaving the
  // empty message from prepare in place.
  const EngineJSON* saved = answer->member("saved");
  co_return saved != nullptr && saved->boolPayload() != nullptr && *saved->boolPayload();
}
