// The built-in classes, in the order of their registration.

#include "app/tables.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/runtime_module.h"
#include "files/streams/binary_stream.h"
#include "files/streams/resource_fork.h"
#include "files/streams/text_streams.h"
#include "values/cipher/blowfish.h"
#include "values/dates/date.h"
#include "values/memory/memory_block.h"
#include "values/numbers/bitwise.h"
#include "values/numbers/random.h"
#include "values/text/end_of_line.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {

void CreateApplicationClass() {
  addIntrinsicClass(DateClass());
  addIntrinsicClass(MemoryBlockClass());
  CreateTextInputStreamClass();
  CreateTextOutputStreamClass();
  CreateBinaryStreamClass();
  CreateResourceForkClass();
  InitBitwiseClass();
  addIntrinsicClass(RandomClass());
  addIntrinsicClass(EndOfLineClass());
  addIntrinsicClass(TextEncodingClass());
  addIntrinsicClass(TextConverterClass());
  addIntrinsicClass(RuntimeDebugClass());
  addIntrinsicClass(BlowfishClass());
  AddRuntimeExceptions();
}

void CreateControlClasses() { addIntrinsicClass(ObjectClass()); }

}  // namespace duzevu
