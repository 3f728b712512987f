/*
 * Asks for a save path with a file dialog and turns the dialog's signals into one awaited answer.
 * The MIME type picks the filter and suffix, the dialog opens without blocking, and the coroutine
 * waits on a future that either the finished or the destroyed signal settles.
 */
#include "Shell/NativeExportSavePanel.hpp"

#include <QFileDialog>
#include <QFuture>
#include <QPromise>

#include "Concurrency/FutureFinished.hpp"

namespace {

// How the dialog offers one file type: its name filter and the extension a name typed without one
// gets.
struct FileType {
  QString filter;
  QString suffix;
};

FileType fileTypeOf(const std::string& mimeType) {
  if (mimeType == "image/svg+xml") return {QStringLiteral("SVG image (*.svg)"), QStringLiteral("svg")};
  if (mimeType == "image/png") return {QStringLiteral("PNG image (*.png)"), QStringLiteral("png")};
  if (mimeType == "image/jpeg") return {QStringLiteral("JPEG image (*.jpg *.jpeg)"), QStringLiteral("jpg")};
  // Any other type, an empty one included, is offered as JSON.
  return {QStringLiteral("JSON document (*.json)"), QStringLiteral("json")};
}

using Choice = std::optional<std::filesystem::path>;

class FileDialogSavePanel final : public NativeExportSavePanel {
 public:
  QCoro::Task<Choice> choose(Request request) override {
    auto* dialog = new QFileDialog(request.window);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const FileType type = fileTypeOf(request.mimeType);
    dialog->setNameFilter(type.filter);
    dialog->setDefaultSuffix(type.suffix);
    if (request.startFolder) dialog->setDirectory(QString::fromStdString(request.startFolder->string()));
    dialog->selectFile(QString::fromStdString(request.filename));
    dialog->setWindowModality(request.window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // The answer is settled once: by the user's choice, or as a cancel when the dialog goes with
    // its window before the user chose.
    auto answer = std::make_shared<QPromise<Choice>>();
    QFuture<Choice> chosen = answer->future();
    answer->start();
    const auto settle = [answer](Choice choice) {
      // After a choice, deleteLater leads to destroyed, whose empty answer must not follow the
      // path already delivered.
      if (answer->future().isFinished()) return;
      answer->addResult(std::move(choice));
      answer->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, settle](int result) {
      const QStringList files = dialog->selectedFiles();
      // An accepted dialog that lists no file counts as a cancel.
      settle(result == QDialog::Accepted && !files.isEmpty() ? Choice(files.constFirst().toStdString()) : std::nullopt);
      dialog->deleteLater();
    });
    // The lambda holds only the shared promise, since the dialog can no longer be used when
    // destroyed fires.
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(std::nullopt); });
    // Returns at once, so the event loop keeps serving the dialog while the coroutine is suspended
    // below.
    dialog->open();
    auto finished = zelvora::FutureFinished(std::move(chosen));
    co_return co_await finished;
  }
};

}  // namespace

std::shared_ptr<NativeExportSavePanel> NativeExportSavePanel::standard() { return std::make_shared<FileDialogSavePanel>(); }
