/*
 * Exercises the tree of panes through probes that log what they are told, and controls attached to
 * some of them. A test builds a small tree under the fixture's root, triggers something, and
 * compares the log, which is emptied as it is read. Many probes carry a reaction that closes or
 * moves panes from inside a notification, so the tree has to survive its own callbacks. Panes made
 * with new belong to the tree and are deleted by closing them or their parent. Rectangles are
 * written top, left, bottom, right, in the root's coordinates.
 */
#include "app/application_object.h"
#include "duzevu/application.h"
#include "loop/carbon_event.h"
#include "probe.h"

namespace duzevu {
namespace {

using testing::IsEmpty;

TEST_F(PaneTree, ClosingWaitsForTheLastProtection) {
  auto* box = new Probe("box", root);
  auto* a = new Probe("a", box);
  new Probe("b", box);
  // Protecting one descendant holds up the deletion of the whole box, though the box leaves its
  // parent at once.
  ASSERT_TRUE(a->Protect());
  box->Close();
  // A second close changes nothing: the log shows a single "box closing".
  box->Close();
  EXPECT_THAT(root->Children(), IsEmpty());
  EXPECT_FALSE(box->Protect());
  EXPECT_THAT(Log(), ElementsAre("box closing"));
  EXPECT_TRUE(a->UnprotectCausesDeath());
  // A parent hears of its closing before its children do and is deleted after them; the last child
  // goes first.
  EXPECT_THAT(Log(), ElementsAre("b closing", "b deleted", "a closing", "a deleted", "box deleted"));
}

TEST_F(PaneTree, HandlersMayCloseAndMovePanesWhileOthersClose) {
  auto *a = new Probe("a", root), *b = new Probe("b", root), *c = new Probe("c", root);
  ASSERT_TRUE(c->Protect());
  c->ReassignParent(b);
  // Pane c already lies in b, so this would make a ring, and b stays under the root.
  b->ReassignParent(c);
  EXPECT_FALSE(c->UnprotectCausesDeath());
  EXPECT_EQ(b->Parent(), root);

  // By now b has left the tree, so the root can close and be deleted completely within b's
  // notification. Only then does b go on to close its own child c.
  b->on["closing"] = [&] { root->Close(); };
  a->on["closing"] = [&] {
    if (c->Protect()) c->UnprotectCausesDeath();
  };
  b->Close();
  EXPECT_THAT(Log(), ElementsAre("b closing", "root closing", "a closing", "a deleted", "root deleted", "c closing",
                                 "c deleted", "b deleted"));
}

// Whatever joins a pane while its children close is closed with them, and deleted.
TEST_F(PaneTree, PanesThatJoinADyingParentDieWithIt) {
  auto* box = new Probe("box", root);
  auto* a = new Probe("a", box);
  auto* other = new Probe("other", root);
  // When this runs the box is already closing, and the two panes join it too late for a walk over
  // a list of children taken beforehand.
  a->on["closing"] = [&] {
    new Probe("late", box);
    other->ReassignParent(box);
  };
  box->Close();
  EXPECT_THAT(Log(), ElementsAre("box closing", "a closing", "a deleted", "other closing", "other deleted",
                                 "late closing", "late deleted", "box deleted"));
  EXPECT_THAT(root->Children(), IsEmpty());
}

TEST_F(PaneTree, OrphansGoUpAndOnlyLeavesAreVisited) {
  auto* box = new Probe("box", root);
  auto* a = new Probe("a", box);
  auto leaves = [&] {
    std::vector<SubPane*> seen;
    // The lambda returns the stored pointer, which is not null and so counts as true and keeps the
    // iteration going.
    root->IterateChildren([&](SubPane* pane) { return seen.emplace_back(pane); });
    return seen;
  };
  // The root has no parent to hand its children to, so the tree stays as it was.
  root->OrphanChildren();
  EXPECT_THAT(leaves(), ElementsAre(a));
  EXPECT_TRUE(root->Contains(a, true) && !root->Contains(a, false));
  // Now a moves up beside the box, which becomes a leaf itself.
  box->OrphanChildren();
  EXPECT_THAT(leaves(), ElementsAre(box, a));
}

TEST_F(PaneTree, StatesReachTheSubtreeAndDropTheFocus) {
  auto* a = new Probe("a", root, {}, 2);
  SetFocusPane(a);
  root->HandleAction(SubPane::kDisable);
  // Enabling the child does not help while its parent is disabled.
  a->EnablePane(true, true);
  EXPECT_FALSE(a->IsEnabled());
  EXPECT_THAT(Log(), ElementsAre("a gained", "a lost"));

  a->ShowPane(false);
  a->ShowPane(true);
  EXPECT_TRUE(a->IsTrulyVisible());
  root->ShowPane(false);
  // Under a hidden parent this logs nothing, but a appears together with the root later. In both
  // directions the child is told before its parent.
  a->ShowPane(true);
  EXPECT_THAT(Log(), ElementsAre("a hidden", "a shown", "a hidden", "root hidden"));
  root->ShowPane(true);
  EXPECT_THAT(Log(), ElementsAre("a shown", "root shown"));

  // A pane whose tab panel is hidden stays hidden, even when it is told to show.
  a->SetTabPanelVisible(false);
  a->ShowPane(false);
  a->ShowPane(true);
  EXPECT_FALSE(a->IsTrulyVisible());

  SetFocusPane(a);
  a->on["lost"] = [&] { root->Close(); };
  a->SetTabPanelVisible(true);
  // By the time this returns, losing the focus has made a close the root in the midst of the
  // root's own call.
  root->ShowPane(false);
  EXPECT_FALSE(rootWatcher);
}

TEST_F(PaneTree, LockedControlsFollowAResize) {
  // The root grows by 5 in height and 10 in width. A lock on the far side alone moves the pane, as
  // in the second case, where left and right go from 10 and 20 to 20 and 30. Locks on both sides
  // stretch it, as in the third, where right goes to 30 and left stays. With the bottom alone
  // locked, that case also moves down by 5.
  struct {
    uint8_t left, top, right, bottom;
    Rect after;
    SubPane* pane;
  } cases[] = {{1, 1, 0, 0, {10, 10, 20, 20}},
               {0, 0, 1, 0, {10, 20, 20, 30}},
               {1, 0, 1, 1, {15, 10, 25, 30}},
               {0, 1, 0, 1, {10, 10, 25, 20}}};
  for (auto& it : cases) {
    TestControl* control = AddControl(it.pane = new Probe("", root, {10, 10, 20, 20}));
    std::tie(control->lockLeft, control->lockTop) = std::tie(it.left, it.top);
    std::tie(control->lockRight, control->lockBottom) = std::tie(it.right, it.bottom);
  }
  // The second call asks for the size the root already has, so nothing may move again.
  for (int twice = 0; twice < 2; ++twice) root->ResizePane({0, 0, 105, 110}, true);
  for (auto& it : cases) {
    EXPECT_EQ(it.pane->Bounds(), it.after);
    EXPECT_EQ(it.pane->RunControl()->bounds, it.after);
  }
}

TEST_F(PaneTree, ScrollingUncoversOnlyWhatIsVisible) {
  auto* a = new Probe("a", root, {50, 50, 150, 150});
  Region uncovered;
  // The root cuts a down to {50, 50, 100, 100}. Shifting that by 10 to the right and 5 up uncovers
  // a strip 10 wide at the left and one 5 high at the bottom.
  a->ScrollRect(0, 0, 200, 200, 10, -5, &uncovered);
  EXPECT_THAT(uncovered.Rects(), ElementsAre(Rect{50, 50, 95, 60}, Rect{95, 50, 100, 100}));
  // A shift cut to 16 bits would be 0 and uncover nothing; in truth everything visible is
  // uncovered.
  a->ScrollRect(0, 0, 200, 200, 65536, 0, &uncovered);
  EXPECT_THAT(uncovered.Rects(), ElementsAre(Rect{50, 50, 100, 100}));
}

TEST_F(PaneTree, RadioButtonsResetTheirSmallestGroup) {
  new Probe("outer", root, {0, 0, 80, 80});
  new Probe("inner", root, {0, 0, 40, 40});
  auto* a = new Probe("a", root, {1, 1, 5, 5});
  new Probe("b", root, {10, 1, 15, 5});
  new Probe("other panel", root, {20, 1, 25, 5}, 1);
  auto* loose = new Probe("loose", root, {90, 1, 95, 5});
  // The root has no siblings, so this logs nothing.
  RadioBehaviour(root);
  // Both "outer" and "inner" enclose a, and the smaller one counts. What is reset is that group
  // and the others inside it on the same panel, but not a itself.
  RadioBehaviour(a);
  EXPECT_THAT(Log(), ElementsAre("inner reset", "b reset"));
  // No sibling encloses this one, so all the others on its panel are reset.
  RadioBehaviour(loose);
  EXPECT_THAT(Log(), ElementsAre("outer reset", "inner reset", "a reset", "b reset"));
}

TEST_F(PaneTree, TabOrderFollowsTheIndexes) {
  auto* plain = new Probe("plain", root);
  std::map<int32_t, Probe*> panes;
  // Indexes are given out of order, and each pane must move to its sorted place, behind the one
  // that has no index.
  for (int32_t index : {5, 1, 3, 2}) {
    AddControl(panes[index] = new Probe("", root))->tabIndex = index;
    panes[index]->SetTabOrderIndex(index);
    panes[index]->focusable = true;
  }
  EXPECT_THAT(root->Children(), ElementsAre(plain, panes[1], panes[2], panes[3], panes[5]));
  panes[5]->SetTabStop(false);
  // True searches from the end, and pane 5 is no tab stop, so pane 3 is found. False searches from
  // the start and descends into "plain".
  EXPECT_EQ(root->GetFocusableChild(true), panes[3]);
  auto* nested = new Probe("nested", plain);
  nested->focusable = true;
  EXPECT_EQ(root->GetFocusableChild(false), nested);
  EXPECT_FALSE(plain->HasAnyFocusableExcept(nested));
  EXPECT_TRUE(root->HasAnyFocusableExcept(nested));
}

TEST_F(PaneTree, FocusMovesAndALosingPaneHasTheLastWord) {
  auto *a = new Probe("a", root), *b = new Probe("b", root), *c = new Probe("c", root);
  formSetFocus(AddControl(a));
  // Losing the focus sends it to c while it is on its way to b. The choice made by the loser
  // stands, and b is never told that it gained it.
  a->on["lost"] = [&] { SetFocusPane(c); };
  SetFocusPane(b);
  RuntimeDoEvents(nullptr, -1);
  EXPECT_THAT(Log(), ElementsAre("a gained", "a lost", "c gained", "c idle"));
  std::vector<string> types;
  EXPECT_EQ(ApplicationEventHandler({SystemEvent::kService, SystemEvent::kGetTypes, 0, nullptr, &types}), 0);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(UTF8Of(types[0]), "TEXT");

  // Here the pane about to receive the focus is closed on the way, so nobody has it afterwards.
  c->on["lost"] = [&] { b->Close(); };
  SetFocusPane(b);
  EXPECT_FALSE(GetFocusPane());

  int16_t part = 9;
  EXPECT_EQ(a->SetMacFocusPart(SubPane::kNextPart, part), kEventNotHandled);
  a->focusable = true;
  // The first call gives a the focus and reports part 1; the next moves past its single part, so
  // the focus is gone and the part is 0.
  for (bool focused : {true, false}) {
    EXPECT_EQ(a->SetMacFocusPart(SubPane::kNextPart, part), 0);
    EXPECT_EQ(part, focused);
    EXPECT_EQ(a->HasFocus(), focused);
  }
}

// A pane that is closing has given up the focus for good, also when it closed while a handler kept it alive.
TEST_F(PaneTree, AClosingPaneTakesNoFocus) {
  auto *a = new Probe("a", root), *b = new Probe("b", root), *c = new Probe("c", root);
  for (Probe* pane : {a, b}) ASSERT_TRUE(pane->Protect());
  b->Close();
  SetFocusPane(c);
  // The two cases differ in time: b closed before it was asked to take the focus, while a closes
  // during the change.
  c->on["lost"] = [&] { a->Close(); };
  for (Probe* closing : {a, b}) {
    SetFocusPane(closing);
    EXPECT_FALSE(GetFocusPane());
  }
  EXPECT_THAT(Log(), ElementsAre("b closing", "c gained", "c lost", "a closing"));
  for (Probe* pane : {a, b}) EXPECT_TRUE(pane->UnprotectCausesDeath());
}

TEST_F(PaneTree, MouseExitsComeBeforeEnters) {
  auto* a = new Probe("a", root, {0, 20, 10, 50});
  auto* b = new Probe("b", root, {0, 0, 10, 30});
  new Probe("inner", a, {0, 40, 10, 50});
  // At 25 the pointer is in both a and b, so b gets no exit. At 45 it leaves b and enters a and
  // "inner", and the exit is logged first.
  for (int32_t x : {5, 25, 5, 45}) root->HandleMouseMove(x, 5);
  EXPECT_THAT(Log(), ElementsAre("b enter", "a enter", "a exit", "b exit", "a enter", "inner enter"));

  root->HandleMouseMove(99, 99);
  a->on["enter"] = [&] { a->Close(); };
  // Both reactions can run within one move, so the walk loses first a pane and then the whole
  // tree.
  b->on["enter"] = [&] { root->Close(); };
  root->HandleMouseMove(25, 5);
  EXPECT_FALSE(rootWatcher);
}

TEST_F(PaneTree, ControlsHearTheMouseAndMayCloseTheirPane) {
  auto* a = new Probe("a", root, {10, 20, 50, 50});
  TestControl* control = AddControl(a);
  EXPECT_FALSE(doesTrackMouseMove(control));
  EXPECT_TRUE(a->HandleEventMouseMoved(1, 2));
  EXPECT_FALSE(a->HandleEventMouseWheel(25, 15, 0, 1));
  // The handler is given coordinates relative to the pane: 25 less left 20, and 15 less top 10.
  // Its answer becomes the result of the call.
  host::AddHandler(control, "MouseWheel", [](RuntimeObject*, int32_t x, int32_t y, int32_t, int32_t deltaY) -> uint8_t {
    return x == 5 && y == 5 && deltaY == 1;
  });
  EXPECT_TRUE(a->HandleEventMouseWheel(25, 15, 0, 1));

  // The pane must stay usable until its handler returns, so it logs "still here" after closing and
  // is deleted afterwards.
  host::AddHandler(control, "MouseEnter", [&](RuntimeObject*) {
    a->Close();
    a->Note("still here");
  });
  EXPECT_TRUE(doesTrackMouseMove(control));
  EXPECT_TRUE(a->HandleEventMouseEnter());
  EXPECT_THAT(Log(), ElementsAre("a enter", "a closing", "a still here", "a deleted"));
  // The fixture's reference keeps the control alive without its pane, and the link back to the
  // pane has been cleared.
  EXPECT_TRUE(control->mouseInside && !control->pane);
}

TEST_F(PaneTree, TextInputArrivesByCodePoints) {
  TCarbonEvent keyboard(FourCharCode("keyb"), 1), input(FourCharCode("text"), 2);
  keyboard.SetParameter(kModifiersParameter, uint32_t{kShiftModifier});
  input.SetParameter(kKeyboardEventParameter, keyboard.get());
  EXPECT_EQ(root->HandleUnicodeEvent(input.get()), kEventParameterNotFound);
  // The literal holds six 16-bit units and five characters: the emoji takes a surrogate pair, and
  // the lone surrogate arrives as U+FFFD. The escape ends before the z, which is no hexadecimal
  // digit.
  std::u16string_view text = u"AÈ😀\xD800z";
  // The size is given in bytes, two for each unit.
  input.SetParameter(kTextParameter, kUnicodeTextType, 2 * text.size(), text.data());
  EXPECT_EQ(root->HandleUnicodeEvent(input.get()), kEventNotHandled);
  EXPECT_THAT(Log(), ElementsAre("root A", "root È", "root 😀", "root \uFFFD", "root z"));
  EXPECT_EQ(gLastModifiers, kShiftModifier);
  Rect rect = {};
  EXPECT_EQ(input.GetParameter(kTextParameter, rect), kCoercionFailed);

  auto *a = new Probe("a", root), *b = new Probe("b", root);
  // The pane is gone after the first character, so the rest are not delivered, and the event
  // counts as handled.
  a->on["A"] = [&] { a->Close(); };
  EXPECT_EQ(a->HandleUnicodeEvent(input.get()), 0);
  EXPECT_THAT(Log(), ElementsAre("a A", "a closing", "a deleted"));
  b->on["k"] = [&] { b->Close(); };
  EXPECT_TRUE(b->HandleKeyPress('k', 0, 0));
}

// What reaches the delegate is well-formed UTF-8, whatever number the key has.
TEST_F(PaneTree, KeysBeyondUnicodeArriveAsTheReplacementCharacter) {
  // The numbers lie on both sides of each limit: D7FF and E000 enclose the surrogates, and 10FFFF
  // is the last code point.
  struct {
    uint32_t key;
    std::string_view bytes;
  } cases[] = {
      {0xC8, "\xC3\x88"},         {0xD7FF, "\xED\x9F\xBF"},      {0xD800, "\xEF\xBF\xBD"},
      {0xDBFF, "\xEF\xBF\xBD"},   {0xDC00, "\xEF\xBF\xBD"},      {0xDFFF, "\xEF\xBF\xBD"},
      {0xE000, "\xEE\x80\x80"},   {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, "\xEF\xBF\xBD"}, {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (auto [key, bytes] : cases) {
    for (bool up : {true, false}) {
      // Cleared first, so that a key left by the pass before cannot pass for this one's.
      root->delegate.lastKey = string();
      up ? root->HandleKeyUp(key, 0, 0) : root->HandleUnicodeInput(key, 0, 0);
      EXPECT_EQ(root->delegate.lastKey.Bytes(), bytes) << std::hex << key << (up ? " up" : " down");
      EXPECT_EQ(root->delegate.lastKey.Encoding(), kEncodingUTF8) << std::hex << key;
    }
  }
}

TEST_F(PaneTree, TheInnermostWillingPaneTakesADrop) {
  auto *text = new Probe("text", root, {0, 0, 50, 50}), *files = new Probe("files", text, {0, 0, 20, 20});
  text->acceptTypeDrop("TEXT");
  files->acceptFileDrop("JPEG");
  EXPECT_TRUE(text->SupportsDropType("text"));
  EXPECT_FALSE(root->FindDropRecipient(5, 5, nullptr));
  FSSpec spec;
  EXPECT_EQ(GetDropFSSpec(gDragRef, spec), -50);

  // The second item claims to be a file, but its data are shorter than a file record. It is not
  // taken for one, and the drop goes to the text pane.
  Drag drag = {{{7, {{FourCharCode("TEXT"), "words"}}}, {8, {{kFileFlavour, "cut short"}}}}};
  gDragRef = &drag;
  EXPECT_EQ(root->FindDropRecipient(5, 5, nullptr), text);
  DraggedFile file = {.type = FourCharCode("JPEG"), .spec = {.name = {255, 'a'}}};
  drag.items[1].flavours[0].data.assign(reinterpret_cast<const char*>(&file), sizeof file);
  EXPECT_EQ(root->FindDropRecipient(5, 5, nullptr), files);
  // The right edge is exclusive: 20 lies outside "files" but still inside "text".
  EXPECT_EQ(root->FindDropRecipient(20, 5, nullptr), text);
  EXPECT_FALSE(root->FindDropRecipient(50, 5, nullptr));
  EXPECT_FALSE(text->HandleDragOver(5, 5, nullptr));
  // The drag is a local variable, so the global pointer must be cleared before it goes out of
  // scope.
  gDragRef = nullptr;
}

TEST_F(PaneTree, PackedPropertiesLiveInBothPlaces) {
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  // Packs the offset of a field in the control together with that of its twin in the pane.
  constexpr intptr_t kBoth = PackedPaneField<offsetof(TestControl, caption), offsetof(Probe, caption)>();
  constexpr intptr_t kControlOnly = PackedPaneField<offsetof(TestControl, tabIndex)>();
  auto* a = new Probe("a", root);
  TestControl* control = AddControl(a);
  paneIntSetter(control, kControlOnly, 7);
  EXPECT_EQ(a->GetTabOrderIndex(), 7);
  paneStringSetter(control, kBoth, string("both").get());
  EXPECT_EQ(a->invalidations, 1);
  // Changes the pane's copy behind the control's back. The getter returns it while the pane lives,
  // and falls back to the control's own "both" once the pane is closed.
  a->caption += " and more";
  EXPECT_EQ(TakeText(paneStringGetter(control, kBoth)), "both and more");
  a->Close();
  EXPECT_EQ(TakeText(paneStringGetter(control, kBoth)), "both");
  control->caption = {};
}

}  // namespace
}  // namespace duzevu
