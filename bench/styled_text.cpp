// Growth: each baseline is the same work on a tenth of the runs.

#include "bench.h"
#include "core/definitions/registry.h"
#include "styled_text/styled_text_classes.h"

namespace duzevu::bench {
namespace {

constexpr int32_t kFew = 1'000, kMany = 10 * kFew;
constexpr double kLinear = 15;

void WalkRuns(StyledTextData* text) {
  for (int32_t i = 0; i < StyledTextRunCountGetter(text); ++i) {
    DoNotOptimize(Adopt(StyledTextRunGetter(text, i))->bold);
    DoNotOptimize(Adopt(TextRangeGetter(text, i))->start);
  }
}

void WalkParagraphs(StyledTextData* text) {
  for (int32_t i = 0; i < StyledTextParagraphCountGetter(text); ++i) {
    DoNotOptimize(Adopt(StyledTextParagraphGetter(text, i))->alignment);
  }
}

// Each walk follows a change at the very start, and so pays for merging the runs and finding the paragraphs again.
Body AfterAChange(int32_t runCount, void (*walk)(StyledTextData*)) {
  return [=](State& state) {
    auto text = NewInstance<StyledTextData>(StyledTextClass());
    auto run = NewInstance<StyleRunData>(StyleRunClass());
    run->text = string("Une ligne stylée.\r\n", kEncodingUTF8);
    for (int32_t i = 0; i < runCount; ++i) {
      run->bold = i % 2;
      AppendStyledTextRun(text.get(), run.get());
    }
    for (auto _ : state) {
      InsertStyledTextRun(text.get(), run.get(), 0);
      RemoveStyledTextRun(text.get(), 0);
      walk(text.get());
    }
  };
}

const Case kRuns("styled_text", "walk the runs, ten times as many", kLinear, AfterAChange(kMany, WalkRuns),
                 AfterAChange(kFew, WalkRuns));
const Case kParagraphs("styled_text", "walk the paragraphs, ten times as many", kLinear,
                       AfterAChange(kMany, WalkParagraphs), AfterAChange(kFew, WalkParagraphs));

}  // namespace
}  // namespace duzevu::bench
