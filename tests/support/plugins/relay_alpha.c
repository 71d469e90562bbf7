// Passes a call on through a function of its own. The relays differ only in that function's name, so that each
// lays out its code as the other does.

__attribute__((noipa)) static void AlphaStep(void (*call)(void)) { call(); }

__attribute__((visibility("default"))) void Relay(void (*call)(void)) { AlphaStep(call); }
