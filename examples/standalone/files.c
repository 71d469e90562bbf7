// The App's Run event of a program that writes a text file, reads it back, and catches the exception of a missing
// folder, as a compiler would turn it into calls:
//
//   Dim file As FolderItem = GetTemporaryFolderItem
//   Dim output As TextOutputStream = file.CreateTextFile
//   output.WriteLine "hello, file"
//   output.Close
//   Dim input As TextInputStream = file.OpenAsTextFile
//   Print input.ReadLine
//   input.Close
//   file.Delete
//   Try
//     Dim elsewhere As New FolderItem("/no/such/folder/x", FolderItem.PathTypeShell)
//   Catch error
//     Print "caught " + error's class name
//   End Try
//
// start.c, which makes the classes FolderItem, TextOutputStream and TextInputStream from the class catalogue, is the
// rest of the program.

#include <duzevu/catalog.h>
#include <duzevu/console.h>
#include <duzevu/exceptions.h>
#include <duzevu/external_strings.h>
#include <duzevu/folder_items.h>
#include <duzevu/special_folders.h>
#include <duzevu/streams.h>

RuntimeObject* RunProtected(void (*body)(void*), void* context);

// The protected statement. The folder of the path is missing, so the constructor raises UnsupportedFormatException; a
// compiled function would leave at once, and this one has nothing left to do but give back what it holds.
static void MakeItemInMissingFolder(void* context) {
  FolderItemObject* item = (FolderItemObject*)RuntimeNewObject((RuntimeClass*)context);
  stringStorage* path = StringFromCString("/no/such/folder/x");
  FolderItemPathCtor(item, path, DUZEVU_CONSTANT_FolderItem_PathTypeShell);
  RuntimeUnlockString(path);
  RuntimeUnlockObject((RuntimeObject*)item);
}

int32_t Run(RuntimeObject* app, RuntimeArray* arguments) {
  (void)app, (void)arguments;
  FolderItemObject* file = getTemporaryFolderItem();

  TextOutputStreamObject* output = FolderItemCreateTextFile(file);
  stringStorage* greeting = StringFromCString("hello, file");
  TextOutputStreamWriteLine(output, greeting);
  RuntimeUnlockString(greeting);
  TextOutputStreamClose(output);
  RuntimeUnlockObject((RuntimeObject*)output);

  TextInputStreamObject* input = FolderItemOpenTextFile(file);
  stringStorage* line = TextInputStreamReadLine(input, NULL);
  RuntimeConsolePrint(line);
  RuntimeUnlockString(line);
  TextInputStreamClose(input);
  RuntimeUnlockObject((RuntimeObject*)input);
  FolderItemDelete(file);
  RuntimeUnlockObject((RuntimeObject*)file);

  stringStorage* className = StringFromCString("FolderItem");
  RuntimeClass* folderItemClass = RuntimeLookupClass(className);
  RuntimeUnlockString(className);
  RuntimeObject* error = RunProtected(MakeItemInMissingFolder, folderItemClass);
  if (error) {
    stringStorage* prefix = StringFromCString("caught ");
    stringStorage* caught = RuntimeAddString(prefix, error->classPtr->name);
    RuntimeConsolePrint(caught);
    RuntimeUnlockString(caught);
    RuntimeUnlockString(prefix);
  }
  RuntimeUnlockObject(error);
  return 0;
}
