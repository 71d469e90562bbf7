// The library's probes as a tracer sees them: the notes that name each probe's site, semaphore and arguments, and a
// listener that fires on the probes that it names alone.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duzevu {

// A section of the loaded library's file, read from the file: where it lies in memory, if it is loaded, and its bytes.
struct LibrarySection {
  uintptr_t address = 0;
  size_t size = 0;
  std::string bytes;  // none for a section that the file holds no bytes of
};
std::optional<LibrarySection> ReadLibrarySection(std::string_view name);

// A probe site as its note describes it, the addresses in memory.
struct ProbeNote {
  std::string name;
  uintptr_t site = 0;
  uintptr_t semaphore = 0;
  std::vector<std::string> arguments;  // as the note spells them, "8@%rdi" and the like
};
std::vector<ProbeNote> LibraryProbeNotes();

// A tracer listening to the named probes of the library and to no other: it raises the semaphore that each site's
// note names, and stops at each site, where it reads the arguments as the note says. One at a time.
class ProbeListener {
 public:
  struct Firing {
    std::string probe;
    std::vector<int64_t> arguments;
  };

  explicit ProbeListener(const std::vector<std::string_view>& probes);
  ~ProbeListener();
  ProbeListener(const ProbeListener&) = delete;
  ProbeListener& operator=(const ProbeListener&) = delete;

  // What fired since the last call, in order.
  std::vector<Firing> Take() { return std::exchange(firings_, {}); }

 private:
  friend struct ProbeTrap;
  std::vector<ProbeNote> sites_;
  std::vector<Firing> firings_;
};

}  // namespace duzevu
