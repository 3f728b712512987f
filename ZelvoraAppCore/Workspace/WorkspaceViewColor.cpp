/*
 * Builds a colour reading from typed text through the named-colour table, where a non-empty
 * canonical name marks a name, or from the members of a JSON record.
 */
#include "Workspace/WorkspaceViewColor.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Export/ChainNamedColors.hpp"

namespace zelvora {

WorkspaceViewColor WorkspaceViewColor::named(const std::string& text) {
  return {ChainNamedColors::normalizedColor(text), ChainNamedColors::hexValue(text), !ChainNamedColors::canonicalName(text).empty()};
}

WorkspaceViewColor WorkspaceViewColor::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return {record.string("normalized"), record.string("hex"), record.boolean("isName")};
}

} // namespace zelvora
