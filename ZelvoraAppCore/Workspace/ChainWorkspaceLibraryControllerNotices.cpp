/*
 * Keeps windows in step when the library changes. postChange sends the type, id and full entry as
 * JSON, together with the sender's id; receive unpacks such a notice, handleNotice drops the
 * window's own and those of other workspaces, and applyChange updates the editor link, an open
 * delete sheet and the visible list. Notices that cannot be read are ignored.
 */
#include "Workspace/ChainWorkspaceLibraryController.hpp"

#include <QString>
#include <QVariant>

#include "Library/NativeStorageChange.hpp"

namespace zelvora {

void ChainWorkspaceLibraryController::postChange(const std::string& type, const ChainLibraryEntry& entry) {
  QByteArray data;
  try {
    const EngineJSON change(EngineJSON::Object{
        {"type", type}, {"id", entry.id}, {"entry", entry.jsonValue()}, {"library", "local"}, {"workspace", "chain"}});
    data = QByteArray::fromStdString(change.encode());
  } catch (...) {
    return; // a notice that cannot be written is not sent
  }
  NotificationCenter::defaultCenter().post({NativeStorageChange::notificationName, this,
                                            {{QString::fromLatin1(NativeStorageChange::changeKey), data},
                                             {QString::fromLatin1(NativeStorageChange::senderKey), QString::fromStdString(senderID_)}}});
}

void ChainWorkspaceLibraryController::receive(const NotificationCenter::Notification& notification) {
  const QVariant change = notification.userInfo.value(QString::fromLatin1(NativeStorageChange::changeKey));
  // A notice without a byte array carries no change to apply. A missing sender is allowed and is
  // later treated as another window.
  if (change.typeId() != QMetaType::QByteArray) return;
  const QVariant sender = notification.userInfo.value(QString::fromLatin1(NativeStorageChange::senderKey));
  std::optional<std::string> senderID;
  if (sender.typeId() == QMetaType::QString) senderID = sender.toString().toStdString();
  // The task is not kept: a QCoro task starts at once and runs on without its handle. The
  // arguments are passed by value, so the coroutine owns them after this method returns.
  handleNotice(retained(), std::move(senderID), change.toByteArray());
}

QCoro::Task<void> ChainWorkspaceLibraryController::handleNotice(std::weak_ptr<ChainWorkspaceLibraryController> weak,
                                                                std::optional<std::string> sender, QByteArray data) {
  const auto self = weak.lock();
  if (!self || (sender && *sender == self->senderID_)) co_return;
  EngineJSON change;
  try {
    change = EngineJSON::decode(data.toStdString());
  } catch (...) {
    co_return;
  }
  // Graphs windows post under the same name.
  if (const EngineJSON* workspace = change.member("workspace"); workspace && !workspace->isString("chain")) co_return;
  // Moved into the callee, whose own frame then holds the JSON that its member pointers refer to.
  auto applying = self->applyChange(std::move(change));
  co_await std::move(applying);
}

QCoro::Task<void> ChainWorkspaceLibraryController::applyChange(EngineJSON change) {
  const auto self = retained();
  const EngineJSON* idValue = change.member("id");
  if (idValue == nullptr || idValue->stringPayload() == nullptr) co_return;
  const std::string id = *idValue->stringPayload();
  // Evaluated at each use, so it sees the sheet as it is at that moment. A sheet for another entry
  // is left alone.
  const auto confirmsDeleting = [&] { return deleteSession()->has_value() && (*deleteSession())->entry.id == id; };

  if (change.memberIsString("type", "deleted")) {
    const ChainLibraryWorkingCopy copy = capture_();
    if (copy.editingEntry && copy.editingEntry->id == id) {
      const ChainLibraryEntry edited = *copy.editingEntry;
      invalidateTarget(edited);
      onMessage_(edited.name + " was deleted in another window.", true);
    }
    if (confirmsDeleting()) {
      deleteSession() = std::nullopt;
      showMessage("This entry was already deleted in another window.", true);
    }
  } else if (change.memberIsString("type", "updated") && confirmsDeleting()) {
    // A window editing the entry is left alone: its next save meets the revision test.
    if (const EngineJSON* entry = change.member("entry")) {
      try {
        // If the entry cannot be read, the assignment does not happen and the sheet keeps its old
        // revision, which confirmDelete then passes to the store.
        deleteSession() = DeleteSession{ChainLibraryEntry::fromJSON(*entry), true, "", true};
      } catch (...) {
      }
    }
  }
  // Reloading is limited to the local list on screen, as the notices concern stored entries and
  // not samples.
  if (*isLibraryVisible() && *selectedSource() == "local") {
    auto refreshing = refresh();
    co_await std::move(refreshing);
  }
}

} // namespace zelvora
