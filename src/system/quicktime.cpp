// The QuickTime checks. QuickTime is never loaded here and Gestalt does not know it, so every check says no.

#include "core/definitions/class_table.h"
#include "system/unsupported_classes.h"

namespace duzevu {

struct QuicktimeInstallStatusObject : RuntimeObject {};

namespace {

// Gestalt has no answers on this system. It writes the version, when it knows one, only where it is given a place.
bool GestaltKnowsQuicktime(int32_t*) { return false; }

}  // namespace

ObjectDefinition* QTInstallStatusClass() {
  return DefineClass<QuicktimeInstallStatusObject>("_QuicktimeInstallStatus", [](auto& table) {
    table.Property("Installed", booleanType, LINK(QTInstalledGetter)).Flags(5);
  });
}

}  // namespace duzevu

using namespace duzevu;

uint8_t IsQuicktimeLoaded() { return false; }

// Both would also need QuickTime loaded.
uint8_t IsQT25Installed() { return false; }

uint8_t IsQT30Installed() { return false; }

uint8_t IsQuicktimeInstalled(uint8_t, int32_t* version) { return GestaltKnowsQuicktime(version); }

// A graphics exporter could only be looked for once QuickTime is loaded.
uint8_t IsQuicktimeExportersAvailable() { return false; }

uint8_t QTInstalledGetter(QuicktimeInstallStatusObject*) { return false; }
