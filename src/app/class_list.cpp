// The built-in classes, in the order of their registration.

#include "app/console/console.h"
#include "app/console_application.h"
#include "app/tables.h"
#include "apple_events/apple_event_object.h"
#include "binding/binders.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/runtime_module.h"
#include "database/database_classes.h"
#include "files/folder_item.h"
#include "files/special_folders.h"
#include "files/streams/binary_stream.h"
#include "files/streams/resource_fork.h"
#include "files/streams/text_streams.h"
#include "files/volumes/virtual_volume.h"
#include "loop/pollables.h"
#include "loop/timers.h"
#include "net/socket_classes.h"
#include "serial/serial.h"
#include "styled_text/styled_text_classes.h"
#include "system/system_module.h"
#include "system/unsupported_classes.h"
#include "threads/locks.h"
#include "threads/thread_class.h"
#include "values/cipher/blowfish.h"
#include "values/dates/date.h"
#include "values/dictionary/dictionary_class.h"
#include "values/memory/memory_block.h"
#include "values/numbers/bitwise.h"
#include "values/numbers/random.h"
#include "values/object_cursor.h"
#include "values/stream_interfaces.h"
#include "values/text/end_of_line.h"
#include "values/text/text_encoding_class.h"
#include "values/variants/variant.h"

namespace duzevu {

// The order of these lines is the order of registration, so moving one changes it. Some lines add
// a single definition with addIntrinsicClass; others call a function that registers its own
// classes, which take their place at that point of the sequence.
void CreateApplicationClass() {
  // Comes before everything else in the list. VariantClass is not part of this step and has its
  // own line further down.
  RegisterVariantClasses();
  addIntrinsicClass(NetworkInterfaceClass);
  addIntrinsicClass(QTInstallStatusClass);
  addIntrinsicClass(SystemClass);
  // The three interfaces go in ahead of the console, text and binary streams, so a stream class
  // that names one finds it registered already.
  addIntrinsicClass(ReadableInterface);
  addIntrinsicClass(WriteableInterface);
  addIntrinsicClass(PollableInterface);
  addIntrinsicClass(ConsoleApplicationClass);
  addIntrinsicClass(StdInputStreamClass);
  addIntrinsicClass(StdOutputStreamClass);
  addIntrinsicClass(ServiceApplicationClass);
  // Registered although its constructors raise, so that programs which use the class still run.
  addIntrinsicClass(RegistryItemClass);
  addIntrinsicClass(ThreadClass);
  addIntrinsicClass(SemaphoreClass);
  addIntrinsicClass(CriticalSectionClass);
  addIntrinsicClass(MutexClass);
  addIntrinsicClass(DateClass);
  CreateDatabaseClasses();
  CreateDataBindClasses();
  addIntrinsicClass(MemoryBlockClass);
  addIntrinsicClass(VariantClass);
  addIntrinsicClass(DictionaryClass);
  addIntrinsicClass(VirtVolClass);
  CreateTextInputStreamClass();
  CreateTextOutputStreamClass();
  CreateBinaryStreamClass();
  CreateResourceForkClass();
  InitBitwiseClass();
  addIntrinsicClass(RandomClass);
  addIntrinsicClass(EndOfLineClass);
  addIntrinsicClass(KeyboardClass);
  addIntrinsicClass(FolderItemClass);
  addIntrinsicClass(PermissionsClass);
  addIntrinsicClass(TextEncodingClass);
  addIntrinsicClass(TextConverterClass);
  addIntrinsicClass(RuntimeDebugClass);
  addIntrinsicClass(ObjectCursorClass);
  addIntrinsicClass(BlowfishClass);
  InitStyledTextClass();
  // The exceptions follow classes that raise them: RegistryItem, whose constructors raise
  // RegistryAccessErrorException, is already in by now. The order is therefore no guide to which
  // class uses which.
  AddRuntimeExceptions();
  addIntrinsicClass(SpecialFoldersClass);
  addIntrinsicClass(NetworkClass);
  addIntrinsicClass(OLEObjectClass);
  addIntrinsicClass(OLEParameterClass);
  RegisterAppleEventClasses();
}

// A step of its own: neither function calls the other, so the full set of classes needs both
// calls.
void CreateControlClasses() {
  addIntrinsicClass(SocketCoreClass);
  addIntrinsicClass(TCPSocketClass);
  addIntrinsicClass(UDPSocketClass);
  addIntrinsicClass(DatagramClassLookup);
  addIntrinsicClass(ServerSocketClass);
  addIntrinsicClass(IPCSocketClass);
  // ObjectClass stands after the socket classes, not at the head of the list.
  addIntrinsicClass(ObjectClass);
  addIntrinsicClass(TimerClass);
  addIntrinsicClass(SerialControlClass);
  addIntrinsicClass(SerialPortClass);
  // Added here by its own line, apart from the CreateDatabaseClasses call in
  // CreateApplicationClass.
  addIntrinsicClass(DatabaseQueryClass);
}

}  // namespace duzevu
