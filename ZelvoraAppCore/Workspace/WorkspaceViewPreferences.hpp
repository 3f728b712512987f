#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QSettings>
#include <QString>
#include <QVariant>

#include "Engine/EngineJSON.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Observation/Published.hpp"
#include "Workspace/WorkspaceColorField.hpp"
#include "Workspace/WorkspaceColorPreferences.hpp"
#include "Workspace/WorkspaceViewColor.hpp"

namespace zelvora {

// The view preferences of one workspace window: a published snapshot, restored when the object is
// made and stored as JSON text in the user defaults under one key on every change. A slider drag
// between beginContinuousChange and persist publishes every change but writes once, at the end.
// The snapshot's JSON form comes from its jsonValue(); what the stored text means, and what a
// colour is, come from the decode and parseColor functions given at creation. The settings must
// outlive the object. Main thread only.
template <typename Snapshot>
  requires WorkspaceColorPreferences<Snapshot> && requires(const Snapshot& snapshot) {
    { snapshot.jsonValue() } -> std::same_as<EngineJSON>;
  }
class WorkspaceViewPreferences {
public:
  // The snapshot of the stored text (nothing when none is stored); may throw.
  using Decode = std::function<Snapshot(const std::optional<std::string>& text)>;
  // May throw.
  using ParseColor = std::function<WorkspaceViewColor(const std::string& text)>;

  // Takes `restored` as it is, or else decodes the text stored under the key; writes nothing.
  // Throws what decode throws.
  WorkspaceViewPreferences(QSettings& defaults, std::string storageKey, std::optional<Snapshot> restored, const Decode& decode,
                           ParseColor parseColor)
      : defaults_(defaults), key_(std::move(storageKey)), parseColor_(std::move(parseColor)),
        snapshot_(objectWillChange_, restored ? std::move(*restored) : decode(storedText())) {}
  virtual ~WorkspaceViewPreferences() = default;
  WorkspaceViewPreferences(const WorkspaceViewPreferences&) = delete;
  WorkspaceViewPreferences& operator=(const WorkspaceViewPreferences&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<Snapshot>& snapshot() const { return snapshot_; }
  const std::string& key() const { return key_; }
  // The colour reader given at creation.
  const ParseColor& parseColor() const { return parseColor_; }
  bool defersContinuousPersistence() const { return defersContinuousPersistence_; }
  bool continuousPersistencePending() const { return continuousPersistencePending_; }

  // Applies the change to a copy; an equal result is dropped, else it is stored (or held back
  // during a continuous change) and published. Throws the encoder's error, changing nothing.
  void update(const std::function<void(Snapshot&)>& change) {
    Snapshot next = *snapshot_;
    change(next);
    if (next == *snapshot_) return;
    const std::string text = next.jsonValue().encode();
    if (defersContinuousPersistence_)
      continuousPersistencePending_ = true;
    else
      store(text);
    snapshot_ = std::move(next);
  }

  // A blank text clears the field; a text the parser cannot read answers false and changes
  // nothing. Throws the parser's or the encoder's error.
  bool setColor(WorkspaceColorField field, const std::string& text) {
    if (trimmingWhitespaceAndNewlines(text).empty()) {
      clearColor(field);
      return true;
    }
    std::string normalized = parseColor_(text).normalized;
    if (normalized.empty()) return false;
    update([&](Snapshot& snapshot) { setColorText(snapshot, std::move(normalized), field); });
    return true;
  }

  // As setColor for the field of that exact raw value; false for any other name.
  bool setColorNamed(const std::string& fieldName, const std::string& text) {
    const std::optional<WorkspaceColorField> field = workspaceColorField(fieldName);
    return field && setColor(*field, text);
  }

  void clearColor(WorkspaceColorField field) {
    update([&](Snapshot& snapshot) { setColorText(snapshot, std::string(), field); });
  }

  // All four colours in one change.
  void clearColors() {
    update([](Snapshot& snapshot) {
      for (const WorkspaceColorField field : allWorkspaceColorFields) setColorText(snapshot, std::string(), field);
    });
  }

  // The field's colour as stored when it is a colour name; "" for a hex colour or none.
  std::string colorName(WorkspaceColorField field) const {
    const std::string& stored = colorText(*snapshot_, field);
    return parseColor_(stored).isName ? stored : std::string();
  }

  void beginContinuousChange() { defersContinuousPersistence_ = true; }

  // Ends a continuous change, writing the snapshot once when a change was held back. Throws the
  // encoder's error, leaving the change pending.
  void persist() {
    defersContinuousPersistence_ = false;
    if (!continuousPersistencePending_) return;
    store(snapshot_->jsonValue().encode());
    continuousPersistencePending_ = false;
  }

protected:
  // Sets one field through update when the value is exactly one of the allowed texts; any other
  // value changes nothing and reports nothing.
  void updateIfAllowed(const std::string& value, std::initializer_list<std::string_view> allowed, std::string Snapshot::*field) {
    for (const std::string_view candidate : allowed)
      if (value == candidate) return update([&](Snapshot& snapshot) { snapshot.*field = value; });
  }

private:
  // A stored text, or a stored number as its text; nothing for a missing key or any other value.
  std::optional<std::string> storedText() const {
    const QVariant value = defaults_.value(QString::fromStdString(key_));
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toString().toStdString();
    default: return std::nullopt;
    }
  }

  void store(const std::string& text) { defaults_.setValue(QString::fromStdString(key_), QString::fromStdString(text)); }

  QSettings& defaults_;
  std::string key_;
  ParseColor parseColor_;
  bool defersContinuousPersistence_ = false;
  bool continuousPersistencePending_ = false;
  mutable ObjectWillChangePublisher objectWillChange_;
  Published<Snapshot> snapshot_;
};

} // namespace zelvora
