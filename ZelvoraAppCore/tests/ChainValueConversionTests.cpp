#include "Engine/ChainValueConversion.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

TEST(ChainValueConversion, EveryCaseAtEveryDepth) {
  struct Case {
    const char* json;
    ChainValue expected;
  };
  const Case cases[] = {
      {"true", ChainValue::boolean(true)},
      {"null", ChainValue::null()},
      {"-42", ChainValue::number("-42")},
      {"0", ChainValue::number("0")},
      {"-0.0", ChainValue::number("0")},
      {"0.5", ChainValue::number("0.5")},
      {"-1.250", ChainValue::number("-1.25")},
      {"1e30", ChainValue::number("1000000000000000000000000000000")},
      {"-1E-3", ChainValue::number("-0.001")},
      {R"("0.5")", ChainValue::string("0.5")},
      {"[]", ChainValue::array({})},
      {"{}", ChainValue::object({})},
  };
  for (const Case& c : cases) EXPECT_EQ(chainValueFromEngineJSON(EngineJSON::decode(c.json)), c.expected) << c.json;

  const EngineJSON nested = EngineJSON::decode(R"([{"b":[1,"x",{"c":null}],"a":null}])");
  ChainObject inner;
  inner.set("c", ChainValue::null());
  ChainObject outer;
  outer.set("b", ChainValue::array({ChainValue::number("1"), ChainValue::string("x"), ChainValue::object(inner)}));
  outer.set("a", ChainValue::null());
  EXPECT_EQ(chainValueArrayFromEngineJSON(*nested.arrayPayload()), ChainValue::Array{ChainValue::object(outer)});
  EXPECT_EQ(chainValueObjectFromEngineJSON(*nested.arrayPayload()->front().objectPayload()), outer);
  EXPECT_EQ(chainValueFromEngineJSON(nested).jsonText(false), R"([{"a":null,"b":[1,"x",{"c":null}]}])");
}

} // namespace
} // namespace zelvora
