/*
 * Traces the library's probes from inside the same process. The note section is read from the
 * library's file and parsed into sites, semaphores and argument specs, with addresses moved to
 * where the library is loaded. A listener then puts breakpoints over the sites it wants; each hit
 * raises SIGTRAP, whose handler finds the note by address, reads the arguments from the
 * interrupted registers and appends a firing for Take. The handler reaches the listener through
 * one global, so that must be set while any breakpoint is in place.
 */
#include "support/probes.h"

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "duzevu/objects.h"

namespace duzevu {
namespace {

// Finds the object file that holds a known library function. On failure the result stays zeroed,
// so callers can tell by a null dli_fname.
Dl_info Library() {
  Dl_info library{};
  if (!dladdr(reinterpret_cast<void*>(&RuntimeLockObject), &library)) ADD_FAILURE() << "the library is not loaded";
  return library;
}

// The register of ucontext's list that holds `name` or the lower part of it that `name` names.
std::optional<int> RegisterIndex(std::string_view name) {
  static const std::map<std::string_view, int> kWhole = {
      {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI},
      {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},
      {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14}, {"r15", REG_R15}, {"rip", REG_RIP}};
  static const std::map<std::string_view, std::string_view> kParts = {
      {"eax", "rax"}, {"ax", "rax"}, {"al", "rax"},  {"ebx", "rbx"}, {"bx", "rbx"}, {"bl", "rbx"},
      {"ecx", "rcx"}, {"cx", "rcx"}, {"cl", "rcx"},  {"edx", "rdx"}, {"dx", "rdx"}, {"dl", "rdx"},
      {"esi", "rsi"}, {"si", "rsi"}, {"sil", "rsi"}, {"edi", "rdi"}, {"di", "rdi"}, {"dil", "rdi"},
      {"ebp", "rbp"}, {"bp", "rbp"}, {"bpl", "rbp"}, {"esp", "rsp"}, {"sp", "rsp"}, {"spl", "rsp"}};
  if (auto part = kParts.find(name); part != kParts.end()) name = part->second;
  // No full name in kWhole ends in d, w or b, so only the numbered registers lose a letter here:
  // "r10d" becomes "r10". High-byte names such as "ah" are in neither table and give nullopt.
  if (name.size() > 2 && name[0] == 'r' && std::string_view("dwb").find(name.back()) != std::string_view::npos) {
    name.remove_suffix(1);  // r8d, r9w, r10b
  }
  auto whole = kWhole.find(name);
  if (whole == kWhole.end()) return std::nullopt;
  return whole->second;
}

// An argument as its note spells it: [-]size@operand, the operand a register, an immediate, or offset(register).
std::optional<int64_t> ReadArgument(std::string_view spec, const ucontext_t& context) {
  size_t at = spec.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  // A negative size marks a signed argument; its magnitude is the width in bytes.
  int size = std::stoi(std::string(spec.substr(0, at)));
  std::string_view operand = spec.substr(at + 1);
  auto registerValue = [&](std::string_view name) -> std::optional<uint64_t> {
    if (!name.starts_with('%')) return std::nullopt;
    std::optional<int> index = RegisterIndex(name.substr(1));
    if (!index) return std::nullopt;
    return static_cast<uint64_t>(context.uc_mcontext.gregs[*index]);
  };
  uint64_t value;
  if (operand.starts_with('$')) {
    value = std::stoll(std::string(operand.substr(1)));
  } else if (operand.starts_with('%')) {
    std::optional<uint64_t> whole = registerValue(operand);
    if (!whole) return std::nullopt;
    value = *whole;
  } else {
    size_t open = operand.find('(');
    if (open == std::string_view::npos || !operand.ends_with(')')) return std::nullopt;
    std::string offset(operand.substr(0, open));
    // An offset that is a symbol rather than a number is refused, since nothing here could resolve
    // it. An empty one counts as 0.
    if (offset.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
    std::optional<uint64_t> base = registerValue(operand.substr(open + 1, operand.size() - open - 2));
    if (!base) return std::nullopt;
    // The copy below may fill only the low bytes, so the others must start as zero.
    value = 0;
    std::memcpy(&value, reinterpret_cast<const void*>(*base + (offset.empty() ? 0 : std::stoll(offset))),
                std::min<size_t>(std::abs(size), sizeof value));
  }
  int bits = 8 * std::abs(size);
  // Shifting a 64-bit value by 64 is undefined, so full-width values leave before the mask.
  if (bits >= 64) return static_cast<int64_t>(value);
  // A register was read whole, so the bits above the operand's width are dropped, then filled
  // again from the sign bit if it is signed. With 0x1FF in rax, "1@%al" gives 255 and "-1@%al"
  // gives -1.
  value &= (uint64_t{1} << bits) - 1;
  if (size < 0 && (value >> (bits - 1)) & 1) value |= ~uint64_t{0} << bits;
  return static_cast<int64_t>(value);
}

// Each site's byte: a nop while nothing listens, a breakpoint while something does.
constexpr uint8_t kNop = 0x90, kBreakpoint = 0xcc;

void WriteCode(uintptr_t site, uint8_t byte) {
  uintptr_t page = site & ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
  auto* start = reinterpret_cast<void*>(page);
  // Reaches from the page's start through the site's byte; mprotect rounds that up to the whole
  // page.
  size_t length = site + 1 - page;
  // The page stays executable while writable, as other code in it may be running. If this fails,
  // the assertion returns before the byte is written.
  ASSERT_EQ(mprotect(start, length, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
  *reinterpret_cast<volatile uint8_t*>(site) = byte;
  ASSERT_EQ(mprotect(start, length, PROT_READ | PROT_EXEC), 0);
}

// Each semaphore that the notes name raised once by `step`, however many sites share it.
void RaiseSemaphores(const std::vector<ProbeNote>& notes, int step) {
  std::vector<uintptr_t> raised;
  for (const ProbeNote& note : notes) {
    // Zero means that the site has no semaphore.
    if (!note.semaphore || std::ranges::find(raised, note.semaphore) != raised.end()) continue;
    raised.push_back(note.semaphore);
    auto* semaphore = reinterpret_cast<volatile uint16_t*>(note.semaphore);
    *semaphore = *semaphore + step;
  }
}

// A signal handler gets no pointer of its own, so it finds the current listener here.
ProbeListener* sListening = nullptr;
struct sigaction sFormerTrap;

}  // namespace

std::optional<LibrarySection> ReadLibrarySection(std::string_view wanted) {
  Dl_info library = Library();
  if (!library.dli_fname) return std::nullopt;
  std::ifstream file(library.dli_fname, std::ios::binary);
  auto read = [&](uint64_t offset, void* into, size_t size) {
    return static_cast<bool>(file.seekg(offset).read(static_cast<char*>(into), size));
  };
  Elf64_Ehdr header;
  if (!read(0, &header, sizeof header)) return std::nullopt;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return std::nullopt;
  // Section names are offsets into this section's text.
  const Elf64_Shdr& names = sections.at(header.e_shstrndx);
  std::string text(names.sh_size, '\0');
  if (!read(names.sh_offset, text.data(), text.size())) return std::nullopt;
  for (const Elf64_Shdr& section : sections) {
    if (wanted != text.c_str() + section.sh_name) continue;
    LibrarySection result{reinterpret_cast<uintptr_t>(library.dli_fbase) + section.sh_addr, section.sh_size, {}};
    // A section such as .bss has a size but no bytes in the file, so its bytes stay empty.
    if (section.sh_type != SHT_NOBITS) {
      result.bytes.resize(section.sh_size);
      if (!read(section.sh_offset, result.bytes.data(), result.bytes.size())) return std::nullopt;
    }
    return result;
  }
  return std::nullopt;
}

std::vector<ProbeNote> LibraryProbeNotes() {
  std::vector<ProbeNote> notes;
  std::optional<LibrarySection> section = ReadLibrarySection(".note.stapsdt");
  if (!section) return notes;
  auto bias = reinterpret_cast<uintptr_t>(Library().dli_fbase);
  const std::string& bytes = section->bytes;
  // Rounds up to a multiple of 4, as names and descriptions are padded in the section: 8 stays 8,
  // 9 becomes 12.
  auto padded = [](size_t size) { return (size + 3) & ~size_t{3}; };
  for (size_t at = 0; at + sizeof(Elf64_Nhdr) <= bytes.size();) {
    Elf64_Nhdr header;
    std::memcpy(&header, &bytes[at], sizeof header);
    size_t owner = at + sizeof header, description = owner + padded(header.n_namesz);
    // Moves on to the next note before any check, so that each continue below skips just this one.
    // A note that runs past the end also ends the loop.
    at = description + padded(header.n_descsz);
    // The 8 bytes compared include the name's terminating null.
    if (at > bytes.size() || header.n_type != 3 || bytes.compare(owner, header.n_namesz, "stapsdt", 8) != 0) continue;
    uint64_t addresses[3];  // the site, the base section's address, the semaphore
    std::memcpy(addresses, &bytes[description], sizeof addresses);
    const char* strings = &bytes[description + sizeof addresses];
    // Three null-terminated strings follow one another; each view stops at its null, and the next
    // begins one byte later.
    std::string_view provider = strings, name = provider.data() + provider.size() + 1;
    std::string_view arguments = name.data() + name.size() + 1;
    if (provider != "VIDurivoz") continue;
    ProbeNote& note = notes.emplace_back();
    note.name = name;
    note.site = bias + addresses[0];
    // Zero must stay zero: with the bias added, a missing semaphore would look like an address.
    note.semaphore = addresses[2] ? bias + addresses[2] : 0;
    for (size_t start = 0; start < arguments.size();) {
      size_t end = std::min(arguments.find(' ', start), arguments.size());
      if (end > start) note.arguments.emplace_back(arguments.substr(start, end - start));
      start = end + 1;
    }
  }
  return notes;
}

struct ProbeTrap {
  static void Fired(int, siginfo_t*, void* context) {
    const auto& registers = *static_cast<ucontext_t*>(context);
    // After the breakpoint the instruction pointer is one past the site: 0x1001 for a site at
    // 0x1000. Returning therefore resumes behind the nop, with nothing to restore or step over.
    uintptr_t site = registers.uc_mcontext.gregs[REG_RIP] - 1;  // the breakpoint stood for a one-byte nop
    auto note = std::ranges::find(sListening->sites_, site, &ProbeNote::site);
    // A trap from anywhere else is not this listener's to handle.
    if (note == sListening->sites_.end()) std::abort();
    ProbeListener::Firing& firing = sListening->firings_.emplace_back();
    firing.probe = note->name;
    for (const std::string& spec : note->arguments) {
      std::optional<int64_t> value = ReadArgument(spec, registers);
      if (!value) std::abort();  // a form that this listener cannot read
      firing.arguments.push_back(*value);
    }
  }
};

ProbeListener::ProbeListener(const std::vector<std::string_view>& probes) {
  EXPECT_EQ(sListening, nullptr) << "one listener at a time";
  sListening = this;
  for (ProbeNote& note : LibraryProbeNotes()) {
    // A probe may have several sites, and each of them is kept.
    if (std::ranges::find(probes, note.name) != probes.end()) sites_.push_back(std::move(note));
  }
  for (std::string_view probe : probes) {
    EXPECT_TRUE(std::ranges::find(sites_, probe, &ProbeNote::name) != sites_.end()) << "no site of probe " << probe;
  }
  struct sigaction trap = {};
  trap.sa_sigaction = &ProbeTrap::Fired;
  trap.sa_flags = SA_SIGINFO;
  sigemptyset(&trap.sa_mask);
  // The handler goes in before the first breakpoint, since an unhandled SIGTRAP ends the process.
  sigaction(SIGTRAP, &trap, &sFormerTrap);
  for (const ProbeNote& note : sites_) {
    // The handler resumes past the site without running what the breakpoint replaced, which is
    // right only for a nop.
    EXPECT_EQ(*reinterpret_cast<const uint8_t*>(note.site), kNop) << note.name << "'s site";
    WriteCode(note.site, kBreakpoint);
  }
  // Raised last, so code that checks a semaphore finds the breakpoints already in place.
  RaiseSemaphores(sites_, 1);
}

ProbeListener::~ProbeListener() {
  // Undoes the constructor in reverse. The handler and sListening must outlast the last
  // breakpoint, as a hit until then still needs both.
  RaiseSemaphores(sites_, -1);
  for (const ProbeNote& note : sites_) WriteCode(note.site, kNop);
  sigaction(SIGTRAP, &sFormerTrap, nullptr);
  sListening = nullptr;
}

}  // namespace duzevu
