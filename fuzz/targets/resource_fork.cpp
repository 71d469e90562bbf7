// A resource file of any bytes, opened through ResourceFork: every type, every resource and its name and flags, then a
// change that writes the map back.

#include <fstream>
#include <tuple>
#include "duzevu/resource_forks.h"
#include "fuzz_support.h"
#include "streams/file_types.h"

namespace duzevu::fuzz {
namespace {

void Exercise(Input& input) {
  bool change = input.Byte() & 1;
  // The fork of a file is the file "._" and its name beside it.
  WriteScratchFile("._resources", input.Rest());
  // The file itself is empty. Only its name matters here, since it leads to the companion that
  // holds the input bytes.
  Ref<FolderItemObject> file = ScratchItem("resources", "");
  Ref<ResourceForkObject> fork = Adopt(folderOpenResourceFork(file.get()));
  if (!fork) return;
  int32_t types = resourceForkTypeCount(fork.get());
  // The counts come from the input and may be huge, so types and resources are each cut off at 64,
  // which bounds the walk at 64 * 64 = 4096 resources.
  for (int32_t t = 0; t < std::min(types, 64); ++t) {
    string type = string::Adopt(resourceForkResourceType(fork.get(), t));
    int32_t count = resourceForkResourceCount(fork.get(), type.get());
    for (int32_t r = 0; r < std::min(count, 64); ++r) {
      int32_t id = resourceForkResourceID(fork.get(), type.get(), r);
      string::Adopt(resourceForkResourceName(fork.get(), type.get(), r));
      string::Adopt(resourceForkGetResource(fork.get(), type.get(), id));
      resourceForkGetLocked(fork.get(), type.get(), id);
      resourceForkGetPurgeable(fork.get(), type.get(), id);
      if (int32_t handle = resourceForkGetHandle(fork.get(), type.get(), id)) {
        resourceForkReleaseHandle(fork.get(), handle);
      }
      // Only the first resource of each type is changed. The count was read before the removal, so
      // the later turns go on with indexes from the longer list: with three resources, r still
      // reaches 2 after one has gone.
      if (change && r == 0) {
        resourceForkSetPreload(fork.get(), type.get(), id, true);
        resourceForkRemoveResource(fork.get(), type.get(), id);
      }
    }
  }
  if (change) {
    string data("data"), type("TEXT"), name("name");
    // The addition comes after the walk, so the loops above never meet it, and the lookup by name
    // that follows has a resource of that name to look for.
    resourceForkAddResource(fork.get(), data.get(), type.get(), 128, name.get());
    string::Adopt(resourceForkGetNamedResource(fork.get(), type.get(), name.get()));
  }
  resourceForkClose(fork.get());
}

void MakeSeeds(Seeds& seeds) {
  // As a program's declared file types would.
  gFileTypes->emplace_back(string("notes"), string(".txt"), FourCharCode("TEXT"), kAnyFileCode);
  string path((Scratch() / "seed.txt").native(), kEncodingUTF8);
  Ref<FolderItemObject> file = Adopt(RuntimeGetFolderItem(path.get(), kPathTypeShell));
  {
    // The inner block lets go of the fork before its file is read back below.
    Ref<ResourceForkObject> fork = Adopt(folderCreateResourceFork(file.get(), string("notes").get()));
    for (auto [type, id, name] : {std::tuple{"TEXT", 128, "greeting"}, {"TEXT", 129, ""}, {"STR ", -16000, "x"}}) {
      resourceForkAddResource(fork.get(), string("Hello").get(), string(type).get(), id, string(name).get());
    }
    resourceForkSetLocked(fork.get(), string("TEXT").get(), 129, true);
    // The fork has to be closed before its bytes are read for the seeds.
    resourceForkClose(fork.get());
  }
  std::ifstream in(Scratch() / "._seed.txt", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Both seeds carry the same fork. The first byte alone decides whether Exercise only reads it or
  // changes it as well.
  seeds.Add({{"\0", 1}, bytes});
  seeds.Add({"\1", bytes});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
