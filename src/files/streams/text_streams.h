// The TextInputStream and TextOutputStream classes, which read and write lines of text in an encoding over any stream
// mechanism.

#pragma once

#include "duzevu/streams.h"
#include "files/streams/stream_object.h"
#include "streams/text_reader.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {

struct TextInputStreamObject : StreamObject {
  Ref<TextEncodingObject> encoding;
  std::unique_ptr<TextReader> reader;
};

struct TextOutputStreamObject : StreamObject {
  string delimiter;
  TextEncoding lastEncoding;  // of the last text written that was not empty
};

ObjectDefinition* TextInputStreamClass();
ObjectDefinition* TextOutputStreamClass();
void CreateTextInputStreamClass();
void CreateTextOutputStreamClass();

// Nil for a null mechanism.
Ref<TextInputStreamObject> NewTextInputStream(std::unique_ptr<RandomAccessMechanism> mechanism);
Ref<TextOutputStreamObject> NewTextOutputStream(std::unique_ptr<RandomAccessMechanism> mechanism);

}  // namespace duzevu
