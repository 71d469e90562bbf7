/*
 * Runs text functions over strings in several encodings, then turns numbers into text and back.
 */
#include "duzevu/number_text.h"
#include "duzevu/string_functions.h"
#include "text/casing.h"
#include "text/encodings.h"
#include "text/fields.h"
#include "tour.h"

using namespace duzevu;

void VisitText() {
  constexpr TextEncoding kShiftJIS = 2561;
  // In MacRoman the byte 8E is é, so this is "café" in four bytes.
  string cafe("caf\x8E", kEncodingMacRoman);
  string tokyo = ConvertEncoding(string(" 東京", kEncodingUTF8), kEncodingUTF16);
  Show("MacRoman + UTF-16", cafe + tokyo);
  Show("Uppercase in MacRoman", Uppercase(cafe));
  Show("InStr ignores case and encoding", StringInStr(1, cafe.get(), string("É", kEncodingUTF8).get()));

  // In Shift-JIS the second byte of 表 is that of a backslash.
  string path = ConvertEncoding(string("表示\\予定表", kEncodingUTF8), kShiftJIS);
  Show("NthField in Shift-JIS", nthField(path, "\\", 2));
  // The path has six characters in eleven bytes, as all but the backslash take two.
  Show("Len of that path", StringDBCSLen(path.get()));

  Show("Format(1234567.891, \"#,##0.00\")", string::Adopt(StringFormat(1234567.891, string("#,##0.00").get())));
  // &hFF is 255, so the text is that of about 36.43.
  Show("Str(Val(\"&hFF\") / 7)", string::Adopt(StringStrDouble(StringVal(string("&hFF").get()) / 7)));
}
