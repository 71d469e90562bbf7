// The class _Blowfish: the block cipher alone, without chaining or padding. An object without a key raises
// UnsupportedFormatException and leaves the data untouched.

#ifndef DUZEVU_BLOWFISH_H
#define DUZEVU_BLOWFISH_H

#include "duzevu/memory_blocks.h"

DUZEVU_OPAQUE(BlowfishObject);

// The key is the text's bytes before the first zero byte. An empty one is reported and changes nothing.
DUZEVU_API void BlowfishInitialize(BlowfishObject* self, stringStorage* init);

// One block, as its two halves.
DUZEVU_API void BlowfishEncipher(BlowfishObject* self, int32_t* xl, int32_t* xr);
DUZEVU_API void BlowfishDecipher(BlowfishObject* self, int32_t* xl, int32_t* xr);

// Every eight bytes in place, the halves in the MemoryBlock's byte order. Nil and wrapped blocks are left alone; a size
// that is no multiple of eight raises UnsupportedFormatException.
DUZEVU_API void BlowfishEncipherByBlock(BlowfishObject* self, MemoryBlockObject* block);
DUZEVU_API void BlowfishDecipherByBlock(BlowfishObject* self, MemoryBlockObject* block);

#endif
