/*
 * Measures a trace's JSON text against a limit without keeping it, then writes the run document
 * around a second making of that trace. The count from the first pass checks the second.
 */
#include "algorithm_run.hpp"

#include "errors.hpp"

namespace Vannic::Algorithm_run {

Trace_size::Trace_size(std::string refusal, std::uint64_t limit)
    : refusal_(std::move(refusal)), limit_(limit), output_(count, this), writer_(output_) {
  writer_.StartArray();
}

void Trace_size::count(void* self, const char*, std::size_t) {
  auto& size = *static_cast<Trace_size*>(self);
  if (size.output_.size() > size.limit_) throw Invalid_argument(size.refusal_);
}

void Trace_size::finish() {
  writer_.EndArray();
  output_.Flush();
  // Repeats the limit check once the closing bracket and buffered text are counted; exactly limit_
  // bytes still pass.
  if (output_.size() > limit_) throw Invalid_argument(refusal_);
}

void Streamed::write(Json::Writer& writer) const {
  writer.StartObject();
  writer.Key("algorithm");
  writer.String(algorithm.data(), static_cast<rapidjson::SizeType>(algorithm.size()));
  writer.Key("input");
  input.Accept(writer);
  writer.Key("result");
  result.Accept(writer);
  writer.Key("trace");
  // The run made again must make the trace that was counted, byte for byte.
  const std::uint64_t before = writer.output().size();
  write_trace(writer);
  // The extra byte is the colon after the "trace" key, written with the array's start: an empty
  // trace counts 2 for [] but adds 3 here.
  if (writer.output().size() - before != trace_bytes + 1) throw Failure("streamed trace differs from the trace counted");
  writer.EndObject();
}

}  // namespace Vannic::Algorithm_run
