/*
 * Writes text to a mechanism byte for byte and ends lines in the encoding of the text last
 * written. Write records that encoding in the object, and WriteLine relies on it to convert the
 * delimiter after the line. Text itself is not converted, so strings of different encodings land
 * in the stream as they are.
 */
#include "core/definitions/class_table.h"
#include "files/streams/text_streams.h"
#include "text/encodings.h"
#include "values/stream_interfaces.h"

namespace duzevu {
namespace {

// An encoding without a converter still ends its lines with ASCII's bytes, as its text prints as its bytes.
string EndInEncodingOf(const string& end, TextEncoding encoding) {
  bool lossy;
  string converted = ConvertEncoding(end, encoding, &lossy);
  // The converted end is used if there is one, and also when nothing was lost or the encoding does
  // not contain ASCII. What remains is a failed conversion to an encoding that shares ASCII's
  // bytes.
  if (!converted.IsEmpty() || !lossy || !ContainsASCII(encoding)) return converted;
  string ascii = ConvertEncoding(end, kEncodingASCII, &lossy);
  // A line feed thus becomes the byte 0A tagged with the wanted encoding. A delimiter that ASCII
  // cannot hold gives the empty result of the first conversion, so the line gets no end.
  return lossy ? converted : std::move(ascii).Tagged(encoding);
}

}  // namespace

ObjectDefinition* TextOutputStreamClass() {
  return DefineClass<TextOutputStreamObject>("TextOutputStream", [](auto& table) {
    table.Initializer(LINK(TextOutputStreamInitializer));
    table.Finalizer(LINK(TextOutputStreamDestructor));
    table.Implements(WriteableInterface);
    AddHandleTypeConstants(table);

    table.Field("Delimiter", stringType, &TextOutputStreamObject::delimiter);
    table.Property("LastErrorCode", integerType, LINK(TextOutputStreamLastErrorGetter));

    table.Sub("WriteLine", LINK(TextOutputStreamWriteLine), Param("Line", stringType));
    table.Sub("Write", LINK(TextOutputStreamWrite), Param("Line", stringType));
    table.Sub("Close", LINK(TextOutputStreamClose));
    table.Sub("Flush", LINK(TextOutputStreamFlush));
    table.Function("WriteError", booleanType, LINK(TextOutputStreamWriteError));
    table.Sub("Constructor", LINK(TextOutputStreamHandleCtor), Param("handle", integerType),
              Param("type", integerType));
    table.Function("Handle", integerType, LINK(TextOutputStreamHandleGetter), Param("type", integerType));
  });
}

void CreateTextOutputStreamClass() { addIntrinsicClass(TextOutputStreamClass); }

Ref<TextOutputStreamObject> NewTextOutputStream(std::unique_ptr<RandomAccessMechanism> mechanism) {
  return NewStream<TextOutputStreamObject>(TextOutputStreamClass(), std::move(mechanism));
}

}  // namespace duzevu

using namespace duzevu;

// Gives WriteLine an encoding for its line end when no text has been written before it.
void TextOutputStreamInitializer(TextOutputStreamObject* stream) { stream->lastEncoding = kEncodingASCII; }

void TextOutputStreamDestructor(TextOutputStreamObject* stream) {
  stream->Close();
  DestroyMembersLast(stream);
}

void TextOutputStreamHandleCtor(TextOutputStreamObject* stream, int32_t handle, int32_t type) {
  stream->AttachHandle(handle, type);
}

int32_t TextOutputStreamHandleGetter(TextOutputStreamObject* stream, int32_t type) { return stream->Handle(type); }
void TextOutputStreamClose(TextOutputStreamObject* stream) { stream->Close(); }
int32_t TextOutputStreamLastErrorGetter(TextOutputStreamObject* stream) { return stream->LastError(); }
uint8_t TextOutputStreamWriteError(TextOutputStreamObject* stream) { return stream->LastError() != 0; }

uint8_t TextOutputStreamGetUseIOExceptions(TextOutputStreamObject* stream) { return stream->useIOExceptions; }
void TextOutputStreamSetUseIOExceptions(TextOutputStreamObject* stream, intptr_t, uint8_t value) {
  stream->useIOExceptions = value;
}

void TextOutputStreamFlush(TextOutputStreamObject* stream) {
  if (stream->mechanism) stream->mechanism->FlushToDisk();
}

void TextOutputStreamWrite(TextOutputStreamObject* stream, stringStorage* text) {
  if (!stream->mechanism || !text) return;
  // Remembered for later calls too: after a Write in UTF-16, a WriteLine with null text still ends
  // the line in UTF-16. Null text returns above and leaves the encoding alone.
  stream->lastEncoding = text->encoding;
  stream->mechanism->WriteData(BytesOf(text).data(), BytesOf(text).size());
}

void TextOutputStreamWriteLine(TextOutputStreamObject* stream, stringStorage* line) {
  if (!stream->mechanism) return;
  // The line must go first, as writing it sets the encoding that the line end is converted to. A
  // null line writes nothing here, so the line end alone follows.
  TextOutputStreamWrite(stream, line);
  // An empty delimiter stands for a line feed. It is looked up on each call, so a program can
  // change it between lines.
  string end = stream->delimiter.IsEmpty() ? "\n" : stream->delimiter;
  // After text of unknown encoding there is nothing to convert to, and the delimiter's own bytes
  // are written. After big-endian UTF-16 text a line feed becomes 00 0A.
  if (stream->lastEncoding != kEncodingUnknown) end = EndInEncodingOf(end, stream->lastEncoding);
  stream->mechanism->WriteData(end.CString(), end.Length());
}
