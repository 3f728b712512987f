#pragma once
// The canvas geometry values inside the dynamics records, in the records' strict JSON form.

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora::RecordJSON {

// {"x", "y"}, both required numbers.
template <>
struct Codec<ChainPoint> {
  static ChainPoint read(const EngineJSON& value, const std::string& path);
  static void write(const ChainPoint& value, std::string& out);
};

// The snapshot's own JSON form; its failures become EngineJSON::DecodingError naming the path.
template <>
struct Codec<ChainCanvasSnapshot> {
  static ChainCanvasSnapshot read(const EngineJSON& value, const std::string& path);
  static void write(const ChainCanvasSnapshot& value, std::string& out) { value.writeJSON(out); }
};

} // namespace zelvora::RecordJSON
