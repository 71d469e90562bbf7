/*
 * Checks how shapes keep their properties, form groups, measure themselves and draw, up to sizes
 * that overflow 32-bit arithmetic. Make builds an instance of a class and sends the listed values
 * through Set, so they go through the property setters; assigning a field directly skips those.
 * GroupOf and PixmapOf build on Make, and Plotted draws a shape on a fresh canvas whose pixels or
 * ink bounds are then compared. Where rounding may move an edge, the expected colours come from
 * geometry worked out in the test, and a strip along the edge is left unchecked.
 */
#include "graphics/shapes/shapes.h"

#include <numbers>
#include <optional>

#include "base/sanitizers.h"
#include "canvas.h"
#include "core/exceptions/raise.h"
#include "graphics/shapes/shape_classes.h"
#include "host/program.h"
#include "support/memory.h"
#include "threads/scheduler.h"

namespace duzevu {
namespace {

constexpr double kPi = kTurn / 2;

// Sets a Double property as compiled code does, through the class's row.
void Set(Object2D* shape, const char* name, double value) {
  // The setter found by name gets its row's own argument along with the value. The cast assumes a
  // setter that takes a double, so a property of another type must not be named here.
  std::span rows(shape->classPtr->properties.rows, shape->classPtr->properties.count);
  auto row = std::ranges::find_if(rows, [&](const RuntimeProperty& row) { return string(row.name).Matches(name); });
  ASSERT_NE(row, rows.end()) << name;
  CodeAs<void(RuntimeObject*, intptr_t, double)>(row->setter)(shape, row->argument, value);
}

template <class Shape = RectShape>
Ref<Shape> Make(DefinitionFunction shapeClass, std::initializer_list<std::pair<const char*, double>> properties = {}) {
  auto shape = NewInstance<Shape>(shapeClass());
  for (auto [name, value] : properties) Set(shape.get(), name, value);
  return shape;
}

Ref<Group2D> GroupOf(std::initializer_list<Object2D*> items) {
  auto group = Make<Group2D>(Group2DClass);
  for (Object2D* item : items) Group2DAppend(group.get(), item);
  return group;
}

Ref<PixmapShape> PixmapOf(const Canvas& canvas, PointXY position) {
  auto shape = Make<PixmapShape>(PixmapShapeClass, {{"X", position.x}, {"Y", position.y}});
  PixmapShapeImageCtor(shape.get(), canvas.picture.get());
  return shape;
}

template <class Shape>
Canvas Plotted(const Ref<Shape>& shape, int32_t side = 100) {
  Canvas canvas(side, side);
  RuntimeGraphicsDrawObject(canvas.g, shape.get());
  return canvas;
}

MATCHER_P2(IsAt, x, y, "") { return std::abs(arg.x - x) < 1e-9 && std::abs(arg.y - y) < 1e-9; }

TEST(Shapes, PropertiesAreKeptInRange) {
  // A start angle is wrapped into one turn: -π/2 + 2π = 3π/2. Fill is given in percent and kept as
  // a fraction, and 250 is not cut down to 1.
  auto arc = Make<ArcShape>(ArcShapeClass, {{"StartAngle", -kPi / 2}, {"Fill", 250}});
  EXPECT_DOUBLE_EQ(arc->startAngle, 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(arc->fill, 2.5);
  auto curve = Make<CurveShape>(CurveShapeClass);
  for (int32_t bad : {-1, 3}) {
    EXPECT_EQ(Raised([&] { CurveOrderSetter(curve.get(), 0, bad); }), "OutOfBoundsException");
  }
  EXPECT_EQ(Raised([&] { CurveSetControlX(curve.get(), 2, 5); }), "OutOfBoundsException");
  EXPECT_EQ(curve->order, 0);
}

TEST(Shapes, GroupsOwnTheirItemsInOrder) {
  ObjectLeakCheck leaks;
  auto a = Make(RectShapeClass), b = Make(OvalShapeClass);
  // The list runs a, null, a, then b at index 3, the count, which an insert still accepts.
  // Removing a takes out the first of its two entries, and removing an object that is not listed
  // does nothing.
  auto group = GroupOf({a.get(), nullptr, a.get()});
  Group2DInsert(group.get(), 3, b.get());
  Group2DRemoveByObject(group.get(), a.get());
  Group2DRemoveByObject(group.get(), group.get());
  EXPECT_THAT(group->Items(), ElementsAre(nullptr, a.get(), b.get()));
  EXPECT_EQ(Raised([&] { Group2DInsert(group.get(), 4, b.get()); }), "OutOfBoundsException");
  EXPECT_EQ(Raised([&] { Group2DGetItem(group.get(), 3); }), "OutOfBoundsException");
  EXPECT_EQ(Raised([&] { Group2DRemoveByIndex(group.get(), -1); }), "OutOfBoundsException");

  Object2D* onlyInGroup = b.get();
  b = nullptr;
  // The group holds the last reference and puts the object into the slot it already has. The new
  // reference must be taken before the old one is dropped, or the object would be freed on the
  // way.
  Group2DSetItem(group.get(), 2, onlyInGroup);
  EXPECT_EQ(onlyInGroup->refCount, 1);
}

TEST(Shapes, GroupsCarryTheirItemsAndCurvesTheirPoints) {
  auto rect = Make(RectShapeClass, {{"X", 10}});
  auto figure = Make<FigureShape>(FigureShapeClass);
  FigureShapeAddQuad(figure.get(), 1, 0, 3, 0, 2, 1);
  auto curve = static_cast<CurveShape*>(figure->Items()[0].get());
  auto group = GroupOf({rect.get(), nullptr, figure.get()});
  Set(group.get(), "Rotation", kPi / 2);
  Set(group.get(), "Scale", 2);
  // A scale of 0 could not be undone by a later one; it leaves the items at 2.
  Set(group.get(), "Scale", 0);
  Set(group.get(), "X", 100);
  // From (10, 0) a quarter turn gives (0, 10), doubling gives (0, 20) and the move gives (100,
  // 20). The curve's control point (2, 1) goes by (-1, 2) and (-2, 4) to (98, 4).
  EXPECT_THAT(rect->Position(), IsAt(100, 20));
  EXPECT_THAT((PointXY{rect->scale, rect->rotation}), IsAt(2, kPi / 2));
  EXPECT_THAT((Outline{curve->Position(), curve->controls[0], curve->End()}),
              ElementsAre(IsAt(100, 2), IsAt(98, 4), IsAt(100, 6)));
}

// Deeper than a thread's stack would hold calls for each level.
TEST(Shapes, GroupsNestedThousandsDeepMoveOnAThread) {
  auto rect = Make(RectShapeClass, {{"X", 10}});
  auto outer = GroupOf({rect.get()});
  for (int level = 0; level < 20000; ++level) outer = GroupOf({outer.get()});
  host::StartThread([&] {
    Set(outer.get(), "X", 5);
    Set(outer.get(), "Y", -1);
  });
  while (HasMultipleThreads()) YieldToNextThread();
  EXPECT_THAT(rect->Position(), IsAt(15, -1));
  EXPECT_THAT(outer->Position(), IsAt(5, -1));
}

TEST(Shapes, AGroupInsideItselfIsWalkedOnce) {
  auto rect = Make(RectShapeClass, {{"Width", 4}, {"Height", 4}, {"Fill", 50}});
  auto group = GroupOf({rect.get()});
  // The group now holds itself twice directly and once through another group. A walk that moved
  // rect twice would take it to (20, 20).
  for (auto item : {group, group, GroupOf({group.get()})}) Group2DAppend(group.get(), item.get());
  group->SetScale(2);
  group->SetRotation(kPi);
  group->SetXY({10, 10});
  EXPECT_THAT(rect->Position(), IsAt(10, 10));
  // At half fill, drawing the rectangle a second time would darken the pixel.
  EXPECT_EQ(Plotted(group).At(10, 10), Plotted(rect).At(10, 10));
  // The group's references to itself would keep it alive, so the cycle is broken by hand.
  group->Items().clear();
}

// A group that takes the same shape again and again fills memory with references alone. Without room for one more it
// raises, and keeps what it has.
TEST(Shapes, AGroupRefusesToGrowPastTheMemoryThatIsLeft) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer reserves the address space that the limit counts";
  auto rect = Make(RectShapeClass);
  auto group = GroupOf({});
  EXPECT_TRUE(HoldsWithinMemory(64 << 20, [&] {
    // Append returns with the exception pending, so the loop has to ask for it in order to stop.
    bool appendRefused = Raised([&] {
                           while (!ExceptionPending()) Group2DAppend(group.get(), rect.get());
                         }) == "OutOfMemoryException";
    int32_t count = Group2DCount(group.get());
    bool insertRefused = Raised([&] { Group2DInsert(group.get(), 0, rect.get()); }) == "OutOfMemoryException";
    errno = 0;  // the refusals are the outcome looked for
    // The refused calls must add neither an item nor a reference: rect has one for each item and
    // one for the variable here.
    return appendRefused && insertRefused && count > 1'000'000 && Group2DCount(group.get()) == count &&
           rect->refCount == count + 1;
  }));
}

TEST(Shapes, ContainsFollowsTheKindAndTheFrame) {
  // A default side of 100 reaches 50 from the centre, and that edge counts as outside. In the
  // second case (67, 60) lies 84.9 along the turned length, which reaches 100. For the oval, 0.7²
  // + 0.7² = 0.98 is inside and 0.72² + 0.72² = 1.04 is not. Corners 40 wide have a radius of 20:
  // 14 each way from the corner's centre is 19.8 off, 15 each way is 21.2. Angles run clockwise
  // from the right.
  const struct {
    Ref<RectShape> shape;
    PointXY inside, outside;
  } cases[] = {
      {Make(RectShapeClass), {49.9, -49.9}, {50, 0}},
      {Make(RectShapeClass, {{"X", 7}, {"Height", 2}, {"Rotation", kPi / 4}, {"Scale", 2}}), {67, 60}, {67, -60}},
      {Make(OvalShapeClass, {{"Height", 20}}), {35, 7}, {36, 7.2}},
      {Make(RoundRectShapeClass, {{"CornerWidth", 40}, {"CornerHeight", 40}}), {-49, 29}, {-45, 45}},
      {Make(RoundRectShapeClass, {{"CornerWidth", 40}, {"CornerHeight", 40}}), {44, -44}, {45, -45}},
      {Make(ArcShapeClass), {10, 10}, {10, -10}},
      {Make(ArcShapeClass, {{"ArcAngle", -1}}), {10, -10}, {10, 10}},
      {Make(ArcShapeClass, {{"StartAngle", -0.5}, {"ArcAngle", 1}}), {10, 1}, {10, 10}},
      {Make(ArcShapeClass, {{"ArcAngle", kTurn}}), {10, -1}, {40, 40}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(RectShapeContains(c.shape.get(), c.inside.x, c.inside.y)) << "case " << &c - cases;
    EXPECT_FALSE(RectShapeContains(c.shape.get(), c.outside.x, c.outside.y)) << "case " << &c - cases;
  }
}

TEST(Shapes, OutlinesHaveAsManyPointsAsTheSizeOrSegmentsAsk) {
  auto arc = Make<ArcShape>(ArcShapeClass);
  // Counts of 0 and 2 give the automatic 40 steps. An arc has its centre and one point more than
  // its steps, so 42. With 8 segments to a turn the default quarter takes 2 steps, so 4 points;
  // 5000 / 4 = 1250 steps are cut to 1024, so 1026.
  for (auto [segments, ovalPoints, arcPoints] : {std::tuple{0, 40, 42}, {2, 40, 42}, {8, 8, 4}, {5000, 1024, 1026}}) {
    arc->segments = segments;
    EXPECT_EQ(arc->GetOvalPolyPoints().size(), ovalPoints);
    EXPECT_EQ(arc->GetArcPolyPoints().size(), arcPoints);
  }
  arc->segments = 4;
  arc->width = 0;
  EXPECT_THAT(arc->GetArcPolyPoints(), ElementsAre(IsAt(0, 0), IsAt(0, 50), IsAt(0, 0)));

  auto rounded = Make<RoundRectShape>(RoundRectShapeClass, {{"CornerWidth", 20}, {"CornerHeight", 10}});
  rounded->segments = 4;
  EXPECT_THAT(rounded->GetRoundRectPolyPoints(),
              ElementsAre(IsAt(50, 45), IsAt(40, 50), IsAt(-40, 50), IsAt(-50, 45), IsAt(-50, -45), IsAt(-40, -50),
                          IsAt(40, -50), IsAt(50, -45)));

  auto figure = Make<FigureShape>(FigureShapeClass);
  FigureShapeAddLine(figure.get(), 0, 0, 8, 0);
  Group2DAppend(figure.get(), nullptr);
  FigureShapeAddCubic(figure.get(), 8, 0, 0, 0, 8, 8, 0, 8);
  // A curve adds one point for each step and leaves its end to the curve that follows, the last
  // one to the first: 1 for the line and 1024 for the cubic.
  EXPECT_EQ(figure->GetFigurePolyPoints().size(), 1025);
  static_cast<CurveShape&>(*figure->Items()[2]).segments = 2;
  EXPECT_THAT(figure->GetFigurePolyPoints(), ElementsAre(IsAt(0, 0), IsAt(8, 0), IsAt(4, 6)));
}

TEST(Plotter, ADefaultRotatedRectangleHasNoOutline) {
  auto rect = Make(RectShapeClass, {{"X", 50}, {"Y", 50}, {"Scale", 0.5}, {"Rotation", 0.5}});
  rect->fillColor = kRed;
  Canvas canvas = Plotted(rect);
  EXPECT_EQ(canvas.At(50, 50), kRed);
  // Red, white and their blends all have a red channel of 255, so a lower value gives away a black
  // outline.
  for (int i = 0; i < 100 * 100; ++i) ASSERT_EQ(RedOf(canvas.At(i % 100, i / 100)), 255) << "black at " << i;
  EXPECT_EQ(GraphicsForeColorGetter(canvas.g), kBlack);
}

TEST(Plotter, WideBordersAreBandsAlongTheEdge) {
  auto bordered = [](DefinitionFunction shapeClass, double width) {
    auto shape = Make(shapeClass, {{"X", 50}, {"Y", 50}, {"Scale", 0.5}, {"Border", 100}, {"BorderWidth", width}});
    shape->fillColor = kRed;
    return Plotted(shape);
  };
  for (DefinitionFunction shapeClass : {RectShapeClass, OvalShapeClass, ArcShapeClass}) {
    // At scale 0.5 the edge lies at x = 75, and a width of 20 makes a band from 70 to 80. Row 53
    // also runs just below the arc's straight side, so red at 66 shows that the border follows the
    // curve alone.
    Canvas wide = bordered(shapeClass, 20), thin = bordered(shapeClass, 2);
    EXPECT_THAT((std::vector{wide.At(66, 53), wide.At(71, 53), wide.At(78, 53), wide.At(82, 53)}),
                ElementsAre(kRed, kBlack, kBlack, kWhite));
    EXPECT_THAT((std::vector{thin.At(72, 53), thin.At(77, 53), thin.At(55, 51)}), ElementsAre(kRed, kWhite, kRed));
    EXPECT_LT(RedOf(thin.At(75, 50)), 128);
  }
  auto line = Make<CurveShape>(CurveShapeClass, {{"X", 10}, {"Y", 20}, {"X2", 30}, {"Y2", 20}, {"BorderWidth", 6}});
  // Six pixels around y = 20 run from 17 to 23, and the line's ends are cut flat at 10 and 30.
  EXPECT_THAT(Plotted(line).InkBounds(), ElementsAre(10, 17, 30, 23));
}

TEST(Plotter, GoesDown128GroupsAndPutsShapesBack) {
  auto rect = Make(RectShapeClass, {{"Width", 4}, {"Height", 2}});
  Ref<Object2D> top = rect;
  for (int i = 0; i < 128; ++i) top = GroupOf({top.get()});
  Canvas canvas(40, 40);
  RuntimeGraphicsDrawObjectXY(canvas.g, top.get(), 10, 20);
  EXPECT_THAT(canvas.InkBounds(), ElementsAre(8, 19, 12, 21));
  EXPECT_THAT(rect->Position(), IsAt(0, 0));
  // One group more, 129 in all, is past the limit, and nothing is drawn.
  EXPECT_THAT(Plotted(GroupOf({top.get()})).InkBounds(), ElementsAre());
}

TEST(Plotter, AVectorPictureIsCutToItsSizeAlsoInsideAClip) {
  auto vector = Adopt(newPicture(10, 8, 0));
  Group2DAppend(vector->objects.get(), Make(RectShapeClass).get());
  Canvas canvas(40, 40);
  auto clip = Adopt(RuntimeGraphicsClip(canvas.g, 20, 20, 99, 99));
  RuntimeGraphicsDrawPicture(clip.get(), vector.get(), 2, 3, kOmitted, kOmitted, 0, 0, kOmitted, kOmitted);
  // The clip starts at (20, 20), so the picture's corner lands at (22, 23) and its 10 by 8 pixels
  // end at (32, 31), though the rectangle in it is far larger. The pixel set next lies outside the
  // clip, which must not hold for the canvas itself.
  EXPECT_THAT(canvas.InkBounds(), ElementsAre(22, 23, 32, 31));
  graphicsPixelSetter(canvas.g, 0, 0, kRed);
  EXPECT_EQ(canvas.At(0, 0), kRed);
}

TEST(Plotter, PicturesAreCentredAndTurnClockwiseWithTheirMask) {
  ObjectLeakCheck leaks;
  Canvas source = Canvas::Of({"rrgg", "bb##"});
  auto shape = PixmapOf(source, {2, 2});
  EXPECT_EQ(Plotted(shape, 4).ToSketch(), (Sketch{"....", "rrgg", "bb##", "...."}));
  // A source that starts one column before the picture leaves that column empty and drops the last
  // one; the drawn size stays 4 by 2.
  shape->sourceLeft = -1;
  EXPECT_EQ(Plotted(shape, 4).ToSketch(), (Sketch{"....", ".rrg", ".bb#", "...."}));
  shape->sourceLeft = 0;
  shape->SetRotation(kPi / 2);
  EXPECT_EQ(Plotted(shape, 4).ToSketch(), (Sketch{".br.", ".br.", ".#g.", ".#g."}));

  const Sketch holed = {"#.##", "####"};
  PictureMaskSetter(source.picture.get(), Canvas::Of(holed).picture.get());
  Drawable* mask = source.picture->drawable->GetMask();
  // The hole in the top row turns with the picture into the right column. Drawing must leave the
  // source's mask the same object with the same pixels.
  EXPECT_EQ(Plotted(shape, 4).ToSketch(), (Sketch{".br.", ".b..", ".#g.", ".#g."}));
  EXPECT_EQ(source.picture->drawable->GetMask(), mask);
  EXPECT_EQ(source.Mask().ToSketch(), holed);
}

TEST(Plotter, TextIsCentredOnItsBaselineAndTurnsClockwise) {
  auto label = Make<StringShape>(StringShapeClass, {{"X", 50}, {"Y", 50}});
  label->text = "HHHHH";
  std::vector<int32_t> upright = Plotted(label).InkBounds();
  ASSERT_FALSE(upright.empty());
  EXPECT_NEAR(upright[0] + upright[2], 100, 3);
  EXPECT_EQ(upright[3], 49);
  label->SetRotation(kPi / 2);
  auto near = [](int32_t value) { return testing::AllOf(testing::Ge(value - 2), testing::Le(value + 2)); };
  // A quarter turn about (50, 50) sends (x, y) to (100 - y, x): the bottom edge becomes the left
  // one, the top edge the right one, and left and right become top and bottom.
  EXPECT_THAT(Plotted(label).InkBounds(),
              ElementsAre(near(50), near(upright[0]), near(99 - upright[1]), near(upright[2])));
}

// The surface's own primitives take 16-bit rectangles and fill polygons in 32-bit arithmetic, which such sizes
// overflow.
TEST(Plotter, FarReachingShapesKeepTheirGeometry) {
  auto band = Make(RectShapeClass, {{"X", 50}, {"Y", 50}, {"Height", 20}, {"Rotation", 0.3}});
  band->fillColor = kRed;
  for (double width : {1e3, 1e6, 1e9, 1e12}) {
    band->width = width;
    Canvas canvas = Plotted(band);
    for (int32_t y = 0; y < 100; ++y) {
      for (int32_t x = 0; x < 100; ++x) {
        // Rounding the corners to pixels may move an edge by a pixel.
        auto near = [&](bool inside) {
          // The pixel's centre and the points 2 pixels off on its four sides must all agree. Where
          // they do not, the edge is too close and the pixel is skipped.
          for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {0, 0}}) {
            if (bool(RectShapeContains(band.get(), x + 0.5 + dx, y + 0.5 + dy)) != inside) return false;
          }
          return true;
        };
        if (near(true) || near(false)) {
          ASSERT_EQ(canvas.At(x, y), near(true) ? kRed : kWhite) << width << " at " << x << ", " << y;
        }
      }
    }
  }

  auto shortLine = Make<CurveShape>(CurveShapeClass, {{"X2", 200}, {"Y2", 100}});
  auto longLine = Make<CurveShape>(CurveShapeClass, {{"X2", 2e12}, {"Y2", 1e12}});
  EXPECT_EQ(Plotted(longLine).Packed(), Plotted(shortLine).Packed());

  // A picture may be as wide as a 16-bit side, and an oval on it wider still.
  auto oval = Make(OvalShapeClass, {{"X", 30000}, {"Y", 50}, {"Width", 10000}, {"Height", 100}});
  oval->fillColor = kRed;
  Canvas wide(Image::kMaxSide, 100);
  RuntimeGraphicsDrawObject(wide.g, oval.get());
  for (int32_t x : {26000, 30000, 32000, 32700}) {
    // Half the height of the ellipse at the column's centre: at 26000 it is 50 × √(1 - 0.8²) = 30,
    // so about 60 pixels are filled.
    double halfHeight = 50 * std::sqrt(1 - std::pow((x + 0.5 - 30000) / 5000, 2));
    int32_t filled = 0;
    for (int32_t y = 0; y < 100; ++y) filled += wide.At(x, y) == kRed;
    EXPECT_NEAR(filled, 2 * halfHeight, 2) << x;
  }

  // A polygon of these outlines would stray thousands of pixels from their edge, which crosses the picture's diagonal
  // between two of the polygon's corners: ovals, and the top left corner of rounded rectangles, turned by a half or a
  // quarter turn or not at all.
  struct Case {
    bool isOval;
    double rotation, radiusX, radiusY;  // of the corner that the picture shows, level and plumb
  };
  const Case cases[] = {{true, 0, 1e9, 1e9},
                        {true, std::numbers::pi, 1e9, 5e8},
                        {false, 0, 1e9, 1e9},
                        {false, std::numbers::pi / 2, 1e9, 5e8}};
  for (auto [isOval, rotation, radiusX, radiusY] : cases) {
    // At 225°, the top left, lies one of 1024 even corners, and half a step further is the middle
    // between two. There a straight side strays most: 1e9 × (1 - cos(π / 1024)) is about 4700
    // pixels. The side of 2.2e9 leaves room for two radii of 1e9.
    double angle = std::numbers::pi * (1.25 + 1.0 / 1024), side = 2.2e9;
    double centreX = 50 - radiusX * std::cos(angle), centreY = 50 - radiusY * std::sin(angle);
    // After a quarter turn the shape's own width runs down the canvas, so the corner's radii
    // change places.
    bool isTurned = rotation == std::numbers::pi / 2;
    auto shape = isOval ? Make(OvalShapeClass, {{"X", centreX},
                                                {"Y", centreY},
                                                {"Width", 2 * radiusX},
                                                {"Height", 2 * radiusY},
                                                {"Rotation", rotation}})
                        : Make(RoundRectShapeClass, {{"X", centreX + side / 2 - radiusX},
                                                     {"Y", centreY + side / 2 - radiusY},
                                                     {"Width", side},
                                                     {"Height", side},
                                                     {"CornerWidth", 2 * (isTurned ? radiusY : radiusX)},
                                                     {"CornerHeight", 2 * (isTurned ? radiusX : radiusY)},
                                                     {"Rotation", rotation}});
    // How far a point lies outside the edge, or inside it when negative, near enough to the edge.
    auto beyond = [&](long double x, long double y) {
      long double dx = (x - centreX) / radiusX, dy = (y - centreY) / radiusY;
      // This is the value of the ellipse's equation divided by the length of its gradient, a
      // distance that holds close to the edge.
      return (dx * dx + dy * dy - 1) / (2 * std::hypot(dx / radiusX, dy / radiusY));
    };
    // A border 8 pixels wide lies half inside the edge; a pixel near one of its edges may go either way.
    for (double border : {0, 8}) {
      shape->fillColor = kRed;
      shape->borderColor = kBlue;
      shape->borderWidth = border;
      shape->border = 1;
      Canvas canvas = Plotted(shape);
      for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
          long double distance = beyond(x + 0.5, y + 0.5);
          // Stays empty within 2 pixels of a change of colour. With a border of 8, red is expected
          // below -6, blue between -2 and 2, and white above 6.
          std::optional<Pixel> expected;
          if (distance < -border / 2 - 2) expected = kRed;
          if (distance > border / 2 + 2) expected = kWhite;
          if (border > 0 && std::abs(distance) < border / 2 - 2) expected = kBlue;
          if (expected) {
            ASSERT_EQ(canvas.At(x, y), *expected)
                << isOval << " " << rotation << " " << border << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(Plotter, SurvivesAnyNumbers) {
  Canvas source(3, 3);
  for (double value : {double{NAN}, double{INFINITY}, -1e300, 3e9, 0.0}) {
    for (const char* name : {"X", "Scale", "Rotation", "BorderWidth", "Fill"}) {
      auto label = Make<StringShape>(StringShapeClass);
      label->text = "x";
      auto curve = Make<CurveShape>(CurveShapeClass);
      curve->order = 2;
      Ref<Object2D> shapes[] = {Make(RoundRectShapeClass, {{"CornerWidth", 9}, {"CornerHeight", 9}}),
                                Make(OvalShapeClass),
                                Make(ArcShapeClass),
                                PixmapOf(source, {}),
                                label,
                                curve};
      for (const auto& shape : shapes) {
        shape->border = shape->rotation = 1;
        Set(shape.get(), name, value);
        // Whatever the numbers, drawing must leave the surface's alpha factor at 1, or later
        // drawing would come out faded.
        EXPECT_TRUE(Plotted(shape, 8).g->surface->State().alphaFactor == 1) << name << " " << value;
      }
    }
  }
}

}  // namespace
}  // namespace duzevu
