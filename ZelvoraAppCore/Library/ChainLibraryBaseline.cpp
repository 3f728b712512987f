/*
 * Converts the saved text and settings to a JSON object and back; both travel as strings, so the
 * settings are not parsed here.
 */
#include "Library/ChainLibraryBaseline.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainLibraryBaseline::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"settings", EngineJSON(settings)}, {"text", EngineJSON(text)}});
}

ChainLibraryBaseline ChainLibraryBaseline::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return ChainLibraryBaseline{.text = record.string("text"), .settings = record.string("settings")};
}

} // namespace zelvora
