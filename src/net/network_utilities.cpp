/*
 * Turns host names into addresses and back, asks whether a host can be reached, and wakes machines
 * over the network. The look-ups hand UTF-8 bytes to the resolver and turn its answer into a
 * string, and DNSLookup first judges from the text's shape which direction is wanted. Waking
 * normalises the hardware address to plain digits, builds the packet from them and sends it
 * through a short-lived UDP socket.
 */
#include "net/network_utilities.h"

#include <algorithm>
#include <string>

#include "base/real_to_integer.h"
#include "net/udp_socket.h"
#include "platform/network/resolver.h"
#include "text/fields.h"
#include "text/number_parsing.h"

namespace duzevu {
namespace {

constexpr int32_t kIPv4Pieces = 4;
constexpr int32_t kIPv6Pieces = 8;

constexpr uint16_t kWakePort = 9;
constexpr int kHardwareAddressSize = 6;
constexpr int kWakeRepetitions = 16;

// Takes the first address of the preferred family, or the last of the list when that family is
// absent: with IPv4 preferred and only two IPv6 addresses found, the second is the result.
string AddressOf(const string& name, bool preferIPv6, const char* service = nullptr) {
  std::vector<HostAddress> addresses = AddressesOfHost(name.GetUTF8String().Bytes(), service);
  if (addresses.empty()) return {};
  auto preferred = std::ranges::find(addresses, preferIPv6, &HostAddress::isIPv6);
  return {(preferred != addresses.end() ? *preferred : addresses.back()).text, kEncodingUnknown};
}

bool IsNumber(const string& text) {
  bool error = false;
  StringValHelper(text, &error);
  return !error;
}

// Judges the shape alone and asks no resolver. Four numeric pieces between dots pass, and so do
// eight groups between colons. A shortened form needs one "::" instead: "fe80::1" has three fields
// by ":" and two by "::".
bool LooksLikeAddress(const string& host) {
  std::vector<string> pieces = split(host, ".");
  if (pieces.size() == kIPv4Pieces && std::ranges::all_of(pieces, IsNumber)) return true;
  int32_t groups = countFields(host, ":");
  return groups == kIPv6Pieces || (groups < kIPv6Pieces && countFields(host, "::") == 2);
}

// Two digits a byte, without separators.
string HardwareDigits(const string& hardwareAddress) {
  string text = replaceAll(replaceAll(hardwareAddress.GetUTF8String(), "-", "."), ":", ".");
  if (countFields(text, ".") < 2) return text;
  string digits;
  // Padding keeps each piece at two digits, so that later bytes do not shift: "0" becomes "000"
  // and then "00", while "1b" becomes "001b" and then "1b" again.
  for (const string& piece : SplitString(text, '.')) digits += right("00" + piece, 2);
  return digits;
}

}  // namespace

string IPAddressToDNS(const string& address) {
  std::optional<std::string> name = NameOfHost(address.GetUTF8String().Bytes());
  if (!name) return {};
  return name->empty() ? address : string(*name, kEncodingUnknown);
}

string DNSAddressToIP(const string& name) { return AddressOf(name, false); }

string DNSLookup(const string& host, int16_t port, bool preferIPv6) {
  if (LooksLikeAddress(host)) return IPAddressToDNS(host);
  return AddressOf(host, preferIPv6, std::to_string(port).c_str());
}

bool SafeToConnect(const string& host) { return HasRouteTo(host.GetUTF8String().Bytes()); }

string WakeOnLANPacket(const string& hardwareAddress) {
  string digits = HardwareDigits(hardwareAddress);
  std::string target;
  for (int i = 0; i < kHardwareAddressSize; ++i) target += Trunc32(StringValHelper("&h" + mid(digits, 2 * i, 2)));
  std::string packet(kHardwareAddressSize, '\xFF');
  // With six bytes of 0xFF in front, sixteen copies of a six-byte target make 6 + 16 * 6 = 102
  // bytes.
  for (int i = 0; i < kWakeRepetitions; ++i) packet += target;
  return {packet, kEncodingUnknown};
}

void WakeOnLAN(const string& broadcastAddress, const string& hardwareAddress) {
  // Nobody hears the packet's socket: a packet that cannot leave is lost without a word.
  static constinit struct Unheard final : UDPSocketDelegate {
  } unheard;
  auto socket = CreateUDPSocket(nullptr, unheard);
  socket->Open(0);
  socket->Send({broadcastAddress, kWakePort, WakeOnLANPacket(hardwareAddress)});
}

}  // namespace duzevu
