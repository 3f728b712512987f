#include "Shell/NativeExportSavePanel.hpp"

#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

// The name filter of one file type.
QString filterOf(const std::string& mimeType) {
  if (mimeType == "image/svg+xml") return QStringLiteral("SVG image (*.svg)");
  if (mimeType == "image/png") return QStringLiteral("PNG image (*.png)");
  if (mimeType == "image/jpeg") return QStringLiteral("JPEG image (*.jpg *.jpeg)");
  return QStringLiteral("JSON document (*.json)");
}

class FileDialogSavePanel final : public NativeExportSavePanel {
 public:
  QCoro::Task<std::optional<std::filesystem::path>> choose(Request request) override {
    QPointer<QFileDialog> dialog = new QFileDialog(request.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filterOf(request.mimeType));
    if (request.startFolder) dialog->setDirectory(QString::fromStdString(request.startFolder->string()));
    dialog->selectFile(QString::fromStdString(request.filename));
    dialog->setWindowModality(request.window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    const auto finished = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog == nullptr || finished != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
    co_return std::filesystem::path(dialog->selectedFiles().constFirst().toStdString());
  }
};

}  // namespace

std::shared_ptr<NativeExportSavePanel> NativeExportSavePanel::standard() { return std::make_shared<FileDialogSavePanel>(); }
