/*
 * Decodes one action of the panel from JSON, where only the name can make decoding fail.
 */
#include "Chain/ChainLiveEdit.hpp"

ChainLiveEdit ChainLiveEdit::fromJSON(const ChainValue& json) {
  const ChainObject* object = json.objectValue();
  const ChainValue* name = object ? object->find("name") : nullptr;
  // Past this line object is not null, because a null object leaves name null; the lookups below
  // rely on that.
  if (name == nullptr || name->stringValue() == nullptr) throw ChainGraphError("Invalid live parameter edit.");
  ChainLiveEdit edit;
  edit.name = *name->stringValue();
  if (const ChainValue* value = object->find("value"); value && value->stringValue()) edit.value = *value->stringValue();
  if (const ChainValue* reset = object->find("reset"); reset && reset->boolValue()) edit.reset = *reset->boolValue();
  return edit;
}
