/*
 * Draws on small pictures in memory through the runtime's graphics calls and compares the pixels
 * left behind with sketches, ink bounds, single colours or, for scaling, libgd's own result. The
 * tests rely on a new Canvas being white with a black foreground colour, so a test sets a colour
 * only where it must tell shapes apart. Clips are graphics of their own that paint into the same
 * picture as their parent, so their effect is read from the parent's canvas. Many cases use
 * coordinates near the 16-bit or 32-bit limits, where the visible part must still look as exact
 * arithmetic would have it.
 */
#include <gd.h>

#include "canvas.h"
#include "core/arrays/arrays.h"
#include "graphics/drawable_pane.h"

namespace duzevu {
namespace {

// Returns an owning reference. Tests that pass the result of get() straight into a call rely on
// the temporary living until the end of that full expression.
Ref<RuntimeArray> Integers(std::initializer_list<int32_t> values) {
  auto array = NewArray(kArrayInteger);
  for (int32_t value : values) AppendElement(array.get(), value);
  return array;
}

// A width of 3 from x = 0 paints columns 0 to 3, so four pixels. A negative size extends to the
// left and up: 8 with -3 covers columns 5 to 8. Clearing follows the same rule, so 6 with 1
// empties columns 6 and 7.
TEST(Drawing, RectanglesIncludeTheirFarEdges) {
  Canvas canvas(9, 4);
  RuntimeGraphicsDrawRect(canvas.g, 0, 0, 3, 3);
  canvas.SetColour(kRed);
  RuntimeGraphicsFillRect(canvas.g, 8, 3, -3, -3);
  RuntimeGraphicsClearRect(canvas.g, 6, 1, 1, 1);
  EXPECT_EQ(canvas.ToSketch(), (Sketch{"####.rrrr", "#..#.r..r", "#..#.r..r", "####.rrrr"}));

  // The sides, -70000 and 100000, do not fit 16 bits, and counting the far edge makes INT32_MAX +
  // 1 rows, which does not fit 32 bits.
  RuntimeGraphicsFillRect(canvas.g, -70000, 0, 170000, INT32_MAX);
  EXPECT_EQ(canvas.ToSketch(), Sketch(4, "rrrrrrrrr"));
}

TEST(Drawing, OvalsAndRoundedRectanglesSpanTheirRectangleWithoutItsCorners) {
  using Draw = void (*)(RuntimeGraphics*);
  // Each shape goes with whether its middle is filled. All share one rectangle, whose far edges
  // are 2 + 20 = 22 and 3 + 16 = 19 and whose centre is (12, 11).
  const std::pair<Draw, bool> cases[] = {
      {[](RuntimeGraphics* g) { RuntimeGraphicsDrawOval(g, 2, 3, 20, 16); }, false},
      {[](RuntimeGraphics* g) { RuntimeGraphicsFillOval(g, 2, 3, 20, 16); }, true},
      {[](RuntimeGraphics* g) { RuntimeGraphicsDrawRoundRect(g, 2, 3, 20, 16, 12, 12); }, false},
      {[](RuntimeGraphics* g) { RuntimeGraphicsFillRoundRect(g, 2, 3, 20, 16, 12, 12); }, true}};
  for (auto [draw, filled] : cases) {
    Canvas canvas(30, 30);
    draw(canvas.g);
    EXPECT_THAT(canvas.InkBounds(), ElementsAre(2, 3, 22, 19));
    EXPECT_EQ(canvas.At(12, 11), filled ? kBlack : kWhite);
    // The ink touches all four sides, yet the four corner pixels must stay white; a plain
    // rectangle would pass the bounds check but fail here.
    for (int x : {2, 22}) EXPECT_TRUE(canvas.At(x, 3) == kWhite && canvas.At(x, 19) == kWhite);
  }
}

TEST(Drawing, RoundedRectanglesStayInsideTheirRectangleWhateverTheirCorners) {
  struct Case {
    int32_t x, y, width, height, ovalWidth, ovalHeight;
  };
  // The corner sizes are larger than the rectangle, negative, at the integer limits or exactly its
  // size. The case that starts at (40, 26) with negative sizes describes the same rectangle as the
  // others, so one set of expected bounds, 20 to 40 by 10 to 26, serves them all.
  const Case cases[] = {{20, 10, 20, 16, 30, 30},   {20, 10, 20, 16, 100, 8},
                        {20, 10, 20, 16, -20, -20}, {20, 10, 20, 16, INT32_MAX, INT32_MIN},
                        {40, 26, -20, -16, 12, 12}, {20, 10, 20, 16, 20, 16}};
  for (bool filled : {false, true}) {
    for (auto [x, y, width, height, ovalWidth, ovalHeight] : cases) {
      Canvas canvas(60, 40);
      auto draw = filled ? RuntimeGraphicsFillRoundRect : RuntimeGraphicsDrawRoundRect;
      draw(canvas.g, x, y, width, height, ovalWidth, ovalHeight);
      EXPECT_THAT(canvas.InkBounds(), ElementsAre(20, 10, 40, 26)) << filled << " " << ovalWidth << " " << width;
      EXPECT_EQ(canvas.At(30, 18), filled ? kBlack : kWhite);
    }
  }
}

// Ovals and rounded rectangles whose sides lie beyond 16 bits, with an end or a corner in the picture, against the
// ellipse; the edge of the two that are 2e9 wide crosses the picture's diagonal. The pixels cover the rectangle from
// edge to edge.
TEST(Drawing, FarReachingOvalsAndRoundedRectanglesKeepTheirGeometry) {
  struct Case {
    int32_t x, y, width, height, cornerWidth, cornerHeight;  // no corners for an oval
  };
  // Each case puts a curve near (50, 50). The first oval ends at x = -100000 + 100050 = 50, with
  // its middle at y = -9950 + 10000 = 50. In the second, the lower right corner is centred on
  // (-28234, -21163) with radii 40000 and 30000; (50, 50) is 28284 and 21213 away, about 0.7071 of
  // each radius, and the squares add up to 1.
  const Case cases[] = {{-100000, -9950, 100050, 20000, 0, 0},
                        {-100000, -100000, 111766, 108837, 80000, 60000},
                        {-292893169, -292893169, 2'000'000'000, 2'000'000'000, 0, 0},
                        {-1807106731, -292893169, 2'100'000'000, 2'100'000'000, 2'000'000'000, 2'000'000'000},
                        {-2147483600, -1073741774, INT32_MAX, INT32_MAX, 0, 0}};
  for (auto [x, y, width, height, cornerWidth, cornerHeight] : cases) {
    bool isOval = cornerWidth == 0;
    // In long doubles, as a pixel's side is a small share of a radius of 1e9.
    using Real = long double;
    Real halfWidth = width / Real{2}, halfHeight = height / Real{2}, middleX = x + halfWidth, middleY = y + halfHeight;
    // An oval is treated as a rounded rectangle whose corners take up all of it: the radii equal
    // the half sizes, which leaves no straight part between them.
    Real radiusX = isOval ? halfWidth : cornerWidth / Real{2}, radiusY = isOval ? halfHeight : cornerHeight / Real{2};
    auto inside = [&](Real px, Real py) {
      // Only the distance past the straight part counts, as a share of the radius. Between the
      // corners it is 0, so there the test comes down to the straight side.
      Real beyondX = std::max(std::abs(px - middleX) - (halfWidth - radiusX), Real{0}) / radiusX;
      Real beyondY = std::max(std::abs(py - middleY) - (halfHeight - radiusY), Real{0}) / radiusY;
      return beyondX * beyondX + beyondY * beyondY <= 1;
    };
    // Whether the pixel is that far inside or outside; one at the edge may go either way.
    auto surely = [&](int32_t px, int32_t py, bool in, int32_t margin) {
      // Tests the point itself and its four neighbours at the given margin. If all agree, the edge
      // is taken to be far enough away for the pixel's colour to be certain.
      for (auto [dx, dy] : {std::pair{-margin, 0}, {margin, 0}, {0, -margin}, {0, margin}, {0, 0}}) {
        if (inside(px + dx, py + dy) != in) return false;
      }
      return true;
    };
    for (bool filled : {true, false}) {
      Canvas canvas(100, 100);
      if (isOval) {
        (filled ? RuntimeGraphicsFillOval : RuntimeGraphicsDrawOval)(canvas.g, x, y, width, height);
      } else {
        auto draw = filled ? RuntimeGraphicsFillRoundRect : RuntimeGraphicsDrawRoundRect;
        draw(canvas.g, x, y, width, height, cornerWidth, cornerHeight);
      }
      int32_t edges = 0;
      for (int32_t py = 0; py < 100; ++py) {
        for (int32_t px = 0; px < 100; ++px) {
          Pixel pixel = canvas.At(px, py);
          // An outline must be white on both sides of its edge, a filled shape only outside.
          // Pixels nearer to the edge than the margins are not judged.
          if (surely(px, py, false, 2) || (!filled && surely(px, py, true, 2))) {
            ASSERT_EQ(pixel, kWhite) << x << " " << filled << " at " << px << ", " << py;
          } else if (filled && surely(px, py, true, 1)) {
            ASSERT_EQ(pixel, kBlack) << x << " at " << px << ", " << py;
          }
          // An outline has a pixel wherever its edge passes between two pixels of a row.
          if (!filled && inside(px, py) != inside(px + 1, py)) {
            bool drawn = canvas.At(px, py) == kBlack || canvas.At(px + 1, py) == kBlack;
            EXPECT_TRUE(drawn) << x << " at " << px << ", " << py;
            edges += drawn;
          }
        }
      }
      // A blank canvas would pass the colour checks for an outline, so at least one drawn crossing
      // must have been seen.
      EXPECT_TRUE(filled || edges > 0) << x;
    }
  }
}

// libgd's filled ellipse skips the rows beside its centre when that lies on row -1; moved down by a row, each shape
// looks the same.
TEST(Drawing, FilledOvalsAndCornersWhoseCentreIsJustAboveThePictureKeepTheirTopRow) {
  using Fill = void (*)(RuntimeGraphics*, int32_t);
  // With y = 0 the first oval's centre is on row -21 + 20 = -1. The rounded rectangles put their
  // upper corner centres at -7 + 6 = -1 and their lower ones at -30 + 35 - 6 = -1. The last oval,
  // 5 high, has its centre at -3 + 2.5 = -0.5, between two rows.
  const Fill cases[] = {
      [](RuntimeGraphics* g, int32_t y) { RuntimeGraphicsFillOval(g, 10, y - 21, 40, 40); },
      [](RuntimeGraphics* g, int32_t y) { RuntimeGraphicsFillRoundRect(g, 10, y - 7, 40, 30, 12, 12); },
      [](RuntimeGraphics* g, int32_t y) { RuntimeGraphicsFillRoundRect(g, 10, y - 30, 40, 35, 12, 12); },
      [](RuntimeGraphics* g, int32_t y) { RuntimeGraphicsFillOval(g, 10, y - 3, 41, 5); }};
  for (Fill fill : cases) {
    // The lower canvas has one row more, so both sketches have 30 rows once its first is erased.
    Canvas high(60, 30), low(60, 31);
    fill(high.g, 0);
    fill(low.g, 1);
    Sketch moved = low.ToSketch();
    moved.erase(moved.begin());
    EXPECT_EQ(high.ToSketch(), moved);
  }
}

TEST(Drawing, PolygonsSkipElementZeroAndAnUnpairedLastOne) {
  Canvas canvas(5, 4);
  // Without antialiasing the slanted side comes out in pure black, which the sketch can name.
  GraphicsAntiAliasSetter(canvas.g, 0, false);
  // None of these arrays holds a whole point after element zero. They must leave the canvas blank,
  // which the sketch below also proves.
  for (auto nothing : {Integers({}), Integers({1}), Integers({1, 1})}) graphicsFillPolygon(canvas.g, nothing.get());
  // 99 is element zero and 4 has no partner, which leaves (0, 0), (3, 0) and (0, 3). The outline
  // closes itself back to the first point.
  graphicsDrawPolygon(canvas.g, Integers({99, 0, 0, 3, 0, 0, 3, 4}).get());
  EXPECT_EQ(canvas.ToSketch(), (Sketch{"####.", "#.#..", "##...", "#...."}));
  EXPECT_EQ(Raised([&] { graphicsDrawPolygon(canvas.g, nullptr); }), "NilObjectException");
}

// A band that crosses the picture from corners far outside it, where differences of coordinates overflow 32-bit
// products.
TEST(Drawing, AFilledPolygonMayReachFarBeyondThePicture) {
  Canvas canvas(100, 100);
  // At x = 50 the band's long sides pass at about y = 40 and y = 60, so 50 is inside while 30 and
  // 70 are not. The sides span about 955000 by 295000, whose product is far above 2^31.
  graphicsFillPolygon(canvas.g,
                      Integers({0, 477715, 147819, -477621, -147700, -477615, -147719, 477721, 147800}).get());
  EXPECT_THAT(
      (std::vector{canvas.At(50, 50), canvas.At(0, 40), canvas.At(99, 60), canvas.At(50, 30), canvas.At(50, 70)}),
      ElementsAre(kBlack, kBlack, kBlack, kWhite, kWhite));
}

TEST(Drawing, ALineTowardsAFarPointKeepsItsSlope) {
  for (bool asPolygon : {false, true}) {
    Canvas canvas(20, 12);
    GraphicsAntiAliasSetter(canvas.g, 0, false);
    if (asPolygon) {
      // The triangle's first side is the same line as in the other case. Its closing side runs
      // down column 0 and the third lies far below, so neither touches the pixels checked for
      // white.
      graphicsDrawPolygon(canvas.g, Integers({0, 0, 0, 2'000'000'000, 1'000'000'000, 0, 1'000'000'000}).get());
    } else {
      RuntimeGraphicsDrawLine(canvas.g, 0, 0, 2'000'000'000, 1'000'000'000);
    }
    // Where the line passes between two pixels, either may be drawn.
    for (int32_t x = 0; x < 20; ++x) {
      EXPECT_TRUE(canvas.At(x, x / 2) == kBlack || canvas.At(x, (x + 1) / 2) == kBlack) << asPolygon << " at " << x;
    }
    // Cutting both far coordinates to one common limit would turn the slope from 1/2 into 1 and
    // draw through this pixel.
    EXPECT_EQ(canvas.At(10, 10), kWhite) << asPolygon;
  }
}

TEST(Drawing, AlphaFactorIsClampedAndAlsoHoldsForSlantedLines) {
  // Factors above 1 act as 1, while negative ones and NaN act as 0.
  const std::pair<float, Pixel> cases[] = {{1, kBlack}, {2.5, kBlack}, {0.5, 0x7E7E7E},
                                           {0, kWhite}, {-1, kWhite},  {NAN, kWhite}};
  for (auto [factor, expected] : cases) {
    Canvas canvas(8, 8);
    canvas.g->surface->SetAlphaFactor(factor);
    // The line passes exactly through (2, 1), so antialiasing does not share that pixel's colour
    // with a neighbour, and it can be compared with the filled rectangle's.
    RuntimeGraphicsDrawLine(canvas.g, 0, 0, 4, 2);
    RuntimeGraphicsFillRect(canvas.g, 6, 6, 1, 1);
    EXPECT_EQ(canvas.At(2, 1), expected) << factor;
    EXPECT_EQ(canvas.At(7, 7), expected) << factor;
  }
}

TEST(Drawing, PenPatternFollowsOriginAndAlignment) {
  Canvas canvas(1, 1);
  Graphics& surface = *canvas.g->surface;
  surface.PenEnumPat(KXPatterns::kHorizontalLines);
  surface.SetOrigin({0, -1});
  EXPECT_EQ(surface.ReAlignPattern()[0], 0x00);
  surface.PenPat({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
  surface.SetPatternAlign({3, 0});
  // The alignment turns each row's eight bits left by three, with wrapping: 0x80 becomes 0x04. All
  // rows are alike, so the vertical origin still set from above makes no difference.
  EXPECT_EQ(surface.ReAlignPattern()[0], 0x04);
}

TEST(Clip, NestedClipsIntersectAndLeaveTheParentAlone) {
  // Declared first, so it is destroyed last, after the canvas and both clips have let go of their
  // objects.
  ObjectLeakCheck leaks;
  Canvas canvas(8, 6);
  auto outer = Adopt(RuntimeGraphicsClip(canvas.g, 1, 1, 4, 3));
  // The inner clip starts 2 columns into an outer one of width 4, so the 100 asked for is cut to
  // 2. On the canvas its origin is (1 + 2, 1 + 1) = (3, 2).
  auto inner = Adopt(RuntimeGraphicsClip(outer.get(), 2, 1, 100, 100));
  EXPECT_EQ(GraphicsWidthGetter(inner.get()), 2);
  GraphicsForeColorSetter(outer.get(), 0, kRed);
  GraphicsForeColorSetter(inner.get(), 0, kBlue);
  RuntimeGraphicsFillRect(outer.get(), -9, -9, 99, 99);
  RuntimeGraphicsFillRect(inner.get(), -9, -9, 99, 99);
  RuntimeGraphicsClearRect(inner.get(), 1, 1, 0, 0);
  // Drawn on the parent after the clips took their own colours: it must still be black and reach
  // column 7, outside both clips.
  RuntimeGraphicsDrawLine(canvas.g, 7, 0, 7, 5);
  EXPECT_EQ(canvas.ToSketch(), (Sketch{".......#", ".rrrrr.#", ".rrbbb.#", ".rrb.b.#", ".rrbbb.#", ".......#"}));
  EXPECT_EQ(graphicsPixelGetter(inner.get(), -3, -2), kWhite);
}

TEST(Clip, OffsetsEveryKindOfDrawingOnceAndLendsItsAntialiasFlag) {
  // Turns antialiasing off on the graphics it is given, then draws a line, a polygon, text and a
  // scaled picture relative to (x, y).
  auto draw = [](RuntimeGraphics* g, int x, int y) {
    GraphicsAntiAliasSetter(g, 0, false);
    RuntimeGraphicsDrawLine(g, x, y, x + 9, y + 4);
    graphicsFillPolygon(g, Integers({0, x, y + 6, x + 7, y + 8, x + 2, y + 12}).get());
    RuntimeGraphicsDrawString(g, Text("Ag").get(), x + 12, y + 14, 0);
    RuntimeGraphicsDrawPicture(g, Canvas::Of({"rg"}).picture.get(), x, y + 15, 4, 2, 0, 0, 2, 1);
  };
  Canvas direct(50, 30), clipped(50, 30);
  draw(direct.g, 5, 7);
  auto outer = Adopt(RuntimeGraphicsClip(clipped.g, 2, 3, 50, 50));
  // The nested origins add up to (2 + 3, 3 + 4) = (5, 7), where the direct drawing started. An
  // offset applied twice or left out for one kind of drawing would make the sketches differ.
  draw(Adopt(RuntimeGraphicsClip(outer.get(), 3, 4, 50, 50)).get(), 0, 0);
  EXPECT_EQ(clipped.ToSketch(), direct.ToSketch());
  EXPECT_TRUE(GraphicsAntiAliasGetter(clipped.g));
}

TEST(Clip, OneThatMissesThePictureDrawsNothing) {
  Canvas canvas(4, 4);
  // Unlike a rectangle to draw, a clip with a negative size is empty, even though (2, 2) is in the
  // picture. In the last area x + width overflows 32 bits.
  for (Area area : {Area{10, 0, 5, 5}, Area{-9, -9, 5, 5}, Area{2, 2, -2, -2}, Area{INT32_MAX, 0, INT32_MAX, 5}}) {
    auto clip = Adopt(RuntimeGraphicsClip(canvas.g, area.x, area.y, area.width, area.height));
    RuntimeGraphicsFillRect(clip.get(), -99, -99, 999, 999);
    RuntimeGraphicsDrawLine(clip.get(), -99, -99, 99, 99);
  }
  EXPECT_THAT(canvas.InkBounds(), ElementsAre());
}

TEST(DrawPicture, ScalesAsLibgdDoes) {
  Canvas source(7, 5);
  // Gives each of the 35 source pixels a different value, so picking a wrong neighbour while
  // scaling cannot go unnoticed.
  for (int i = 0; i < 35; ++i) graphicsPixelSetter(source.g, i % 7, i / 7, i);
  for (auto [width, height] : {std::pair{3, 2}, {6, 4}, {7, 11}, {19, 3}}) {
    Canvas ours(16, 12), theirs(16, 12);
    RuntimeGraphicsDrawPicture(ours.g, source.picture.get(), -1, 2, width, height, 1, 1, 6, 4);
    gdImageCopyResized(theirs.Pixels().get(), source.Pixels().get(), -1, 2, 1, 1, width, height, 6, 4);
    EXPECT_EQ(ours.Packed(), theirs.Packed()) << width << " by " << height;
  }
}

TEST(DrawPicture, SurvivesAnyArguments) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  // The far destinations show the scaling. From -299998 with a width of 900000 each source pixel
  // spans 300000 columns, so canvas columns 0 and 1 are still red and 2 turns green. With 450000
  // each spans 150000, and column 0 already falls in the green one.
  const struct {
    int32_t x, y, w1, h1, sx, sy, w2, h2;
    const char* topRow;
  } cases[] = {
      {0, 0, kOmitted, kOmitted, -1, 0, kOmitted, kOmitted, ".rg."},
      {0, 0, 4, 1, 1, 0, 4, 1, "gb.."},
      {0, 0, 3, 1, 0, -1, 3, 0, "...."},
      {0, 0, 3, -5, 0, 0, 3, 1, "...."},
      {0, 0, 3, 1, 9, 0, 3, 1, "...."},
      {0, 0, 3, 1, -9, 0, 3, 1, "...."},
      {65536, 0, 3, 1, 0, 0, 3, 1, "...."},
      {0, 0, kMax, kMax, 0, 0, 3, 1, "rrrr"},
      {-299998, 0, 900000, 1, 0, 0, 3, 1, "rrgg"},
      {-299998, 0, 450000, 1, 0, 0, 3, 1, "ggbb"},
      {0, 0, kMax, kMax, 0, 0, kMax, kMax, "rgb."},
      {kMin, kMin, kMax, kMax, kMin, kMin, kMax, kMax, "...."},
      {kMax, kMax, kMax, kMax, -5, -5, kMax, kMax, "...."},
      {0, 0, kMin, kMin, kMax, kMax, kMin, kMin, "...."},
  };
  for (bool masked : {false, true}) {
    Canvas source = Canvas::Of({"rgb"});
    // Called for its effect on the source, which from then on is drawn through a mask. The mask
    // starts out opaque, so the same rows are expected.
    if (masked) source.Mask();
    for (const auto& c : cases) {
      Canvas canvas(4, 2);
      RuntimeGraphicsDrawPicture(canvas.g, source.picture.get(), c.x, c.y, c.w1, c.h1, c.sx, c.sy, c.w2, c.h2);
      EXPECT_EQ(canvas.ToSketch()[0], c.topRow) << "case " << &c - cases;
    }
  }
}

TEST(DrawPicture, BlendsThroughTheMask) {
  Canvas source = Canvas::Of({"#.rr"}), canvas = Canvas::Of({"bbbb"}), mask = source.Mask();
  // The mask is live: painting on it changes how the source is drawn. Black lets the source
  // through and white hides it. 0x800000 mixes red and blue about half and half, though only its
  // red channel is set.
  graphicsPixelSetter(mask.g, 2, 0, 0x800000);
  graphicsPixelSetter(mask.g, 3, 0, kWhite);
  canvas.Draw(source.picture.get());
  EXPECT_THAT(canvas.Pixels().Row(0), ElementsAre(0x010101, kWhite, 0x7F0180, kBlue));
}

TEST(DrawPicture, OntoItselfScrollsWithoutSmearing) {
  Canvas canvas = Canvas::Of({"rgb."});
  // Copying in place from left to right would read pixels it had just written and give "rrrr".
  canvas.Draw(canvas.picture.get(), 1, 0);
  EXPECT_EQ(canvas.ToSketch(), Sketch{"rrgb"});
}

}  // namespace
}  // namespace duzevu
