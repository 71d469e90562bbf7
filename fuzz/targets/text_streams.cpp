// A text file with any mix of line ends, read line by line, in pieces and whole, in one encoding or another.

#include "duzevu/encodings.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/streams.h"
#include "duzevu/string_functions.h"
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

void Exercise(Input& input) {
  // Nil (the stream's own), UTF-16 (whose lines end in 16-bit units) or any named encoding.
  uint8_t pick = input.Byte();
  Ref<TextEncodingObject> encoding;
  if (pick % 4 == 1) encoding = Adopt(GetEncodingObjectFromCode(kEncodingUTF16));
  if (pick % 4 == 2) encoding = Adopt(EncodingsGetter(1 + pick / 4 % 96));
  int32_t pieceSize = input.Byte() % 17;
  uint8_t jump = input.Byte();
  Ref<FolderItemObject> file = ScratchItem("text", input.Rest());
  Ref<TextInputStreamObject> stream = Adopt(FolderItemOpenTextFile(file.get()));
  if (!stream) return;
  for (int lines = 0; !TextInputStreamEOF(stream.get()) && lines < 100000; ++lines) {
    string::Adopt(TextInputStreamReadLine(stream.get(), encoding.get()));
    if (lines == 2) string::Adopt(TextInputStreamRead(stream.get(), pieceSize, encoding.get()));
  }
  TextInputStreamSetPosition(stream.get(), 0, jump);
  string::Adopt(TextInputStreamReadLine(stream.get(), encoding.get()));
  string::Adopt(TextInputStreamReadAll(stream.get(), encoding.get()));
  TextInputStreamClose(stream.get());
  string::Adopt(TextInputStreamReadLine(stream.get(), encoding.get()));
}

void MakeSeeds(Seeds& seeds) {
  string crlf = string::Adopt(getWin32EndOfLine());
  string lines = string::Adopt(RuntimeAddString(string("one\rtwo\r\nthree\n\nfour").get(), crlf.get()));
  seeds.Add({std::string_view("\0\3\5", 3), BytesOf(lines)});
  string wide = string::Adopt(ZADAConvertString(lines.get(), kEncodingUTF16));
  seeds.Add({std::string_view("\1\4\2", 3), BytesOf(wide)});
  Ref<TextEncodingObject> latin = Adopt(EncodingsGetter(2));
  string other = string::Adopt(StringConvertEncoding(string("Grüße\r\n¿Qué?\n", kEncodingUTF8).get(), latin.get()));
  seeds.Add({std::string_view("\6\1\0", 3), BytesOf(other)});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
