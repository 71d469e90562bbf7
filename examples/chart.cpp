// Draws a labelled chart and saves it as a PNG: ./dev run chart [FILE]
//
// The bars and labels are drawn straight through a Graphics object; the pie and the axis title are shapes.

#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>

#include "core/definitions/registry.h"
#include "graphics/shapes/shape_classes.h"
#include "graphics/shapes/shapes.h"
#include "host/host.h"

using namespace duzevu;

namespace {

constexpr int kWidth = 770, kHeight = 300;
constexpr int32_t kInk = 0x1F2328, kMutedInk = 0x59636E, kRule = 0xE1E4E8, kWhite = 0xFFFFFF;

struct Season {
  const char* name;
  int32_t colour;
  int rainfall[3];  // millimetres in each of its months
};
// The seasons run from March, and their twelve figures read in a row must match kMonths one for
// one, because DrawBars pairs the two by position alone.
constexpr Season kSeasons[] = {{"Spring", 0x1BAF7A, {52, 61, 78}},
                               {"Summer", 0xEDA100, {44, 27, 35}},
                               {"Autumn", 0xEB6834, {68, 96, 112}},
                               {"Winter", 0x2A78D6, {91, 74, 58}}};
constexpr const char* kMonths[] = {"Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb"};

// The sum is an int, starting from zero: Spring gives 52 + 61 + 78 = 191.
int TotalOf(const Season& season) { return std::reduce(std::begin(season.rainfall), std::end(season.rainfall)); }

// `share` of the text lies to the left of x.
void Label(RuntimeGraphics* g, const std::string& label, int x, int y, double share = 0) {
  string text(label, kEncodingUTF8);
  // A share of 0 starts the text at x, 0.5 centres it and 1 ends it there. The width is measured
  // in the font that g holds now, so the font must be set before this call.
  RuntimeGraphicsDrawString(g, text.get(), x - share * RuntimeGraphicsStringWidth(g, text.get()), y, 0);
}

// The settings stay on g until something changes them, so every later Label draws with them.
void SetFont(RuntimeGraphics* g, float points, bool bold, int32_t colour) {
  GraphicsTextSizeSetter(g, 0, points);
  GraphicsTextStyleSetter(g, 1, bold);
  GraphicsForeColorSetter(g, 0, colour);
}

// Makes a 9 point text shape. The place that `position` marks within the text depends on the
// alignment, which Pie changes afterwards.
Ref<StringShape> Caption(const std::string& label, PointXY position, int32_t colour) {
  auto caption = NewInstance<StringShape>(StringShapeClass());
  caption->text = string(label, kEncodingUTF8);
  caption->textSize = 9;
  caption->fillColor = colour;
  caption->SetXY(position);
  return caption;
}

void DrawBars(RuntimeGraphics* g) {
  // kRise pixels stand for kMost millimetres, or 1.6 pixels each. The grid is twelve slots wide,
  // from x = 66 to 462. Rain above kMost would rise past the top line.
  constexpr int kLeft = 66, kBottom = 262, kSlot = 33, kBar = 22, kMost = 120, kStep = 30, kRise = 192;
  // It multiplies before it divides, since kRise / kMost in whole numbers is 1. For 52 mm, 52 *
  // 192 / 120 is 83, so the level is y = 262 - 83 = 179.
  auto levelOf = [](int millimetres) { return kBottom - millimetres * kRise / kMost; };
  for (int millimetres = 0; millimetres <= kMost; millimetres += kStep) {
    // The colour is set on every pass, because SetFont below leaves the label colour on g. The
    // zero line is darker, as the axis.
    GraphicsForeColorSetter(g, 0, millimetres == 0 ? kMutedInk : kRule);
    RuntimeGraphicsDrawLine(g, kLeft, levelOf(millimetres), kLeft + 12 * kSlot, levelOf(millimetres));
    SetFont(g, 9, false, kMutedInk);
    Label(g, std::to_string(millimetres), kLeft - 6, levelOf(millimetres) + 5, 1);
  }
  // Runs on across the seasons and is not reset for each, so it numbers both the slot and the
  // month's name.
  int month = 0;
  for (const Season& season : kSeasons) {
    for (int millimetres : season.rainfall) {
      // March, month 0, has its middle at 66 + 16 = 82, so its bar runs from x = 71 to 93.
      int middle = kLeft + month * kSlot + kSlot / 2, top = levelOf(millimetres);
      GraphicsForeColorSetter(g, 0, season.colour);
      // The height is one pixel short, so that the bar stops clear of the axis: March is 262 - 179
      // - 1 = 82 high.
      RuntimeGraphicsFillRect(g, middle - kBar / 2, top, kBar, kBottom - top - 1);
      GraphicsForeColorSetter(g, 0, kMutedInk);
      Label(g, kMonths[month++], middle, kBottom + 18, 0.5);
    }
  }
  auto title = Caption("millimetres", {26, kBottom - kRise / 2}, kMutedInk);
  // A quarter turn sets the title along the vertical axis, at half the height of the grid.
  title->SetRotation(-kTurn / 4);
  RuntimeGraphicsDrawObject(g, title.get());
}

// A group of shapes around (0, 0).
Ref<Group2D> Pie() {
  constexpr double kRadius = 66;
  auto pie = NewInstance<Group2D>(Group2DClass());
  // The totals add up as ints, 191 + 106 + 276 + 223 = 796, but the result is kept as a double so
  // that the division into shares below keeps its fraction.
  double year = std::transform_reduce(std::begin(kSeasons), std::end(kSeasons), 0, std::plus(), TotalOf);
  // Since y grows downwards, minus a quarter turn points straight up, and the first wedge starts
  // there.
  double angle = -kTurn / 4;
  for (const Season& season : kSeasons) {
    double share = TotalOf(season) / year;
    // Points along the middle of the wedge: its start plus half of its sweep.
    Turn outward(angle + share * kTurn / 2);
    auto wedge = NewInstance<ArcShape>(ArcShapeClass());
    wedge->width = wedge->height = 2 * kRadius;
    wedge->fillColor = season.colour;
    wedge->arcAngle = share * kTurn;
    ArcStartAngleSetter(wedge.get(), 0, angle);
    // Moves the wedge 3 units out along its own middle, which leaves gaps between neighbours.
    wedge->SetXY(outward({3, 0}));
    Group2DAppend(pie.get(), wedge.get());
    // Each share is rounded on its own. These come to 24, 13, 35 and 28, which add up to 100, but
    // other figures may miss it by a little.
    std::string label = season.name + (" " + std::to_string(std::lround(100 * share))) + "%";
    auto caption = Caption(label, outward({kRadius + 16, 0}) + PointXY{0, 5}, kInk);
    // A caption on the right starts at its point and one on the left ends there, so both grow away
    // from the pie.
    caption->horizontalAlignment = caption->x > 0 ? StringShape::kStart : StringShape::kEnd;
    Group2DAppend(pie.get(), caption.get());
    angle += wedge->arcAngle;
  }
  // Added last, so that it covers the tips of the wedges. Its diameter is kRadius, half that of
  // the pie, which leaves a ring.
  auto hole = NewInstance<OvalShape>(OvalShapeClass());
  hole->width = hole->height = kRadius;
  hole->fillColor = kWhite;
  hole->SetRotation(kTurn / 8);  // a turned oval is a polygon, and those get smooth edges
  Group2DAppend(pie.get(), hole.get());
  return pie;
}

int SaveChart(const char* path) {
  auto picture = Adopt(newPicture(kWidth, kHeight, 32));
  if (!picture) return 1;
  auto g = Adopt(pictureGraphicsGetter(picture.get()));
  SetFont(g.get(), 14, true, kInk);
  Label(g.get(), "A year of rain, by month and by season", 18, 36);
  DrawBars(g.get());
  // The group is built around its own origin, so this point is the centre of the pie. Its y, 166,
  // is also the middle of the bars' grid, 262 - 192 / 2.
  RuntimeGraphicsDrawObjectXY(g.get(), Pie().get(), 606, 166);

  auto png = Adopt(PictureExportToData(picture.get(), string("public.png").get(), -1));
  std::ofstream file(path, std::ios::binary);
  // The flush pushes the buffered bytes out now, so that a write error shows in this test and not
  // unseen when the file closes.
  if (!png || !file.write(static_cast<char*>(memoryBlockGetPtr(png.get())), memoryBlockGetSize(png.get())).flush()) {
    std::fprintf(stderr, "Could not write %s\n", path);
    return 1;
  }
  std::printf("Wrote %s\n", path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return host::WithRuntime([&] { return SaveChart(argc > 1 ? argv[1] : "chart.png"); });
}
