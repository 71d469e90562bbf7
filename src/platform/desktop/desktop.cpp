#include "platform/desktop/desktop.h"

#include <vector>

#include "platform/files/item_info.h"
#include "platform/processes/child_process.h"

namespace duzevu {
namespace {

FileStatus Start(const std::vector<std::string>& command) {
  return ChildProcess::Spawn(command, {.ownSession = true}).Status();
}

// The path is absolute, so it cannot be taken for an option.
FileStatus OpenDocument(const CatalogItem& document) {
  FileStatus status = Start({"xdg-open", document.Path()});
  return status == kFileNotFound ? kNoApplication : status;
}

}  // namespace

FileStatus LaunchProgram(const CatalogItem& program, std::span<const std::string> arguments) {
  if (!program.IsValid()) return kBadFileName;
  std::vector<std::string> command = {program.Path()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Start(command);
}

FileStatus OpenOnDesktop(const CatalogItem& item) {
  // Trying is the only sure test: some file systems mark every file as executable.
  FileStatus status = LaunchProgram(item, {});
  bool isDocument = status == StatusOfErrno(EACCES) || status == StatusOfErrno(ENOEXEC);
  return isDocument && StatItem(item) ? OpenDocument(item) : status;
}

FileStatus RevealOnDesktop(const CatalogItem& item) {
  if (FileStatus failure = StatItem(item).Status()) return failure;
  return OpenDocument(item.IsRoot() ? item : item.Parent());
}

}  // namespace duzevu
