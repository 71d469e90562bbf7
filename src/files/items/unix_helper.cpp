#include "files/items/unix_helper.h"

#include "files/items/path_text.h"
#include "platform/devices/standard_streams.h"
#include "platform/processes/child_process.h"
#include "platform/processes/shared_library.h"

namespace duzevu {

string UnixHelper::EscapeString(const string& text, const string& characters) {
  std::string_view bytes = text.GetUTF8String().Bytes(), set = characters.Bytes();
  std::string escaped;
  for (char byte : bytes.substr(0, bytes.find('\0'))) {
    if (set.find(byte) != set.npos) escaped += '\\';
    escaped += byte;
  }
  return {escaped, escaped.empty() ? kEncodingASCII : kEncodingUTF8};
}

string UnixHelper::ExecuteShell(const string& command, bool collectOutput) {
  std::optional<std::string> bytes = ConvertWholeForFileSystem(command);
  if (!bytes) return {};
  StandardInputLent lent;
  return TextFromFileSystem(RunForOutput({"/bin/bash", "-c", *bytes}, collectOutput, ChildOptions::kInherited));
}

void* UnixHelper::LoadLibrary(const string& name) {
  std::optional<std::string> bytes = ConvertWholeForFileSystem(name);
  return bytes ? OpenLibraryByLooseName(*bytes) : nullptr;
}

int UnixHelper::FreeLibrary(void* library) { return CloseLibrary(library); }

}  // namespace duzevu
