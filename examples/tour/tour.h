// The stops of the tour, one file each.

#pragma once

#include <cstdio>

#include <string>

#include "base/code.h"
#include "core/definitions/registry.h"
#include "text/string.h"

// Prints one line of a stop.
inline void Show(const char* label, const duzevu::string& value) {
  std::printf("  %-34s %s\n", label, value.GetUTF8String().CString());
}

inline void Show(const char* label, const std::string& value) { std::printf("  %-34s %s\n", label, value.c_str()); }

inline void Show(const char* label, long long value) { std::printf("  %-34s %lld\n", label, value); }

// For a stop that needs a file of its own and cannot make one, as where TMPDIR names no writable folder.
inline void ShowNoTemporaryFolder() { Show("No temporary file could be made", std::string("skipped")); }

void VisitText();
void VisitObjects();
void VisitThreads();
void VisitSockets();
void VisitValues();
void VisitVariants();
void VisitStreams();
void VisitFiles();
void VisitVolumes();
void VisitPlugins();
void VisitDatabases();
void VisitPictures();
void VisitStyledText();
void VisitAppleEvents();
