/* What every run touches from start-up to exit, gathered so that it shares pages.

   The code that every run executes lies ahead of the rest of the library's code. The first call into a page of code
   maps the whole window of the file around it, so a start-up that runs code spread over the library's two megabytes
   pays that fault in nearly every window. Here lie, by pattern so that new code joins without a list: the static
   initialisers; each subsystem's definition function (XxxClass(), XxxModule(), XxxInterface(), which the class list
   calls to name every class), the Define<...> and DefineClass<...> that it instantiates, and the functions that
   register a subsystem's classes; the string's members; the destructors of process-wide state, which run at exit;
   functions marked DUZEVU_START_UP_CODE (base/placement.h); and the units that start up, describe classes, register
   plug-ins, make the first objects, strings and arrays, and find the executable and its resources. The library is built
   with -ffunction-sections, so a pattern picks single functions; the rest of .text keeps the linker's order. */
SECTIONS
{
  .text.start_up :
  {
    *crtbeginS.o(.text .text.*)
    *(.text.startup .text.startup.*)
    *(.text.start_up_code)
    *(.text._ZN6duzevu*ClassEv .text._ZN6duzevu*ModuleEv .text._ZN6duzevu*InterfaceEv)
    *(.text._ZN6duzevu6DefineI* .text._ZN6duzevu11DefineClassI*)
    *(.text._ZN6duzevu*ClassesEv .text.*Class .text.*Classes)
    *(.text.unlikely._ZN6duzevu8ImmortalI*)
    *(.text._ZN6duzevu6string*)
    *src/app/startup.cpp.o(.text .text.*)
    *src/app/run.cpp.o(.text .text.*)
    *src/app/class_list.cpp.o(.text .text.*)
    *src/app/console_application.cpp.o(.text .text.*)
    *src/app/application_object.cpp.o(.text .text.*)
    *src/app/loop_pass.cpp.o(.text .text.*)
    *src/core/definitions/*.o(.text .text.*)
    *src/core/objects/classes.cpp.o(.text .text.*)
    *src/core/objects/objects.cpp.o(.text .text.*)
    *src/core/objects/events.cpp.o(.text .text.*)
    *src/core/names.cpp.o(.text .text.*)
    *src/core/arrays/arrays.cpp.o(.text .text.*)
    *src/core/arrays/storage.cpp.o(.text .text.*)
    *src/core/exceptions/exception_classes.cpp.o(.text .text.*)
    *src/core/exceptions/dwarf.cpp.o(.text .text.*)
    *src/core/exceptions/markers.cpp.o(.text .text.*)
    *src/core/exceptions/raise.cpp.o(.text .text.*)
    *src/core/exceptions/return_addresses.cpp.o(.text .text.*)
    *src/plugins/registration.cpp.o(.text .text.*)
    *src/plugins/loader.cpp.o(.text .text.*)
    *src/base/memory.cpp.o(.text .text.*)
    *src/base/small_blocks.cpp.o(.text .text.*)
    *src/text/string.cpp.o(.text .text.*)
    *src/text/encodings.cpp.o(.text .text.*)
    *src/text/external_strings.cpp.o(.text .text.*)
    *src/text/byte_compare.cpp.o(.text .text.*)
    *src/threads/priority_slots.cpp.o(.text .text.*)
    *src/loop/shutdown.cpp.o(.text .text.*)
    *src/files/application_file.cpp.o(.text .text.*)
    *src/files/items/folder_item_imp.cpp.o(.text .text.*)
    *src/files/items/fsref_item.cpp.o(.text .text.*)
    *src/files/items/fsspec_item.cpp.o(.text .text.*)
    *src/files/items/item_factories.cpp.o(.text .text.*)
    *src/platform/files/catalog_item.cpp.o(.text .text.*)
    *src/platform/files/item_info.cpp.o(.text .text.*)
    *src/platform/files/open_file.cpp.o(.text .text.*)
    *src/platform/files/records.cpp.o(.text .text.*)
    *src/platform/files/resource_file.cpp.o(.text .text.*)
    *src/platform/files/system_calls.cpp.o(.text .text.*)
    *src/platform/files/volumes.cpp.o(.text .text.*)
    *src/platform/processes/loaded_code.cpp.o(.text .text.*)
    *src/platform/processes/process.cpp.o(.text .text.*)
  }
}
INSERT BEFORE .text;

/* Start-up touches few of the library's statics, and each that stands alone between two large arrays costs a page of
   its own. The large arrays that a run touches in a few places or not at all (DUZEVU_SPARSE_STATIC) lie after the
   others. */
SECTIONS
{
  .bss.sparse (NOLOAD) : { *(.bss.sparse) }
}
INSERT AFTER .bss;
