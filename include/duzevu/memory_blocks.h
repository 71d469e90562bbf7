// The class MemoryBlock: raw bytes, read and written as typed values at byte offsets in the block's own byte order.
//
// A block either owns its bytes, and then raises OutOfBoundsException for any access that leaves them, or is wrapped
// around a foreign pointer, and then only refuses a null one.

#ifndef DUZEVU_MEMORY_BLOCKS_H
#define DUZEVU_MEMORY_BLOCKS_H

#include "duzevu/encodings.h"

DUZEVU_OPAQUE(MemoryBlockObject);

// A new block is empty and in the host's byte order; the finalizer frees the bytes that it owns.
DUZEVU_API void MemoryBlockInitializer(MemoryBlockObject* self);
DUZEVU_API void MemoryBlockFinalizer(MemoryBlockObject* self);

// New bytes are zero. The constructor takes a negative count as 0 and raises OutOfMemoryException; newMemoryBlock gives
// Nil in both cases.
DUZEVU_API void memoryBlockNewConstructor(MemoryBlockObject* self, int32_t bytes);
DUZEVU_API MemoryBlockObject* newMemoryBlock(int32_t bytes);

// A wrapped block has the size -1. Given another than 0, it lets go of the foreign bytes and owns new ones.
DUZEVU_API int32_t memoryBlockGetSize(MemoryBlockObject* self);
DUZEVU_API void memoryBlockSetSize(MemoryBlockObject* self, intptr_t argument, int32_t size);

// From and to a pointer, which holds until the size changes.
DUZEVU_API MemoryBlockObject* PtrToMemoryBlock(void* pointer);
DUZEVU_API void ConvertPtrToMemoryBlock(MemoryBlockObject* self, void* pointer);
DUZEVU_API void* memoryBlockGetPtr(MemoryBlockObject* self);

// From and to a copy of the bytes as untagged text.
DUZEVU_API void MemoryBlockFromStringOperator(MemoryBlockObject* self, stringStorage* value);
DUZEVU_API stringStorage* MemoryBlockToStringOperator(MemoryBlockObject* self);

// The bytes of both in a new block. Nil and wrapped blocks add none.
DUZEVU_API MemoryBlockObject* MemoryBlockAddOperator(MemoryBlockObject* a, MemoryBlockObject* b);
// Negative, 0 or positive: by bytes, then by size; two wrapped blocks by address. An empty block equals Nil.
DUZEVU_API int32_t MemoryBlockCompareOperator(MemoryBlockObject* a, MemoryBlockObject* b);

// A copy, in the same byte order, of what the block holds of the range; Nil when that is nothing.
DUZEVU_API MemoryBlockObject* MemoryBlockLeftB(MemoryBlockObject* self, int32_t bytes);
DUZEVU_API MemoryBlockObject* MemoryBlockMidB2(MemoryBlockObject* self, int32_t offset);
DUZEVU_API MemoryBlockObject* MemoryBlockMidB3(MemoryBlockObject* self, int32_t offset, int32_t length);
DUZEVU_API MemoryBlockObject* MemoryBlockRightB(MemoryBlockObject* self, int32_t bytes);

// Numbers. A Byte is unsigned and a Short signed; memorySetShort serves UShort too.
#define DUZEVU_MEMORY_ACCESSORS(Name, Value)                                 \
  DUZEVU_API Value memoryGet##Name(MemoryBlockObject* self, int32_t offset); \
  DUZEVU_API void memorySet##Name(MemoryBlockObject* self, int32_t offset, Value value)
DUZEVU_MEMORY_ACCESSORS(Byte, int32_t);
DUZEVU_MEMORY_ACCESSORS(Short, int32_t);
DUZEVU_MEMORY_ACCESSORS(Long, int32_t);
DUZEVU_MEMORY_ACCESSORS(Int8, int8_t);
DUZEVU_MEMORY_ACCESSORS(UInt8, uint8_t);
DUZEVU_MEMORY_ACCESSORS(Int16, int16_t);
DUZEVU_MEMORY_ACCESSORS(UInt16, uint16_t);
DUZEVU_MEMORY_ACCESSORS(UInt32, uint32_t);
DUZEVU_MEMORY_ACCESSORS(Int64, int64_t);
DUZEVU_MEMORY_ACCESSORS(UInt64, uint64_t);
DUZEVU_MEMORY_ACCESSORS(Currency, int64_t);
DUZEVU_MEMORY_ACCESSORS(Single, double);
DUZEVU_MEMORY_ACCESSORS(Double, double);
DUZEVU_MEMORY_ACCESSORS(Boolean, uint8_t);
DUZEVU_API int32_t memoryGetUShort(MemoryBlockObject* self, int32_t offset);

// A whole address: that of a block's bytes, read back as a wrapped block. Null is Nil.
DUZEVU_MEMORY_ACCESSORS(Ptr, MemoryBlockObject*);

// Untagged text: at most 255 bytes after a length byte, or any number before a zero byte.
DUZEVU_MEMORY_ACCESSORS(PString, stringStorage*);
DUZEVU_MEMORY_ACCESSORS(CString, stringStorage*);
// 32-bit units before a zero unit. Writing gives each UTF-16 unit one; reading also takes whole characters.
DUZEVU_MEMORY_ACCESSORS(WString, stringStorage*);
#undef DUZEVU_MEMORY_ACCESSORS

// Exactly `length` bytes: read under the encoding's tag, or untagged for Nil; written cut or padded with zeros.
DUZEVU_API stringStorage* memoryGetString(MemoryBlockObject* self, int32_t offset, int32_t length,
                                          TextEncodingObject* encoding);
DUZEVU_API void memorySetString(MemoryBlockObject* self, int32_t offset, int32_t length, stringStorage* value);

// In 32, 24 or 16 bits, the last with five a component. Any other count reads as black and writes nothing.
DUZEVU_API int32_t memoryGetColor(MemoryBlockObject* self, int32_t offset, int32_t bits);
DUZEVU_API void memorySetColor(MemoryBlockObject* self, int32_t offset, int32_t bits, int32_t color);

#endif
