/*
 * Reads text from a mechanism through a TextReader that fetches ahead of what the program has
 * asked for. The mechanism's position therefore runs in front of the program's, and position,
 * seeking and end of file have to take the buffered bytes into account. Reads use the encoding
 * passed to the call or else the stream's own. The initializer makes the reader before any of
 * these functions need it.
 */
#include "core/definitions/class_table.h"
#include "files/streams/text_streams.h"
#include "streams/data_file.h"
#include "values/stream_interfaces.h"

namespace duzevu {
namespace {

constexpr size_t kReadAhead = 32 << 10;

// An encoding passed to the call wins for that call and leaves the stream's Encoding as it was.
TextEncoding EncodingInEffect(TextInputStreamObject* stream, TextEncodingObject* given) {
  return GetEncodingFromTEObject(given ? given : stream->encoding.get());
}

// Line ends have to be sought in whole code units: in big-endian UTF-16 the character U+0A41 is
// stored as 0A 41, and a search by bytes would take its first half for a line feed. Encodings with
// other unit sizes, UTF-8 among them, are searched by bytes.
TextReader::Units UnitsOf(TextEncoding encoding) {
  using enum TextReader::Units;
  switch (CodeUnitSize(encoding)) {
    case sizeof(char16_t): return IsBigEndian(encoding) ? kBigEndian16 : kLittleEndian16;
    case sizeof(char32_t): return IsBigEndian(encoding) ? kBigEndian32 : kLittleEndian32;
    default: return kBytes;
  }
}

}  // namespace

ObjectDefinition* TextInputStreamClass() {
  return DefineClass<TextInputStreamObject>("TextInputStream", [](auto& table) {
    table.Initializer(LINK(TextInputStreamInitializer));
    table.Finalizer(LINK(TextInputStreamDestructor));
    table.Implements(ReadableInterface);
    AddHandleTypeConstants(table);

    table.Field("Encoding", TextEncodingClass, &TextInputStreamObject::encoding);
    table.Property("PositionB", uint64Type, LINK(TextInputStreamGetPosition), LINK(TextInputStreamSetPosition));
    table.Property("LastErrorCode", integerType, LINK(TextInputStreamLastErrorGetter));

    auto encoding = Optional("encoding", TextEncodingClass);
    table.Function("Read", stringType, LINK(TextInputStreamRead), Param("Count", integerType), encoding);
    table.Function("ReadLine", stringType, LINK(TextInputStreamReadLine), encoding);
    table.Function("ReadAll", stringType, LINK(TextInputStreamReadAll), encoding);
    table.Sub("Close", LINK(TextInputStreamClose));
    table.Function("EOF", booleanType, LINK(TextInputStreamEOF));
    table.Function("ReadError", booleanType, LINK(TextInputStreamReadError));
    table.Sub("Constructor", LINK(TextInputStreamHandleCtor), Param("handle", integerType), Param("type", integerType));
    table.Function("Handle", integerType, LINK(TextInputStreamHandleGetter), Param("type", integerType));
  });
}

void CreateTextInputStreamClass() { addIntrinsicClass(TextInputStreamClass); }

Ref<TextInputStreamObject> NewTextInputStream(std::unique_ptr<RandomAccessMechanism> mechanism) {
  return NewStream<TextInputStreamObject>(TextInputStreamClass(), std::move(mechanism));
}

}  // namespace duzevu

using namespace duzevu;

void TextInputStreamInitializer(TextInputStreamObject* stream) {
  // Text counts as UTF-8 until the program sets Encoding or passes another one.
  stream->encoding = Adopt(GetEncodingObjectFromCode(kEncodingUTF8));
  stream->reader = std::make_unique<TextReader>(kReadAhead);
}

void TextInputStreamDestructor(TextInputStreamObject* stream) {
  stream->Close();
  DestroyMembersLast(stream);
}

void TextInputStreamHandleCtor(TextInputStreamObject* stream, int32_t handle, int32_t type) {
  // Bytes left over from an earlier mechanism must go, or they would be read as the start of the
  // new one.
  stream->reader->Discard();
  stream->AttachHandle(handle, type);
}

int32_t TextInputStreamHandleGetter(TextInputStreamObject* stream, int32_t type) { return stream->Handle(type); }
void TextInputStreamClose(TextInputStreamObject* stream) { stream->Close(); }
int32_t TextInputStreamLastErrorGetter(TextInputStreamObject* stream) { return stream->LastError(); }
uint8_t TextInputStreamReadError(TextInputStreamObject* stream) { return stream->LastError() != 0; }

uint8_t TextInputStreamGetUseIOExceptions(TextInputStreamObject* stream) { return stream->useIOExceptions; }
void TextInputStreamSetUseIOExceptions(TextInputStreamObject* stream, intptr_t, uint8_t value) {
  stream->useIOExceptions = value;
}

uint8_t TextInputStreamEOF(TextInputStreamObject* stream) {
  // The mechanism can reach its end while text still waits in the reader: a short file may be
  // fetched whole by the first ReadLine. Both must be used up before this reports the end.
  return stream->mechanism && stream->reader->Buffered() == 0 && stream->mechanism->IsEOF();
}

uint64_t TextInputStreamGetPosition(TextInputStreamObject* stream) {
  if (!stream->mechanism) return 0;
  uint64_t position = stream->mechanism->GetPosition();
  // Subtracts what was fetched but not yet handed out: with the mechanism at 32768 and 32000 bytes
  // buffered, the program stands at 768. kUnknown passes unchanged, since subtracting from it
  // would make it look like a real position.
  return position == DataFile::kUnknown ? position : position - stream->reader->Buffered();
}

void TextInputStreamSetPosition(TextInputStreamObject* stream, intptr_t, uint64_t position) {
  // The buffer is dropped only after a successful seek; if the seek fails, its bytes still belong
  // to the present position and stay readable.
  if (stream->mechanism && stream->mechanism->SeekFromStart(position)) stream->reader->Discard();
}

stringStorage* TextInputStreamRead(TextInputStreamObject* stream, int32_t count, TextEncodingObject* encoding) {
  if (!stream->mechanism || count < 1) return nullptr;
  return stream->reader->Read(*stream->mechanism, count, EncodingInEffect(stream, encoding)).ExtractStringStorage();
}

stringStorage* TextInputStreamReadAll(TextInputStreamObject* stream, TextEncodingObject* encoding) {
  // Limited to the longest string there can be, so it goes through the same checks as Read.
  return TextInputStreamRead(stream, string::kMaxLength, encoding);
}

stringStorage* TextInputStreamReadLine(TextInputStreamObject* stream, TextEncodingObject* encoding) {
  if (!stream->mechanism) return nullptr;
  // One encoding serves both the text and the unit size of the search for the line end, so the two
  // agree.
  TextEncoding code = EncodingInEffect(stream, encoding);
  return stream->reader->ReadLine(*stream->mechanism, code, UnitsOf(code)).ExtractStringStorage();
}
