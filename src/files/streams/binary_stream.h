// The BinaryStream class, which reads and writes numbers and text in either byte order over any stream mechanism.

#pragma once

#include "duzevu/streams.h"
#include "files/streams/stream_object.h"

namespace duzevu {

struct BinaryStreamObject : StreamObject {
  uint8_t littleEndian;
};

ObjectDefinition* BinaryStreamClass();
void CreateBinaryStreamClass();

// Nil for a null mechanism.
Ref<BinaryStreamObject> NewBinaryStream(std::unique_ptr<RandomAccessMechanism> mechanism);

}  // namespace duzevu
