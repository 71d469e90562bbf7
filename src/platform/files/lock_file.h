// A file in the temporary folder that processes lock with flock to exclude each other.

#pragma once

#include <memory>
#include <string>

#include "platform/file_descriptor.h"

namespace duzevu {

class LockFile {
 public:
  // The file of that name, made when it is missing; for the empty name a new "Temp" file with a number. The name cannot
  // lead out of the folder. Null when there can be no such plain file.
  static std::unique_ptr<LockFile> Open(std::string name);

  explicit LockFile(std::string path) : path_(std::move(path)) {}
  // Deletes the file unless someone else holds it.
  ~LockFile();

  // False while someone else holds the file. A file that has become unusable excludes nobody.
  bool TryLock();
  void Unlock() { held_ = {}; }

 private:
  std::string path_;
  FileDescriptor held_;
};

}  // namespace duzevu
