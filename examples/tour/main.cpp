// A walk through the library, with a short stop in each area.

#include "host/program.h"
#include "tour.h"

namespace {

// The stops run in this order, each under its title. A new one needs a row here and a function
// that takes and returns nothing.
const struct {
  const char* title;
  void (*visit)();
} kStops[] = {
    {"Text", VisitText},
    {"Objects and exceptions", VisitObjects},
    {"Timers and threads", VisitThreads},
    {"Dates, numbers and bytes", VisitValues},
    {"Variants and dictionaries", VisitVariants},
    {"Streams", VisitStreams},
    {"Files and folders", VisitFiles},
    {"Volumes inside files", VisitVolumes},
    {"Sockets", VisitSockets},
    {"Plug-ins", VisitPlugins},
    {"Databases", VisitDatabases},
    {"Pictures", VisitPictures},
    {"Styled text", VisitStyledText},
    {"Apple events", VisitAppleEvents},
};

}  // namespace

int main() {
  return duzevu::host::RunConsoleProgram([](RuntimeArray*) {
    for (auto [title, visit] : kStops) {
      std::printf("%s\n", title);
      visit();
    }
    // The visits return nothing, so a stop that fails to show something does not change this
    // result.
    return 0;
  });
}
