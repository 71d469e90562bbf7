#include "support/testing.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <span>

#include "core/arrays/arrays.h"
#include "text/encodings.h"

namespace duzevu {

string Text(std::string_view utf8, TextEncoding encoding) {
  // A fresh copy, so that no test finds its text shared with the last conversion.
  return {ConvertEncoding(string(utf8, kEncodingUTF8), encoding).Bytes(), encoding};
}

std::string UTF8Of(const string& text) {
  return std::string(text.Encoding() == kEncodingASCII ? text.Bytes() : text.GetUTF8String().Bytes());
}

std::vector<std::string> TextsOf(RuntimeArray* array) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < ElementCount(array); ++i) texts.push_back(UTF8Of(GetElement<string>(array, i)));
  return texts;
}

namespace {

// The semaphores of the library's probes, which share one section of their own, where the library has them loaded.
std::span<volatile uint16_t> ProbeSemaphores() {
  Dl_info library;
  if (!dladdr(reinterpret_cast<void*>(&RuntimeLockObject), &library)) return {};
  std::ifstream file(library.dli_fname, std::ios::binary);
  auto read = [&](uint64_t offset, void* into, size_t size) {
    return static_cast<bool>(file.seekg(offset).read(static_cast<char*>(into), size));
  };
  Elf64_Ehdr header;
  if (!read(0, &header, sizeof header)) return {};
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return {};
  const Elf64_Shdr& names = sections.at(header.e_shstrndx);
  std::string text(names.sh_size, '\0');
  if (!read(names.sh_offset, text.data(), text.size())) return {};
  for (const Elf64_Shdr& section : sections) {
    if (std::strcmp(text.c_str() + section.sh_name, ".probes") != 0) continue;
    auto* first = reinterpret_cast<volatile uint16_t*>(static_cast<char*>(library.dli_fbase) + section.sh_addr);
    return {first, section.sh_size / sizeof(uint16_t)};
  }
  return {};
}

}  // namespace

void TracerAttached::Raise(int step) {
  static const std::span<volatile uint16_t> semaphores = ProbeSemaphores();
  if (semaphores.empty()) ADD_FAILURE() << "no probe semaphores found in the library";
  for (volatile uint16_t& semaphore : semaphores) semaphore = semaphore + step;
}

int32_t ReportCatcher::AssertFired(const char*, int32_t, const char* condition, const char* message) {
  reports_.push_back(condition + ": "s + message);
  return 0;
}

}  // namespace duzevu
