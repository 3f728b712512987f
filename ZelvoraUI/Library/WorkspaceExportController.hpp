#pragma once
// The state and work behind the export sheet of both workspaces: the user's choices (format,
// metadata, custom colours, transparency), the preparation and preview scene they give, and the
// export itself, handed to the application's export service as a save or a clipboard copy.
// Everything about the workspace comes through the closures given at creation. Every settable
// field acts on each assignment, an equal value too. Main thread only; made with make(), since an
// export holds the controller only between its waits.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <qcoro/qcorotask.h>

#include "Canvas/CanvasViewport.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Engine/EngineJSON.hpp"
#include "Export/WorkspaceExportArtifact.hpp"
#include "Export/WorkspaceExportDomain.hpp"
#include "Export/WorkspaceExportPreparation.hpp"
#include "Observation/Published.hpp"

class WorkspaceExportController : public std::enable_shared_from_this<WorkspaceExportController> {
public:
  enum class Format { svg, png, jpeg, tikz };
  static constexpr std::array<Format, 4> allFormats{Format::svg, Format::png, Format::jpeg, Format::tikz};
  static std::string_view rawValue(Format format);
  static std::optional<Format> format(std::string_view rawValue);
  static std::string_view title(Format format);
  static std::optional<std::string_view> filename(Format format);
  static std::string_view mimeType(Format format);

  using CurveStrength = std::function<std::optional<double>()>;
  // Throws when the workspace has no drawable snapshot.
  using GetSnapshot = std::function<ChainCanvasSnapshot()>;
  // "#ffffff" or "#000000": the canvas ink.
  using DefaultGraphColor = std::function<std::string()>;
  using CanvasStyle = std::function<NativeChainCanvasStyle()>;
  using DispatchExport = std::function<QCoro::Task<zelvora::EngineJSON>(zelvora::EngineJSON)>;

  static constexpr double previewWidth = 1200;
  static constexpr double rasterWidth = 1600;
  static constexpr std::size_t colorTextLimit = 32;

  static std::shared_ptr<WorkspaceExportController> make(zelvora::ExportWorkspace workspace, CurveStrength curveStrength,
                                                         GetSnapshot getSnapshot, DefaultGraphColor defaultGraphColor,
                                                         CanvasStyle canvasStyle, DispatchExport dispatchExport);
  WorkspaceExportController(const WorkspaceExportController&) = delete;
  WorkspaceExportController& operator=(const WorkspaceExportController&) = delete;

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }

  const zelvora::Published<Format>& format() const { return format_; }
  const zelvora::Published<bool>& includeMetadata() const { return includeMetadata_; }
  const zelvora::Published<bool>& advanced() const { return advanced_; }
  const zelvora::Published<std::string>& graphColorText() const { return graphColorText_; }
  const zelvora::Published<std::string>& backgroundColorText() const { return backgroundColorText_; }
  const zelvora::Published<bool>& transparent() const { return transparent_; }
  const zelvora::Published<std::optional<zelvora::WorkspaceExportPreparation>>& preparation() const { return preparation_; }
  const zelvora::Published<std::optional<std::string>>& previewSceneData() const { return previewSceneData_; }
  const zelvora::Published<double>& previewAspectRatio() const { return previewAspectRatio_; }
  const zelvora::Published<std::string>& preamble() const { return preamble_; }
  const zelvora::Published<std::string>& message() const { return message_; }
  const zelvora::Published<bool>& messageIsError() const { return messageIsError_; }
  const zelvora::Published<bool>& isExporting() const { return isExporting_; }

  // JPEG has no transparency: choosing it turns `transparent` off without a preparation of its
  // own, then prepares once. Leaving JPEG does not turn it back on.
  void setFormat(Format format);
  // Read only when an SVG is built; prepares nothing.
  void setIncludeMetadata(bool include) { includeMetadata_ = include; }
  void setAdvanced(bool advanced);
  // Texts longer than 32 user-perceived characters keep their first 32.
  void setGraphColorText(std::string text);
  void setBackgroundColorText(std::string text);
  void setTransparent(bool transparent);

  // Rebuilds the preparation, preview, preamble and message for the current choices; a failure is
  // published as the message. Never throws.
  void prepare();
  bool canExport() const;
  // Saves the file, or copies the TikZ text; true when the file was saved or the text copied. A
  // refusal, failure or cancelled save answers false with the message published.
  QCoro::Task<bool> runExport();

  // The pixel size of an export `width` wide of a drawing within `bounds`, the height rounded to
  // the nearest whole pixel (halves away from zero). Throws WorkspaceExportError.
  static CanvasSize exportSize(double width, const ChainBounds& bounds);
  // A resolved colour text, "#" and six hexadecimal digits, as an opaque colour. Throws
  // WorkspaceExportError.
  static CanvasColor exportColor(std::string_view text);
  // The style exports are drawn in: the user's graph colour over the background, hollow nodes on a
  // transparent one.
  static NativeChainCanvasStyle exportStyle(const NativeChainCanvasStyle& base, const CanvasColor& graph,
                                            const CanvasColor& background, bool transparent);
  // The page, "#rrggbb", the preview of a picture of `graphColor` ink on a transparent background
  // is shown on, so that it reads whatever its colours; none where it reads on the preview's box,
  // whose colour is `surface`.
  static std::optional<std::string> previewPage(Format format, const std::string& graphColor, const CanvasColor& surface);

private:
  WorkspaceExportController(zelvora::ExportWorkspace workspace, CurveStrength curveStrength, GetSnapshot getSnapshot,
                            DefaultGraphColor defaultGraphColor, CanvasStyle canvasStyle, DispatchExport dispatchExport);

  void setColorText(zelvora::Published<std::string>& field, std::string text);
  zelvora::WorkspaceExportDomain& domain();
  zelvora::EngineJSON exportRequest(const ChainCanvasSnapshot& snapshot) const;
  std::string sceneData(const ChainCanvasSnapshot& snapshot, const zelvora::WorkspaceExportPreparation& preparation,
                        CanvasSize size) const;
  zelvora::WorkspaceExportArtifact makeArtifact();
  void publishFailure(std::string message);

  zelvora::ExportWorkspace workspace_;
  CurveStrength curveStrength_;
  GetSnapshot getSnapshot_;
  DefaultGraphColor defaultGraphColor_;
  CanvasStyle canvasStyle_;
  DispatchExport dispatchExport_;
  std::optional<zelvora::WorkspaceExportDomain> domain_;
  bool synchronizing_ = false;

  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  zelvora::Published<Format> format_{objectWillChange_, Format::svg};
  zelvora::Published<bool> includeMetadata_{objectWillChange_, true};
  zelvora::Published<bool> advanced_{objectWillChange_, false};
  zelvora::Published<std::string> graphColorText_{objectWillChange_};
  zelvora::Published<std::string> backgroundColorText_{objectWillChange_};
  zelvora::Published<bool> transparent_{objectWillChange_, true};
  zelvora::Published<std::optional<zelvora::WorkspaceExportPreparation>> preparation_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> previewSceneData_{objectWillChange_};
  zelvora::Published<double> previewAspectRatio_{objectWillChange_, 1.0};
  zelvora::Published<std::string> preamble_{objectWillChange_};
  zelvora::Published<std::string> message_{objectWillChange_};
  zelvora::Published<bool> messageIsError_{objectWillChange_, false};
  zelvora::Published<bool> isExporting_{objectWillChange_, false};
};
