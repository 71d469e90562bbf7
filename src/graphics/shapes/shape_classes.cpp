/*
 * Describes the vector shapes to the runtime as classes that a program can create and use. Each
 * class function passes DefineClass a name, a superclass function if there is one, and a callback
 * that fills in the member table. The table links names either directly to fields of the C++
 * object or to accessors, and several properties share one accessor by passing it the offset of
 * their field. Initializers set the defaults and the kind by which other code tells the shapes
 * apart. CreateObject2DClasses passes the class functions to the registry, and the same functions
 * serve as types for parameters and fields.
 */
#include "graphics/shapes/shape_classes.h"

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "graphics/picture.h"
#include "graphics/shapes/shapes.h"

namespace duzevu {
namespace {

// Groups and figures share these members and the functions behind them, which work on the list of
// a Group2D. Only the declared item class differs: it is what limits a figure to curves, as the
// functions themselves accept any Object2D.
template <class Table>
void AddItemMembers(Table& table, const char* itemName, DefinitionFunction itemClass) {
  auto index = Param("index", integerType);
  auto item = Param(itemName, itemClass);
  table.Property("Count", integerType, LINK(Group2DCount));
  table.Sub("Append", LINK(Group2DAppend), item);
  table.Sub("Insert", LINK(Group2DInsert), index, item);
  // Has a getter and a setter, so a program can both read an item by its index and assign to it.
  table.Function("Item", itemClass, LINK(Group2DGetItem), LINK(Group2DSetItem), index);
  // The two forms of Remove are told apart by the type of their argument, a shape or an integer.
  table.Sub("Remove", LINK(Group2DRemoveByObject), item);
  table.Sub("Remove", LINK(Group2DRemoveByIndex), index);
}

}  // namespace

ObjectDefinition* Object2DClass() {
  return DefineClass<Object2D>("Object2D", [](auto& table) {
    // These are read straight from the field but written through a setter that compares the offset
    // to choose SetXY, SetScale or SetRotation. A plain Field would bypass those methods.
    auto placement = [&](const char* name, double Object2D::*field) {
      table.Property(name, doubleType, LINK(doubleGetter), LINK(Object2DDoubleSetter)).Argument(OffsetOf(field));
    };
    // Stored as a share of 1 and shown as a percentage: a program that sets 50 stores 0.5. The
    // conversion has no limits of its own, so 150 becomes 1.5.
    auto percentage = [&](const char* name, double Object2D::*field) {
      table.Property(name, doubleType, LINK(doublePercentGetter), LINK(doublePercentSetter)).Argument(OffsetOf(field));
    };
    table.Initializer(LINK(Object2DConstructor));
    placement("X", &Object2D::x);
    placement("Y", &Object2D::y);
    placement("Rotation", &Object2D::rotation);
    placement("Scale", &Object2D::scale);
    percentage("Fill", &Object2D::fill);
    // Colours and the border's width need no work when they change, so they are linked to their
    // fields without accessors.
    table.Field("FillColor", colourType, &Object2D::fillColor);
    percentage("Border", &Object2D::border);
    table.Field("BorderColor", colourType, &Object2D::borderColor);
    table.Field("BorderWidth", doubleType, &Object2D::borderWidth);
    table.BareProperty("__kxf_mImp", integerType);
  });
}

ObjectDefinition* RectShapeClass() {
  return DefineClass<RectShape>("RectShape", Object2DClass, [](auto& table) {
    table.Initializer(LINK(RectShapeConstructor));
    table.Field("Width", doubleType, &RectShape::width);
    table.Field("Height", doubleType, &RectShape::height);
    // Declared once for all the shapes derived from this class. The function behind it looks at
    // the kind of the shape, so an oval or an arc answers for its own outline.
    table.Function("Contains", booleanType, LINK(RectShapeContains), Param("x", doubleType), Param("y", doubleType));
  });
}

// Adds only the corners; the size and Contains come from RectShape.
ObjectDefinition* RoundRectShapeClass() {
  return DefineClass<RoundRectShape>("RoundRectShape", RectShapeClass, [](auto& table) {
    table.Initializer(LINK(RoundRectShapeConstructor));
    table.Field("Segments", integerType, &RoundRectShape::segments);
    table.Field("CornerWidth", doubleType, &RoundRectShape::cornerWidth);
    table.Field("CornerHeight", doubleType, &RoundRectShape::cornerHeight);
  });
}

ObjectDefinition* OvalShapeClass() {
  return DefineClass<OvalShape>("OvalShape", RectShapeClass, [](auto& table) {
    table.Initializer(LINK(OvalShapeConstructor));
    table.Field("Segments", integerType, &OvalShape::segments);
  });
}

ObjectDefinition* ArcShapeClass() {
  return DefineClass<ArcShape>("ArcShape", OvalShapeClass, [](auto& table) {
    table.Initializer(LINK(ArcShapeConstructor));
    // Has a setter because a start angle is reduced by whole turns when it is stored. ArcAngle is
    // a plain field and keeps what it is given.
    table.Property("StartAngle", doubleType, LINK(doubleGetter), LINK(ArcStartAngleSetter))
        .Argument(OffsetOf(&ArcShape::startAngle));
    table.Field("ArcAngle", doubleType, &ArcShape::arcAngle);
  });
}

ObjectDefinition* PixmapShapeClass() {
  return DefineClass<PixmapShape>("PixmapShape", RectShapeClass, [](auto& table) {
    table.Initializer(LINK(PixmapShapeConstructor));
    // The shape holds a reference to its image, which has to be given up with the shape. The other
    // rectangles add only numbers and need no finalizer.
    table.Finalizer(LINK(PixmapShapeDestructor));
    table.Field("Image", PictureClass, &PixmapShape::image).Flags(0);
    table.Field("SourceLeft", integerType, &PixmapShape::sourceLeft).Flags(0);
    table.Field("SourceTop", integerType, &PixmapShape::sourceTop).Flags(0);
    table.Field("SourceWidth", integerType, &PixmapShape::sourceWidth).Flags(0);
    table.Field("SourceHeight", integerType, &PixmapShape::sourceHeight).Flags(0);
    // The form without arguments runs the same hook as the initializer, which merely assigns the
    // same values a second time.
    table.Sub("PixmapShape", LINK(PixmapShapeConstructor)).Flags(0);
    table.Sub("PixmapShape", LINK(PixmapShapeImageCtor), Param("image", PictureClass)).Flags(0);
  });
}

ObjectDefinition* StringShapeClass() {
  return DefineClass<StringShape>("StringShape", Object2DClass, [](auto& table) {
    table.Initializer(LINK(StringShapeConstructor));
    // Needed for the text and the name of the font, which are strings.
    table.Finalizer(LINK(StringShapeDestructor));
    // The alignments and the unit of the size are fields of the C++ object too, but they are not
    // declared here, so a program does not see them.
    table.Field("Text", stringType, &StringShape::text);
    table.Field("TextFont", stringType, &StringShape::textFont);
    table.Field("TextSize", doubleType, &StringShape::textSize);
    table.Field("Bold", booleanType, &StringShape::bold);
    table.Field("Italic", booleanType, &StringShape::italic);
    table.Field("Underline", booleanType, &StringShape::underline);
  });
}

// The inherited X and Y are the start of the curve, X2 and Y2 its end.
ObjectDefinition* CurveShapeClass() {
  return DefineClass<CurveShape>("CurveShape", Object2DClass, [](auto& table) {
    auto index = Param("index", integerType);
    table.Initializer(LINK(CurveShapeConstructor));
    table.Field("X2", doubleType, &CurveShape::x2);
    table.Field("Y2", doubleType, &CurveShape::y2);
    // The order says how many control points count, so it passes through a setter that checks it
    // against the size of their array.
    table.Property("Order", integerType, LINK(intGetter), LINK(CurveOrderSetter))
        .Argument(OffsetOf(&CurveShape::order));
    table.Field("Segments", integerType, &CurveShape::segments);
    // A pair of functions with an index stands for an array of points, one for each coordinate.
    table.Function("ControlX", doubleType, LINK(CurveGetControlX), LINK(CurveSetControlX), index);
    table.Function("ControlY", doubleType, LINK(CurveGetControlY), LINK(CurveSetControlY), index);
  });
}

ObjectDefinition* Group2DClass() {
  return DefineClass<Group2D>("Group2D", Object2DClass, [](auto& table) {
    table.Initializer(LINK(Group2DConstructor));
    table.Finalizer(LINK(Group2DDestructor));
    AddItemMembers(table, "object2D", Object2DClass);
  });
}

ObjectDefinition* FigureShapeClass() {
  // The superclass here is Object2D although the C++ type is a Group2D. A program therefore cannot
  // pass a figure where a Group2D is expected, and the item members have to be added again below.
  return DefineClass<FigureShape>("FigureShape", Object2DClass, [](auto& table) {
    auto single = [](const char* name) { return Param(name, singleType); };
    // The parameters are made once and shared by the three methods. Both end points come before
    // the control points.
    auto x1 = single("x1"), y1 = single("y1"), x2 = single("x2"), y2 = single("y2");
    auto cx1 = single("cx1"), cy1 = single("cy1"), cx2 = single("cx2"), cy2 = single("cy2");
    table.Initializer(LINK(FigureShapeConstructor));
    table.Finalizer(LINK(FigureShapeDestructor));
    AddItemMembers(table, "curveShape", CurveShapeClass);
    table.Sub("AddLine", LINK(FigureShapeAddLine), x1, y1, x2, y2);
    table.Sub("AddQuad", LINK(FigureShapeAddQuad), x1, y1, x2, y2, cx1, cy1);
    table.Sub("AddCubic", LINK(FigureShapeAddCubic), x1, y1, x2, y2, cx1, cy1, cx2, cy2);
  });
}

}  // namespace duzevu

using namespace duzevu;

// A class missing from this list is not registered here. Each class stands after its superclass,
// and CurveShape before the figure that takes it as an item.
void CreateObject2DClasses() {
  for (auto definition : {Object2DClass, RectShapeClass, RoundRectShapeClass, OvalShapeClass, ArcShapeClass,
                          PixmapShapeClass, StringShapeClass, CurveShapeClass, Group2DClass, FigureShapeClass}) {
    addIntrinsicClass(definition);
  }
}
