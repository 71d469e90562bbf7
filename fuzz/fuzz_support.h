// What every fuzz target stands on: the library started as a program's start-up starts it, in a temporary HOME, and a
// reader that takes choices and texts from the input.

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "core/objects/ref.h"
#include "duzevu/folder_items.h"
#include "duzevu/program.h"
#include "host/host.h"
#include "text/string.h"

namespace duzevu::fuzz {

class Input;

// Example inputs, each a part at a time.
class Seeds {
 public:
  explicit Seeds(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void Add(std::initializer_list<std::string_view> parts);

 private:
  std::filesystem::path folder_;
  int count_ = 0;
};

// Each target defines this, as `const Target kTarget = {...};`.
struct Target {
  void (*exercise)(Input& input);
  // Makes the seeds with the library itself: its own files, texts and encodings.
  void (*makeSeeds)(Seeds& seeds);
  void (*start)() = RuntimeInit;
};
extern const Target kTarget;

// A folder of this process's own, emptied at exit.
const std::filesystem::path& Scratch();
// Writes the bytes to a file in the scratch folder, in place of what it held, and returns its path.
std::filesystem::path WriteScratchFile(std::string_view name, std::string_view bytes);

// A FolderItem for a file in the scratch folder that holds the bytes.
Ref<FolderItemObject> ScratchItem(std::string_view name, std::string_view bytes);

// Takes the input from the front: small choices first, then texts.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // 0 when the input is used up.
  uint8_t Byte();
  int32_t Int32();
  // Up to the next NUL byte, which it skips, or the rest.
  std::string_view Text();
  std::string_view Rest() { return std::exchange(rest_, {}); }

 private:
  std::string_view rest_;
};

// The bytes of a string, for a seed.
inline std::string_view BytesOf(const string& text) { return text.Bytes(); }

// A string with the input's bytes, tagged with the encoding.
inline string Bytes(std::string_view bytes, TextEncoding encoding = kEncodingUTF8) { return string(bytes, encoding); }

// Runs the body as a protected statement, as compiled code runs each call that may raise.
template <class Body>
void Protected(Body body) {
  host::Try(body);
}

}  // namespace duzevu::fuzz
