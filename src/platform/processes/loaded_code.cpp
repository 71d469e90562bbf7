/*
 * Finds out about machine code in the process: whether an image holds an address, where the code
 * there ends, which symbol is nearest, and where the executable's own sections lie. The answers
 * come from the unwinder's index, the dynamic linker's list of images, /proc/self/maps and the ELF
 * files on disk. Addresses in those files are relative to where the image was loaded, so the load
 * address is added or taken off. FindCodeSymbol keeps one parsed table for each path.
 */
#include "platform/processes/loaded_code.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/immortal.h"
#include "platform/file_descriptor.h"
#include "platform/files/system_calls.h"

// The C++ unwinder's index of unwind entries. libgcc exports it without declaring it in a header.
struct UnwindBases {
  // The unwinder fills these in by position, so their order and types must match libgcc's.
  void* text;
  void* data;
  void* function;
};
extern "C" const uint8_t* _Unwind_Find_FDE(void* address, UnwindBases* bases);

namespace duzevu {
namespace {

// The end is exclusive, and a default range contains nothing.
struct Range {
  bool Contains(uintptr_t address) const { return start <= address && address < end; }
  uintptr_t start = 0;
  uintptr_t end = 0;
};

uintptr_t EndOfFunction(uintptr_t address) {
  UnwindBases bases;
  const uint8_t* entry = _Unwind_Find_FDE(reinterpret_cast<void*>(address), &bases);
  if (!entry) return 0;
  // Every toolchain writes the start and the size as 32 bits, the start relative to itself; anything else is unknown.
  auto start = reinterpret_cast<uintptr_t>(entry + 8) + LoadLittleEndian<int32_t>(entry + 8);
  // The unwinder's own idea of the start checks the decoding. With the entry at 0x1000, a start
  // field of -0x808 gives 0x1008 - 0x808 = 0x800, and a size of 0x40 then gives the end 0x840.
  return start == reinterpret_cast<uintptr_t>(bases.function) ? start + LoadLittleEndian<uint32_t>(entry + 12) : 0;
}

Range ExecutableSegment(uintptr_t address) {
  // The start carries the wanted address into the callback. If no segment holds it, the end stays
  // 0, which callers take as not found and which makes the range contain nothing.
  Range range{address, 0};
  dl_iterate_phdr(
      [](dl_phdr_info* image, size_t, void* context) {
        auto& wanted = *static_cast<Range*>(context);
        for (int i = 0; i < image->dlpi_phnum; ++i) {
          const Elf64_Phdr& header = image->dlpi_phdr[i];
          Range segment{image->dlpi_addr + header.p_vaddr, image->dlpi_addr + header.p_vaddr + header.p_memsz};
          if (header.p_type == PT_LOAD && (header.p_flags & PF_X) && segment.Contains(wanted.start)) {
            wanted = segment;
            return 1;
          }
        }
        return 0;
      },
      &range);
  return range;
}

// For code that a program made at run time.
uintptr_t EndOfExecutableMapping(uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    Range mapping;
    char access[5] = {};
    std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &mapping.start, &mapping.end, access);
    // Mappings do not overlap, so the first that holds the address decides. It must be both
    // readable and executable.
    if (mapping.Contains(address)) return access[0] == 'r' && access[2] == 'x' ? mapping.end : 0;
  }
  return 0;
}

// Nothing unless the file holds all the bytes.
template <class T>
std::vector<T> Read(const FileDescriptor& file, uint64_t offset, uint64_t size) {
  struct stat status;
  // Checked before the allocation, so that a damaged header cannot ask for more memory than the
  // file's size.
  if (sys::fstat(file.get(), &status) != 0 || size > static_cast<uint64_t>(status.st_size)) return {};
  std::vector<T> items(size / sizeof(T));
  auto bytes = static_cast<ssize_t>(items.size() * sizeof(T));
  // A short read, as when the offset lies too near the end of the file, counts as a failure.
  if (sys::pread(file.get(), items.data(), bytes, offset) != bytes) items.clear();
  return items;
}

// The code symbols of one ELF file, sorted by address.
class SymbolTable {
 public:
  // Whatever cannot be read leaves the table empty, and Find then has no answer for any address.
  explicit SymbolTable(const char* path) {
    FileDescriptor file(sys::open(path, O_RDONLY | O_CLOEXEC));
    auto header = Read<Elf64_Ehdr>(file, 0, sizeof(Elf64_Ehdr));
    if (header.empty()) return;
    auto sections = Read<Elf64_Shdr>(file, header[0].e_shoff, header[0].e_shnum * sizeof(Elf64_Shdr));
    // The full table also names local functions, but is often stripped; the dynamic one is the
    // fallback.
    auto table = std::ranges::find(sections, SHT_SYMTAB, &Elf64_Shdr::sh_type);
    if (table == sections.end()) table = std::ranges::find(sections, SHT_DYNSYM, &Elf64_Shdr::sh_type);
    if (table == sections.end() || table->sh_link >= sections.size()) return;

    // A symbol table's link field is the index of the section that holds its names.
    names_ = Read<char>(file, sections[table->sh_link].sh_offset, sections[table->sh_link].sh_size);
    // Ends the last name even if the file does not, so any offset below the size is a terminated
    // string.
    names_.push_back('\0');
    for (const Elf64_Sym& symbol : Read<Elf64_Sym>(file, table->sh_offset, table->sh_size)) {
      bool isCode = symbol.st_shndx < sections.size() && (sections[symbol.st_shndx].sh_flags & SHF_EXECINSTR);
      if (isCode && symbol.st_value && symbol.st_name && symbol.st_name < names_.size()) {
        symbols_.push_back({symbol.st_value, symbol.st_name});
      }
    }
    // Stable, so that among symbols at one address Find always picks the one that comes last in
    // the file.
    std::ranges::stable_sort(symbols_, {}, &Symbol::address);
  }

  std::optional<CodeSymbol> Find(uintptr_t address) const {
    // With symbols at 0x100 and 0x180, address 0x1A4 gives the second and offset 0x24, and 0xF0
    // gives none. Symbol sizes play no part.
    auto above = std::ranges::upper_bound(symbols_, address, {}, &Symbol::address);
    if (above == symbols_.begin()) return std::nullopt;
    return CodeSymbol{&names_[above[-1].name], address - above[-1].address};
  }

 private:
  struct Symbol {
    uintptr_t address;
    uint32_t name;
  };

  std::vector<Symbol> symbols_;
  std::vector<char> names_;
};

}  // namespace

bool IsLibraryCode(uintptr_t address) {
  // Any function of this library would do to find its segment, which is looked up once.
  static const Range library = ExecutableSegment(reinterpret_cast<uintptr_t>(&EndOfFunction));
  return library.Contains(address);
}

bool IsLoadedImageCode(uintptr_t address) {
  dl_find_object image;
  return _dl_find_object(reinterpret_cast<void*>(address), &image) == 0;
}

ImageChanges CountImageChanges() {
  ImageChanges changes;
  dl_iterate_phdr(
      [](dl_phdr_info* image, size_t, void* context) {
        *static_cast<ImageChanges*>(context) = {image->dlpi_adds, image->dlpi_subs};
        // The counters belong to the whole process and come with every image, so the first one is
        // enough.
        return 1;
      },
      &changes);
  return changes;
}

uintptr_t EndOfCodeAt(uintptr_t address) {
  // Goes from the narrowest answer to the widest: the function, the image's segment, then the
  // mapping. Each gives 0 when it knows nothing.
  if (uintptr_t end = EndOfFunction(address)) return end;
  if (uintptr_t end = ExecutableSegment(address).end) return end;
  return EndOfExecutableMapping(address);
}

std::optional<CodeSymbol> FindCodeSymbol(uintptr_t address) {
  static Immortal<std::map<std::string, SymbolTable, std::less<>>> tables;
  // Another file may have come to the path of one that was unloaded.
  static uint64_t unloadsSeen = 0;
  if (uint64_t unloads = CountImageChanges().unloads; unloads != unloadsSeen) {
    tables->clear();
    unloadsSeen = unloads;
  }

  dl_find_object image;
  if (_dl_find_object(reinterpret_cast<void*>(address), &image) != 0) return std::nullopt;
  const char* path = image.dlfo_link_map->l_name;
  auto table = tables->find(std::string_view(path));
  if (table == tables->end()) {
    // A raise names its frames, and may come when memory has run out: then the file gives no names this time, and is
    // read again later.
    try {
      // The dynamic linker gives the main program an empty name, so its file is opened through
      // /proc. A file that could not be read is kept as an empty table.
      table = tables->try_emplace(path, *path ? path : "/proc/self/exe").first;
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  }
  // For an image loaded at 0x7f0000000000, address 0x7f0000001234 is looked up as 0x1234.
  return table->second.Find(address - image.dlfo_link_map->l_addr);
}

ExecutableSections LocateExecutableSections() {
  ExecutableSections result;
  FileDescriptor file(sys::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
  auto header = Read<Elf64_Ehdr>(file, 0, sizeof(Elf64_Ehdr));
  if (header.empty()) return result;
  auto sections = Read<Elf64_Shdr>(file, header[0].e_shoff, header[0].e_shnum * sizeof(Elf64_Shdr));
  if (header[0].e_shstrndx >= sections.size()) return result;
  const Elf64_Shdr& nameSection = sections[header[0].e_shstrndx];
  auto names = Read<char>(file, nameSection.sh_offset, nameSection.sh_size);
  names.push_back('\0');
  // The executable is the first image that the dynamic linker reports.
  uintptr_t bias = 0;
  dl_iterate_phdr([](dl_phdr_info* image, size_t,
                     void* context) { return *static_cast<uintptr_t*>(context) = image->dlpi_addr, 1; },
                  &bias);
  for (const Elf64_Shdr& section : sections) {
    std::string_view name = section.sh_name < names.size() ? &names[section.sh_name] : "";
    // The sections may come in either order, so a .bss address found earlier is carried over.
    if (name == ".text") result = {bias + section.sh_addr, section.sh_size, result.zeroFilledData};
    if (name == ".bss") result.zeroFilledData = bias + section.sh_addr;
  }
  return result;
}

}  // namespace duzevu
