// Number text as programs read it (Val, CDbl, CLong) and the masks of Format.

#include "duzevu/number_text.h"
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

// The mask runs to the first NUL and the rest is the number's text.
void Exercise(Input& input) {
  string mask = Bytes(input.Text());
  string number = Bytes(input.Rest());
  // Three values come from the text; the fixed ones put a negative, a zero and a very large number
  // through the mask on each run.
  double values[] = {StringVal(number.get()),
                     runCDbl(number.get()),
                     static_cast<double>(runCLong(number.get())),
                     -1234.5678,
                     0.0,
                     1e300};
  for (double value : values) string::Adopt(StringFormat(value, mask.get()));
  string::Adopt(StringStrDouble(values[0]));
  string::Adopt(StringStrSingle(static_cast<float>(values[1])));
}

void MakeSeeds(Seeds& seeds) {
  const char* masks[] = {"#,##0.00", "-#.###e+00;(#)", "\\$#,##0.00%", "0000.##;;zero"};
  double numbers[] = {-1234.5678, 1e21, 0.000123, 42};
  // Pairs masks and numbers by index, so both arrays need four entries.
  for (int i = 0; i < 4; ++i) {
    string number = string::Adopt(StringStrDouble(numbers[i]));
    seeds.Add({masks[i], std::string_view("\0", 1), BytesOf(number)});
  }
  // An empty mask, then number text with hex, octal and binary prefixes, an underscore and a
  // negative exponent.
  seeds.Add({"", std::string_view("\0", 1), "&hFF  1_000 -.5e-3 &o17 &b101"});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
