#pragma once
// Where the view library's controllers reach the platform: a request {"service", "payload"}
// saves an exported file through the save panel ("export.save"), puts text on the clipboard
// ("clipboard.writeText"), shows an exact value in its own window ("exactValues.open") or reads
// the shipped exact value ("exactValues.load"). Every refusal is thrown to the sender with its
// fixed sentence; the bridge shows no alert of its own. The file write, the exact value's JSON
// text and the resource read run on the thread pool. Main thread only.

#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stop_token>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Shell/NativeExportSavePanel.hpp"
#include "Shell/NativeResources.hpp"

class NativeExportBridge {
 public:
  // The exact-value document below the resources folder.
  static constexpr const char* exactValueDocument = "ostrel/benchmarks/cover-flint/results-native-q5-exact.json";

  explicit NativeExportBridge(NativeBundle bundle = NativeBundle::main(),
                              std::shared_ptr<NativeExportSavePanel> savePanel = NativeExportSavePanel::standard());

  // The answer to `request`; throws WorkspaceExportServiceError with the service's sentence, a
  // platform error of the write or the read unchanged, or CancellationError when `stop` was
  // requested while an exact value's text was prepared.
  QCoro::Task<zelvora::EngineJSON> dispatch(zelvora::EngineJSON request, std::stop_token stop = {});
  // dispatch on the bridge, from the main thread.
  static QCoro::Task<zelvora::EngineJSON> dispatchOnMainActor(std::shared_ptr<NativeExportBridge> bridge,
                                                              zelvora::EngineJSON request);

  const NativeBundle& bundle() const { return bundle_; }

  // The exact-value windows now open.
  static std::vector<QWidget*> openExactValueWindows();

 private:
  NativeBundle bundle_;
  std::shared_ptr<NativeExportSavePanel> savePanel_;
};
