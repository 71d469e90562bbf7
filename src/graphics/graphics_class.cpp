// The Graphics class: its table, its life and its properties.

#include "graphics/graphics_class.h"

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "graphics/picture.h"
#include "graphics/shapes/shape_classes.h"
#include "graphics/surfaces/clipped_graphics.h"
#include "panes/pane.h"

namespace duzevu {
namespace {

using GraphicsTable = ClassTable<RuntimeGraphics>;

// Entries with one function have a getter alone, as Width, Height and the page numbers do. The
// functions keep their data in the surface or in the object's fields, not in the table.
void AddProperties(GraphicsTable& table) {
  auto style = [&](const char* name, uint8_t bit) {
    // One getter and one setter serve all three styles. The face bit given as Argument reaches
    // them as their intptr_t parameter.
    table.Property(name, booleanType, LINK(GraphicsTextStyleGetter), LINK(GraphicsTextStyleSetter)).Argument(bit);
  };
  table.Property("ForeColor", colourType, LINK(GraphicsForeColorGetter), LINK(GraphicsForeColorSetter));
  table.Property("Width", integerType, LINK(GraphicsWidthGetter));
  table.Property("Height", integerType, LINK(GraphicsHeightGetter));
  table.Property("TextFont", stringType, LINK(GraphicsTextFontGetter), LINK(GraphicsTextFontSetter));
  table.Property("TextSize", singleType, LINK(GraphicsTextSizeGetter), LINK(GraphicsTextSizeSetter));
  table.Property("Copies", integerType, LINK(graphicsCopiesGetter));
  table.Property("FirstPage", integerType, LINK(graphicsFirstPageGetter));
  table.Property("LastPage", integerType, LINK(graphicsLastPageGetter));
  style("Bold", kFaceBold);
  style("Italic", kFaceItalic);
  style("Underline", kFaceUnderline);
  table.Property("PenWidth", integerType, LINK(GraphicsPenWidthGetter), LINK(GraphicsPenWidthSetter));
  table.Property("PenHeight", integerType, LINK(GraphicsPenHeightGetter), LINK(GraphicsPenHeightSetter));
  table.Property("UseOldRenderer", booleanType, LINK(GraphicsUseOldRendererGetter), LINK(GraphicsUseOldRendererSetter));
  table.BareProperty("__kxf_mImp", integerType);
}

void AddMethods(GraphicsTable& table) {
  auto integer = [](const char* name) { return Param(name, integerType); };
  // A size left out arrives as kPictureSizeOmitted, which DefaultSize replaces when the picture is
  // drawn. A 0 that the program gives is thus told apart from an omitted size, and stays 0.
  auto size = [](const char* name) { return Optional(name, integerType, kPictureSizeOmitted); };
  auto x = integer("x"), y = integer("y"), width = integer("width"), height = integer("height");
  auto arcWidth = integer("arcWidth"), arcHeight = integer("arcHeight");
  auto text = Param("Text", stringType);
  auto points = Param("points", ArrayOf(integerType));

  table.Sub("ClearRect", LINK(RuntimeGraphicsClearRect), x, y, width, height);
  table.Sub("DrawLine", LINK(RuntimeGraphicsDrawLine), integer("x1"), integer("y1"), integer("x2"), integer("y2"));
  table.Sub("DrawOval", LINK(RuntimeGraphicsDrawOval), x, y, width, height);
  table.Sub("DrawRect", LINK(RuntimeGraphicsDrawRect), x, y, width, height);
  table.Sub("DrawRoundRect", LINK(RuntimeGraphicsDrawRoundRect), x, y, width, height, arcWidth, arcHeight);
  table.Sub("FillOval", LINK(RuntimeGraphicsFillOval), x, y, width, height);
  table.Sub("FillRect", LINK(RuntimeGraphicsFillRect), x, y, width, height);
  table.Sub("FillRoundRect", LINK(RuntimeGraphicsFillRoundRect), x, y, width, height, arcWidth, arcHeight);
  // The place comes first and the piece second: x, y, w1 and h1 say where the picture goes, while
  // sx, sy, w2 and h2 say which part of it is taken. RuntimeGraphicsDrawPicture takes its
  // parameters in this same order, which must be kept in step.
  table.Sub("DrawPicture", LINK(RuntimeGraphicsDrawPicture), Param("image", PictureClass), x, y, size("w1"), size("h1"),
            Optional("sx", integerType), Optional("sy", integerType), size("w2"), size("h2"));
  // One entry covers three ways to draw, chosen by width and condense in
  // RuntimeGraphicsDrawStringCondensed: a single line, a shortened line or wrapped text.
  table.Sub("DrawString", LINK(RuntimeGraphicsDrawStringCondensed), Param("str", stringType), x, y,
            Optional("width", integerType), Optional("condense", booleanType));
  table.Sub("DrawObject", LINK(RuntimeGraphicsDrawObjectXY), Param("object2D", Object2DClass), integer("deltaX"),
            integer("deltaY"));
  table.Function("StringWidth", integerType, LINK(RuntimeGraphicsStringWidth), text);
  table.Function("StringHeight", integerType, LINK(RuntimeGraphicsStringHeight), text, integer("WrapWidth"));
  table.Function("StringDirection", integerType, LINK(RuntimeGraphicsStringDirection), text);
  table.Function("TextHeight", integerType, LINK(RuntimeGraphicsTextHeight));
  table.Function("TextAscent", integerType, LINK(RuntimeGraphicsTextAscent));
  table.Sub("NextPage", LINK(RuntimeGraphicsNextPage));
  table.Sub("DrawStopIcon", LINK(graphicsDrawStopIcon), x, y);
  table.Sub("DrawNoteIcon", LINK(graphicsDrawNoteIcon), x, y);
  table.Sub("DrawCautionIcon", LINK(graphicsDrawCautionIcon), x, y);
  // Pixel takes arguments and has a setter too, so x and y reach both functions, and the setter
  // gets the colour after them.
  table.Function("Pixel", colourType, LINK(graphicsPixelGetter), LINK(graphicsPixelSetter), x, y);
  table.Sub("DrawPolygon", LINK(graphicsDrawPolygon), points);
  table.Sub("FillPolygon", LINK(graphicsFillPolygon), points);
  table.Sub("_DrawFocusRing", LINK(RuntimeGraphicsDrawFocusRing), x, y, width, height);
  table.Function("Handle", integerType, LINK(RuntimeGraphicsHandleGetter), integer("type"));
}

}  // namespace

ObjectDefinition* GraphicsClass() {
  return DefineClass<RuntimeGraphics>("Graphics", [](GraphicsTable& table) {
    table.Finalizer(LINK(RuntimeGraphicsDestructor));
    AddProperties(table);
    AddMethods(table);
    table.Constant("TextDirectionUnknown", kTextDirectionUnknown);
    table.Constant("TextDirectionLeftToRight", kTextDirectionLeftToRight);
    table.Constant("TextDirectionRightToLeft", kTextDirectionRightToLeft);
    // These are the values for the type argument of Handle, which RuntimeGraphicsHandleGetter
    // passes to the surface unchanged.
    table.Constant("HandleTypeHDC", 1);
    table.Constant("HandleTypeCGrafPtr", 2);
    table.Constant("HandleTypeGdkDrawablePtr", 3);
    table.Constant("HandleTypeGdkGCPtr", 4);
  });
}

// Takes over the surface. When no object can be made, the parameter still owns the surface and
// drops its reference on return, so the caller has nothing to release. The page and size fields
// are not filled in here.
Ref<RuntimeGraphics> NewGraphicsObject(Counted<Graphics> surface) {
  auto object = NewInstance<RuntimeGraphics>(GraphicsClass());
  if (object) object->surface = std::move(surface);
  return object;
}

// Only the corner moves: with an offset of (10, 5), the area {3, 4, 20, 20} becomes {13, 9, 20,
// 20}.
Area RuntimeGraphics::At(const Area& area) const {
  auto [x, y] = GetOffset();
  return {area.x + x, area.y + y, area.width, area.height};
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeGraphicsDestructor(RuntimeGraphics* self) { DestroyMembersLast(self); }

// Makes a second Graphics object that covers part of this one. Its surface refers to this object's
// surface instead of owning it, so the two objects must be tied through `parent` before the clip
// is handed out.
RuntimeGraphics* RuntimeGraphicsClip(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  auto clipped = NewGraphicsObject(MakeCounted<ClippedGraphics>(*self->surface, Area{x, y, width, height}));
  if (!clipped) return nullptr;
  // The room is what the parent has to the right of x and below y: in a parent 100 wide, a clip at
  // x 80 that asks for 50 gets 20. The subtraction is made in 64 bits because a far negative x
  // would overflow 32, and PointAt saturates the result.
  PixelPoint room = PointAt(int64_t{GraphicsWidthGetter(self)} - x, int64_t{GraphicsHeightGetter(self)} - y);
  // A set parent also makes the width and height getters answer from the clip's own fields, so
  // those two fields count only together with it.
  clipped->parent = Ref(self);
  clipped->width = std::min(width, room.x);
  clipped->height = std::min(height, room.y);
  return clipped.Detach();
}

// A clip answers with the width stored when it was made. Otherwise the pane is asked at each call,
// so a change in its size shows at once, and a surface without a pane gives 0.
int32_t GraphicsWidthGetter(RuntimeGraphics* self) {
  Pane* pane = self->surface->GetPane();
  return self->parent ? self->width : pane ? pane->Width() : 0;
}

int32_t GraphicsHeightGetter(RuntimeGraphics* self) {
  Pane* pane = self->surface->GetPane();
  return self->parent ? self->height : pane ? pane->Height() : 0;
}

// The object holds no copy of the drawing state: this getter and those for font, style and pen
// read the surface's State, and their setters go to the surface.
int32_t GraphicsForeColorGetter(RuntimeGraphics* self) { return self->surface->State().foreColor.Packed(); }

// The unnamed parameter is the place where a property's Argument arrives. ForeColor has none, so
// it goes unused, but the position has to stay.
void GraphicsForeColorSetter(RuntimeGraphics* self, intptr_t, int32_t colour) {
  self->surface->RGBForeColor(RGBColor::From(colour));
}

uint8_t GraphicsAntiAliasGetter(RuntimeGraphics* self) { return self->surface->State().antiAlias; }

void GraphicsAntiAliasSetter(RuntimeGraphics* self, intptr_t, uint8_t on) { self->surface->SetAntiAlias(on); }

stringStorage* GraphicsTextFontGetter(RuntimeGraphics* self) {
  return self->surface->State().fontName.ExtractStringStorage();
}

void GraphicsTextFontSetter(RuntimeGraphics* self, intptr_t, stringStorage* name) { self->surface->TextFontName(name); }

float GraphicsTextSizeGetter(RuntimeGraphics* self) { return self->surface->State().textSize; }

void GraphicsTextSizeSetter(RuntimeGraphics* self, intptr_t, float points) { self->surface->TextSize(points); }

uint8_t GraphicsTextStyleGetter(RuntimeGraphics* self, intptr_t style) {
  // The comparison turns whichever bit was asked for into 0 or 1.
  return (self->surface->State().textFace & style) != 0;
}

void GraphicsTextStyleSetter(RuntimeGraphics* self, intptr_t style, uint8_t on) {
  uint8_t face = self->surface->State().textFace;
  // TextFace sets the whole face at once, so the other styles are read first and carried over.
  // With a face of 5 and a style bit of 2, on gives 7, and off then gives 5 again.
  self->surface->TextFace(on ? face | style : face & ~style);
}

int32_t GraphicsTextUnitGetter(RuntimeGraphics* self) { return self->surface->State().textUnit; }

void GraphicsTextUnitSetter(RuntimeGraphics* self, intptr_t, int32_t unit) { self->surface->TextUnit(unit); }

int32_t GraphicsPenWidthGetter(RuntimeGraphics* self) { return self->surface->State().penWidth; }

void GraphicsPenWidthSetter(RuntimeGraphics* self, intptr_t, int32_t width) {
  // PenSize sets both sides at once, so the present height is read back and passed along;
  // otherwise setting the width would change the height.
  self->surface->PenSize(width, GraphicsPenHeightGetter(self));
}

int32_t GraphicsPenHeightGetter(RuntimeGraphics* self) { return self->surface->State().penHeight; }

void GraphicsPenHeightSetter(RuntimeGraphics* self, intptr_t, int32_t height) {
  // The mirror of the width setter: the present width is kept.
  self->surface->PenSize(GraphicsPenWidthGetter(self), height);
}

uint8_t GraphicsUseOldRendererGetter(RuntimeGraphics* self) { return self->surface->UsesOldRenderer(); }

void GraphicsUseOldRendererSetter(RuntimeGraphics* self, intptr_t, uint8_t use) { self->surface->UseOldRenderer(use); }

// Copies, first page and last page are fields of this object and not surface state. Whoever makes
// a Graphics with pages has to fill them in after NewGraphicsObject.
int32_t graphicsCopiesGetter(RuntimeGraphics* self) { return self->copies; }

int32_t graphicsFirstPageGetter(RuntimeGraphics* self) { return self->firstPage; }

int32_t graphicsLastPageGetter(RuntimeGraphics* self) { return self->lastPage; }

int32_t RuntimeGraphicsHandleGetter(RuntimeGraphics* self, int32_t type) {
  Require(self, "obj");
  return self->surface->GetHandle(type);
}
