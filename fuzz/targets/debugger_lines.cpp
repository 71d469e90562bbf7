// Bytes from the development environment, cut into lines as the link cuts them, and each line carried out. Commands
// that write to the addresses they name are left out: writing anywhere is what they are for. So is QUIT, which ends the
// process, and a read of more than 64 KiB, which takes as long as its count says: under the sanitizers a process maps
// terabytes that such a read can walk.

#include <algorithm>
#include <array>
#include <cctype>

#include "debugger/session.h"
#include "debugger/wire.h"
#include "duzevu/debugger.h"
#include "fuzz_support.h"
#include "text/fields.h"

namespace duzevu::fuzz {
namespace {

constexpr std::array<std::string_view, 9> kWriters = {"SB", "SH", "SW", "SL", "SLW", "SF", "SS", "SSS", "QUIT"};

bool Is(std::string_view word, std::string_view upper) {
  return word.size() == upper.size() && std::equal(word.begin(), word.end(), upper.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

bool LeftOut(std::string_view word, std::string_view payload) {
  for (std::string_view writer : kWriters) {
    if (Is(word, writer)) return true;
  }
  if (!Is(word, "GAD") && !Is(word, "DSS")) return false;
  // The count is the second field, as the command reads it.
  return ReadDigits<int32_t>(nthFieldB(Bytes(payload), string(" "), 2)) > 64 * 1024;
}

void Exercise(Input& input) {
  std::string_view rest = input.Rest();
  for (size_t end; (end = rest.find('\r')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    std::string_view line = rest.substr(0, end);
    size_t space = line.find(' ');
    std::string_view word = line.substr(0, space);
    std::string_view payload = space == std::string_view::npos ? "" : line.substr(space + 1);
    if (LeftOut(word, payload)) continue;
    Protected([&] { DispatchDebuggerCommand(Bytes(word), Bytes(payload)); });
  }
}

// Lines whose fields the library's own wire forms make.
void MakeSeeds(Seeds& seeds) {
  static const uint64_t value = 0x1122334455667788;
  string address = AddressDigits(&value), text = TransferEncodeString(string("Hi", kEncodingUTF8));
  seeds.Add({"PID\rTOC\rLTI\rSC\rPMG 1\r"});
  seeds.Add({"DB ", BytesOf(address), "\rDL ", BytesOf(address), "\rGAD ", BytesOf(address), " 00000003\r"});
  seeds.Add({"BPS 00000010\rBPC 00000010\rDOC 00000000\rDO 00000000\rDMVI ", BytesOf(text), "\r"});
  seeds.Add({"OWLS 00000001\rAWLR 00000001\rDABB 00000000\rDV 00000000\rSwitchToDebugger\r"});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds, DebugRuntimeInit};

}  // namespace duzevu::fuzz
