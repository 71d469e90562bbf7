// The classes NetworkInterface and Network, whose objects the System module hands out.

#include "net/network_classes.h"

#include <cstdlib>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"
#include "net/interfaces.h"
#include "net/network_utilities.h"

namespace duzevu {
namespace {

constexpr char kProbeHostVariable[] = "DUZEVU_PROBE_HOST";
constexpr char kDefaultProbeHost[] = "www.example.com";

// The text is built in a temporary, so its storage is extracted for the caller, not borrowed. The
// four address getters below all go through here and so share one notation.
stringStorage* Dotted(IPv4Address address) { return ConvertIntegerQuadToString(address).ExtractStringStorage(); }

}  // namespace

ObjectDefinition* NetworkInterfaceClass() {
  return DefineClass<NetworkInterfaceObject>("NetworkInterface", [](auto& table) {
    table.Sub("NetworkInterface", LINK(NetworkInterfaceCtor)).Flags(0x14004);
    table.Property("MACAddress", stringType, LINK(SystemGetMACAddress)).Flags(5);
    table.Property("IPAddress", stringType, LINK(SystemGetIPAddress)).Flags(5);
    table.Property("SubnetMask", stringType, LINK(SystemGetSubnetMask)).Flags(5);
  });
}

ObjectDefinition* NetworkClass() {
  return DefineClass<RuntimeObject>("Network", [](auto& table) {
    table.Function("IsConnected", booleanType, LINK(NetworkSafeToConnect));
    table.Function("LookupIPAddress", stringType, LINK(NetworkLookupIPAddress), Param("DNSAddress", stringType));
    table.Function("LookupDNSAddress", stringType, LINK(NetworkLookupDNSAddress), Param("IPAddress", stringType));
    table.Sub("WakeOnLAN", LINK(NetworkWakeOnLAN), Param("Address", stringType), Param("MACAddress", stringType));
  });
}

}  // namespace duzevu

using namespace duzevu;

int32_t SystemGetNetworkInterfaceCount() { return GetNetworkInterfaceCount(); }

// The object made here carries the index and no other detail of the interface. Its getters pass
// that index on at each read, so nothing about the interface is stored that would have to be kept
// up to date.
NetworkInterfaceObject* GetNetworkInterfaceObject(RuntimeObject*, int32_t index) {
  // The lower bound lets kDefaultInterface itself through and the upper one is exclusive: with two
  // interfaces, index 1 is accepted and 2 raises. The count is asked for again on each call.
  if (index < kDefaultInterface || index >= GetNetworkInterfaceCount()) {
    RaiseOutOfBoundsException();
    return nullptr;
  }
  auto interface = NewInstance<NetworkInterfaceObject>(NetworkInterfaceClass());
  // An empty result from NewInstance must not be written to; Detach then returns null. Otherwise
  // Detach passes the reference to the caller, where the local would have dropped it on return.
  if (interface) interface->index = index;
  return interface.Detach();
}

void NetworkInterfaceCtor(NetworkInterfaceObject*) {}

stringStorage* SystemGetMACAddress(NetworkInterfaceObject* self) {
  return GetMACAddress(self->index).ExtractStringStorage();
}

stringStorage* SystemGetIPAddress(NetworkInterfaceObject* self) { return Dotted(GetLocalIPAddress(self->index)); }

stringStorage* SystemGetSubnetMask(NetworkInterfaceObject* self) {
  return Dotted(GetNetworkInterfaceSubnetMask(self->index));
}

stringStorage* SystemGetPrimaryDNSAddress(NetworkInterfaceObject* self) {
  return Dotted(GetPrimaryDNSAddress(self->index));
}

stringStorage* SystemGetRouterAddress(NetworkInterfaceObject* self) { return Dotted(GetRouterAddress(self->index)); }

uint8_t NetworkSafeToConnect(RuntimeObject*) {
  // An unset variable gives a null pointer and an empty one a pointer to a zero character, so the
  // pointer is tested before the character, and either case falls back to the default host. The
  // variable is read on each call.
  const char* chosen = std::getenv(kProbeHostVariable);
  return SafeToConnect(chosen && *chosen ? chosen : kDefaultProbeHost);
}

stringStorage* NetworkLookupIPAddress(RuntimeObject*, stringStorage* name) {
  return DNSAddressToIP(name).ExtractStringStorage();
}

stringStorage* NetworkLookupDNSAddress(RuntimeObject*, stringStorage* address) {
  return IPAddressToDNS(address).ExtractStringStorage();
}

void NetworkWakeOnLAN(RuntimeObject*, stringStorage* address, stringStorage* hardwareAddress) {
  WakeOnLAN(address, hardwareAddress);
}
