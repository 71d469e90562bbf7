// locate [SAVE_INFO_FILE]: prints what a program finds around itself, or the item that the SaveInfo names from the
// program's folder. APPLICATION_PATH stands in for the executable.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "duzevu/application_file.h"
#include "duzevu/program.h"
#include "files/folder_item.h"
#include "host/program.h"

using namespace duzevu;

namespace {

void Print(FolderItemObject* found) {
  Ref<FolderItemObject> item = Adopt(found);
  std::puts(item ? item->imp_->GetPOSIXPath().CString() : "Nil");
}

void PrintSurroundings() {
  Print(AppFolderItemGetter());
  Print(RuntimeGetFolderItem(nullptr, kPathTypeAbsolute));
  Print(RuntimeGetFolderItem(string("beside").get(), kPathTypeAbsolute));
  int16_t fork;
  int32_t offset;
  FSSpec spec;
  for (int32_t index = 1; FindFileResource(index, &fork, &offset, &spec); ++index) std::printf("%d\n", offset);
}

void PrintRelative(const char* file) {
  std::ostringstream info;
  info << std::ifstream(file).rdbuf();
  Ref<FolderItemObject> folder = Adopt(RuntimeGetFolderItem(nullptr, kPathTypeAbsolute));
  Print(FolderItemGetRelative(folder.get(), string(info.view(), kEncodingUnknown).get()));
}

}  // namespace

int main(int, char** argv) {
  if (const char* path = std::getenv("APPLICATION_PATH")) RuntimeSetApplicationPath(string(path).get());
  return host::RunConsoleProgram([&](RuntimeArray*) {
    argv[1] ? PrintRelative(argv[1]) : PrintSurroundings();
    return 0;
  });
}
