#include "text/encodings.h"
#include "tour.h"

using namespace duzevu;

void VisitText() {
  string cafe("caf\x8E", kEncodingMacRoman);
  string tokyo = ConvertEncoding(string(" 東京", kEncodingUTF8), kEncodingUTF16);
  Show("MacRoman + UTF-16", cafe + tokyo);
}
