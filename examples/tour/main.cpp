// A walk through the library, with a short stop in each area.

#include "host/host.h"
#include "tour.h"

namespace {

const struct {
  const char* title;
  void (*visit)();
} kStops[] = {
    {"Text", VisitText},
    {"Objects and exceptions", VisitObjects},
    {"Dates, numbers and bytes", VisitValues},
    {"Streams", VisitStreams},
    {"Pictures", VisitPictures},
};

}  // namespace

int main() {
  return duzevu::host::WithRuntime([] {
    for (auto [title, visit] : kStops) {
      std::printf("%s\n", title);
      visit();
    }
    return 0;
  });
}
