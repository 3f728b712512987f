#include "Shell/NativeExportBridge.hpp"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QVBoxLayout>

#include "Concurrency/FutureFinished.hpp"

#include <map>
#include <stdexcept>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/PoolWork.hpp"
#include "Export/WorkspaceExportServiceError.hpp"
#include "Export/WorkspaceExportServices.hpp"
#include "Shell/WorkspaceKeyMonitor.hpp"
#include "Window/WorkspaceWindowScreenFit.hpp"

namespace Services = zelvora::WorkspaceExportServices;
using zelvora::EngineJSON;
using zelvora::WorkspaceExportServiceError;

namespace {

// A window showing one exact value's JSON text, over the window that opened it as its transient
// child (a window manager left to place it put it anywhere, half off the screen among others); it
// leaves the table of open windows, which ends it, when it closes or its opener goes.
class ExactValueWindow final : public QWidget {
 public:
  // A window of the dialog kind, which X window managers keep over its transient parent, with the
  // title bar, close, minimise and resize controls of a document window.
  static constexpr Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

  ExactValueWindow(const QUuid& id, const QString& text, QWidget* parentWindow) : QWidget(parentWindow, flags), id_(id) {
    setWindowTitle(QStringLiteral("Exact value"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QPlainTextEdit(this);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("DejaVu Sans Mono"));  // Menlo's stand-in
    font.setPointSizeF(QApplication::font().pointSizeF());
    view->setFont(font);
    view->setPlainText(text);
    layout->addWidget(view);
    if (parentWindow != nullptr) {
      WorkspaceKeyMonitor::shareApplicationCommands(*parentWindow, *this);
      QRect over(QPoint(), parentWindow->size());
      over.moveCenter(parentWindow->geometry().center());
      setGeometry(over);
    } else {
      resize(640, 480);
    }
    // Wholly on the screen once the window manager has placed and framed it.
    new WorkspaceWindowScreenFit(this);
  }
  ~ExactValueWindow() override { open().erase(id_); }

  static std::map<QUuid, ExactValueWindow*>& open() {
    static std::map<QUuid, ExactValueWindow*> windows;
    return windows;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    open().erase(id_);
    deleteLater();
  }

 private:
  QUuid id_;
};

// The key window, else the main window, else none.
QWidget* keyOrMainWindow() {
  if (QWidget* key = QApplication::activeWindow()) return key;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && qobject_cast<QMainWindow*>(window) != nullptr) return window;
  }
  return nullptr;
}

// The folder of the last export of this run when it still exists, else the Desktop folder, else
// the Downloads folder, else HOME: a folder that exists, so that the dialog never falls back to
// the program's working folder.
std::optional<std::filesystem::path>& lastExportFolder() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::optional<std::filesystem::path> startFolder() {
  std::error_code error;
  if (const auto& last = lastExportFolder(); last && std::filesystem::is_directory(*last, error)) return last;
  for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation, QStandardPaths::HomeLocation}) {
    const QStringList folders = QStandardPaths::standardLocations(location);
    if (folders.isEmpty()) continue;
    const std::filesystem::path folder = folders.constFirst().toStdString();
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  return std::nullopt;
}

// Writes the bytes atomically: a failed write leaves nothing at the path.
void writeAtomically(const std::filesystem::path& path, const QByteArray& data) {
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    throw std::runtime_error(file.errorString().toStdString());
  }
}

QThreadPool& backgroundPool() { return *QThreadPool::globalInstance(); }

QCoro::Task<EngineJSON> save(const EngineJSON& payload, std::shared_ptr<NativeExportSavePanel> panel) {
  const zelvora::WorkspaceExportFile file = Services::exportFile(payload);
  // A dialog of the key window, else of the main window, so that a window system that places a
  // window's dialogs over it does so: a compositor may have given no window the keyboard.
  auto choice = panel->choose({file.filename, file.mimeType, startFolder(), keyOrMainWindow()});
  const std::optional<std::filesystem::path> path = co_await std::move(choice);
  if (!path) co_return EngineJSON(EngineJSON::Object{{"saved", EngineJSON(false)}});
  auto written = zelvora::runOnPool(backgroundPool(), [path = *path, data = file.data] { writeAtomically(path, data); });
  auto finished = zelvora::FutureFinished(std::move(written));
  co_await finished;
  lastExportFolder() = path->parent_path();
  co_return EngineJSON(EngineJSON::Object{{"saved", EngineJSON(true)}});
}

EngineJSON copyText(const EngineJSON& payload) {
  const QString text = QString::fromStdString(Services::clipboardText(payload));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
  const QMimeData* held = clipboard->mimeData();
  if (held == nullptr || !held->hasText() || held->text() != text) {
    throw WorkspaceExportServiceError("Could not copy the TikZ payload.");
  }
  return EngineJSON(true);
}

QCoro::Task<EngineJSON> openExactValue(const EngineJSON& payload, std::stop_token stop) {
  const zelvora::WorkspaceExactValueDetails details = Services::exactValueDetails(payload);
  auto prepared = zelvora::runOnPool(backgroundPool(), [details] { return details.jsonText(); });
  auto finished = zelvora::FutureFinished(std::move(prepared));
  const std::string text = co_await finished;
  if (stop.stop_requested()) throw zelvora::CancellationError();
  const QUuid id = QUuid::createUuid();
  auto* window = new ExactValueWindow(id, QString::fromStdString(text), keyOrMainWindow());
  ExactValueWindow::open()[id] = window;
  window->show();
  window->raise();
  window->activateWindow();
  co_return EngineJSON(true);
}

QCoro::Task<EngineJSON> loadExactValue(const EngineJSON& payload, std::filesystem::path document) {
  const std::string id = Services::exactValueID(payload);
  auto read = zelvora::runOnPool(backgroundPool(), [document] { return Services::loadBundledExactValue(document.string()); });
  auto finished = zelvora::FutureFinished(std::move(read));
  const std::string fraction = co_await finished;
  co_return EngineJSON(EngineJSON::Object{{"valueId", EngineJSON(id)}, {"fraction", EngineJSON(fraction)}});
}

}  // namespace

NativeExportBridge::NativeExportBridge(NativeBundle bundle, std::shared_ptr<NativeExportSavePanel> savePanel)
    : bundle_(std::move(bundle)), savePanel_(std::move(savePanel)) {}

QCoro::Task<EngineJSON> NativeExportBridge::dispatch(EngineJSON request, std::stop_token stop) {
  const Services::Request split = Services::request(request);
  if (split.service == "export.save") {
    auto saving = save(split.payload, savePanel_);
    co_return co_await std::move(saving);
  }
  if (split.service == "clipboard.writeText") co_return copyText(split.payload);
  if (split.service == "exactValues.open") {
    auto opening = openExactValue(split.payload, stop);
    co_return co_await std::move(opening);
  }
  if (split.service == "exactValues.load") {
    auto loading = loadExactValue(split.payload, nativeResourcesURL(bundle_) / exactValueDocument);
    co_return co_await std::move(loading);
  }
  throw WorkspaceExportServiceError("Unsupported native export service: " + split.service);
}

QCoro::Task<EngineJSON> NativeExportBridge::dispatchOnMainActor(std::shared_ptr<NativeExportBridge> bridge, EngineJSON request) {
  auto answer = bridge->dispatch(std::move(request));
  co_return co_await std::move(answer);
}

std::vector<QWidget*> NativeExportBridge::openExactValueWindows() {
  std::vector<QWidget*> windows;
  for (const auto& [id, window] : ExactValueWindow::open()) windows.push_back(window);
  return windows;
}
