/*
 * Checks the component panels end to end: joining and snapping at their points, station numbers,
 * the search for model neighbours through line links, rotation, labels, data forms and the project
 * XML. Panels come from MakePanel or MakeLineLink, are joined by SetLinked or TryLinkwithComp, and
 * are then asked for neighbours with SetModelLinks. Some state outlives a single panel: the
 * installed form presenter, the form registry and the flag for an abandoned circular search. Tests
 * that set the presenter or that flag put it back, so that later tests start clean. Messages are
 * collected by TScopedHeadlessMessages, so their exact wording can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/compbase/linksnap.h"
#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "numfields/numinpdlg.h"
#include "support/messages.h"

namespace vyn {
namespace {

// A model component panel with the given points; points are placed on the edges of a 70 x 70
// panel: inlets left, outlets right, control points at the top.
std::unique_ptr<TVyncomp> MakePanel(const std::string& Name, std::vector<TLinktype> Types,
                                    TCompType Kind = ctModelComp) {
  // The caller owns the panel. Points keep the order of Types in Links(), so a test can reach two
  // points of the same type by index.
  auto p = std::make_unique<TVyncomp>();
  p->SetName(Name);
  p->CompType = Kind;
  int in = 0, out = 0, top = 0;
  for (TLinktype t : Types) {
    switch (t) {
      case ltIn1:
      case ltIn2:
        // The counter is shared by both inlet types: the first inlet sits at (0, 20), the second
        // at (0, 40), whatever their mix.
        p->AddLink(t, 0, 20 + 20 * in++);
        break;
      case ltOut1:
      case ltOut2:
        p->AddLink(t, 60, 20 + 20 * out++);
        break;
      default:
        // Line ends land here too, so the two ends of a line link sit at (20, 0) and (40, 0).
        p->AddLink(t, 20 + 20 * top++, 0);
    }
  }
  return p;
}

// Both ends have type ltLine, so the tests tell them apart by position, as Links()[0] and
// Links()[1], rather than by GetLink.
std::unique_ptr<TVyncomp> MakeLineLink(const std::string& Name) {
  auto p = MakePanel(Name, {ltLine, ltLine}, ctLineLink);
  return p;
}

// Answers the station number dialog with Answer (or cancels), recording what it asked.
struct TStationDialog {
  // The presenter is installed by address and its callback captures this, so an instance must stay
  // where it was built and outlive the dialogs it answers.
  THeadlessFormPresenter Presenter;
  std::vector<std::string> Prompts, Captions;
  std::vector<int> HelpContexts;
  double Answer = 0;
  TStationDialog() {
    SetFormPresenter(&Presenter);
    Presenter.OnShow = [this](TFieldForm& F) {
      // The cast is unchecked: while this object is installed, the number dialog is the one form
      // that may be shown.
      auto& d = static_cast<TNumInpDlgForm&>(F);
      Prompts.push_back(d.NumFld1->EditLabel().Caption);
      Captions.push_back(F.Caption());
      HelpContexts.push_back(F.HelpContext());
      // Runs for a dialog that will be cancelled as well; the cancel then has to discard this
      // value.
      d.NumFld1->SetValue(Answer);
    };
  }
  // Uninstalls the presenter before the member it points to is destroyed.
  ~TStationDialog() { SetFormPresenter(nullptr); }
};

// Returns a reference into the service's list, so use it before further messages are added or
// cleared. The static empty string gives the reference something to refer to when there is no
// message.
const std::string& LastMessage(THeadlessMessageService& S) {
  static const std::string none;
  return S.Messages().empty() ? none : S.Messages().back().Text;
}

// ---- joining -------------------------------------------------------------------------------------

TEST(VyncompLinking, SnapDistances) {
  TScopedHeadlessMessages msgs;
  struct Case {
    int dx, dy;
    bool joins;
  };
  // The limit holds per axis and for both together: 11 on one axis alone fails, and 8 with 10
  // joins while 9 with 10 does not. The sign of the offset makes no difference, as -8 with -10
  // shows.
  const Case cases[] = {{8, 10, true},  {0, 11, false}, {10, 8, true}, {9, 10, false},
                        {10, 9, false}, {0, 0, true},   {-8, -10, true}, {-11, 0, false}};
  for (const Case& c : cases) {
    auto a = MakePanel("A", {ltOut1});
    auto b = MakePanel("B", {ltIn1});
    // a's outlet at (60, 20); b's inlet at b.Left + 0, b.Top + 20.
    b->Left = 60 + c.dx;
    b->Top = c.dy;
    // Starts as true so that the check for false proves the call writes the flag, whether or not
    // the panels join.
    bool modified = true;
    a->TryLinkwithComp(*b, modified);
    EXPECT_EQ(a->GetLink(ltOut1)->Linked, c.joins) << c.dx << "/" << c.dy;
    EXPECT_EQ(b->GetLink(ltIn1)->Linked, c.joins) << c.dx << "/" << c.dy;
    EXPECT_FALSE(modified);
    if (c.joins) {
      EXPECT_EQ(a->GetLink(ltOut1)->Otherlink, b->GetLink(ltIn1));
      EXPECT_EQ(b->GetLink(ltIn1)->OtherComp, a.get());
    }
  }
}

// A panel B (inlet) dropped or moved near panel A (outlet, at 100, 100) comes to rest touching it,
// its inlet just right of A's outlet, wherever the linking distance reaches; a step away from that
// place stands, a step into A does not.
TEST(VyncompLinking, SnapToTheTouchingPlace) {
  struct Case {
    const char* what;
    int left, top;                     // B's place after the drop or step
    std::optional<TSnapMove> step;     // the step just made (none for a drop)
    std::optional<TSnapMove> expected; // the move that follows
  };
  // A spans 100 to 170 and its outlet is at 160, so B rests at left 170, top 100. Reach counts
  // from the resting place or from the outlet: at 179 B is 9 from rest though the points are 19
  // apart, and at 152 the points are 8 apart though B is 18 from rest. A move of {0, 0} means
  // already at rest, which differs from no move at all.
  const Case cases[] = {
      {"dropped 2 short", 172, 100, {}, TSnapMove{-2, 0}},
      {"dropped 9 short and 3 low", 179, 103, {}, TSnapMove{-9, -3}},
      {"dropped 11 short", 181, 100, {}, {}},
      {"dropped 5 into it", 165, 100, {}, TSnapMove{5, 0}},
      {"dropped 18 into it", 152, 100, {}, TSnapMove{18, 0}},
      {"dropped touching", 170, 100, {}, TSnapMove{0, 0}},
      {"stepped a pixel away", 171, 100, TSnapMove{1, 0}, {}},
      {"stepped a pixel back", 171, 100, TSnapMove{-1, 0}, TSnapMove{-1, 0}},
      {"stepped a pixel up along it", 170, 99, TSnapMove{0, -1}, {}},
      {"stepped a pixel into it", 169, 100, TSnapMove{-1, 0}, TSnapMove{1, 0}},
  };
  for (const Case& c : cases) {
    auto a = MakePanel("A", {ltOut1});
    auto b = MakePanel("B", {ltIn1});
    a->Left = a->Top = 100;
    b->Left = c.left;
    b->Top = c.top;
    // The first list holds the panels being moved, the second all panels in play, the moved one
    // included; B must not be taken as its own obstacle or target.
    const std::optional<TSnapMove> m = LinkSnapMove({b.get()}, {a.get(), b.get()}, c.step);
    // Has to be an ASSERT: the lines below dereference both optionals, which is valid only when
    // they agree on having a value.
    ASSERT_EQ(m.has_value(), c.expected.has_value()) << c.what;
    if (!m) continue;
    EXPECT_EQ(m->dx, c.expected->dx) << c.what;
    EXPECT_EQ(m->dy, c.expected->dy) << c.what;
  }
}

TEST(VyncompLinking, SnapOnlyToAMatchingPointAndOntoAFreePlace) {
  auto a = MakePanel("A", {ltOut1});
  auto b = MakePanel("B", {ltIn1});
  auto c = MakePanel("C", {ltOut1});
  a->Left = a->Top = 100;
  // An outlet does not come to rest against an outlet.
  c->Left = 172;
  // The same 2 pixel gap that pulls an inlet into place in the test above, so the refusal comes
  // from the point types and not from the distance.
  c->Top = 100;
  EXPECT_FALSE(LinkSnapMove({c.get()}, {a.get(), c.get()}, {}));
  // B dropped onto C, which already stands against A: B stays where it was dropped.
  c->Left = 170;
  b->Left = 172;
  b->Top = 100;
  // A's outlet would draw B to (170, 100), but C covers exactly that place, so no move is offered.
  EXPECT_FALSE(LinkSnapMove({b.get()}, {a.get(), b.get(), c.get()}, {}));
}

TEST(VyncompLinking, TypeTable) {
  // The order must match both the rows and the columns of the table below, since one array
  // supplies the two indices.
  const TLinktype all[] = {ltNone, ltLine, ltIn1, ltIn2, ltOut1, ltOut2, ltCtrlin, ltCtrlout};
  // Rows: this point's type, columns: the other's, in the order above.
  const char* table[] = {
      "00000000",  // ltNone
      "11111111",  // ltLine
      "01001100",  // ltIn1
      "01001100",  // ltIn2
      "01110000",  // ltOut1
      "01110000",  // ltOut2
      "01000001",  // ltCtrlin
      "01000010",  // ltCtrlout
  };
  // Both directions are checked because the relation is not symmetric: a line end accepts ltNone
  // (row 1, column 0), but ltNone accepts nothing (row 0, column 1). Apart from that pair the
  // table mirrors itself.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      TVynLink a(nullptr, all[i]), b(nullptr, all[j]);
      EXPECT_EQ(a.CanLink(b), table[i][j] == '1') << EnumName(all[i]) << " -> " << EnumName(all[j]);
    }
  // Hidden or taken points never join.
  TVynLink out(nullptr, ltOut1), in(nullptr, ltIn1), other(nullptr, ltOut2);
  in.Visible = false;
  EXPECT_FALSE(out.CanLink(in));
  in.Visible = true;
  bool changed;
  // An outlet of another type takes the inlet, so the refusal below can only come from the inlet
  // being occupied; the types would still match.
  other.SetLinked(in, changed);
  EXPECT_FALSE(out.CanLink(in));
}

TEST(VyncompLinking, ColoursFollowTheLink) {
  TScopedHeadlessMessages msgs;
  auto a = MakePanel("A", {ltOut1, ltCtrlout});
  auto b = MakePanel("B", {ltIn1, ltCtrlin});
  EXPECT_EQ(a->GetLink(ltOut1)->Colors.Brush, 0xFFFFFF);
  bool changed;
  a->GetLink(ltOut1)->SetLinked(*b->GetLink(ltIn1), changed);
  a->GetLink(ltCtrlout)->SetLinked(*b->GetLink(ltCtrlin), changed);
  // Colour values carry blue in the high byte, so 0xFF0000 is blue here and not red.
  EXPECT_EQ(a->GetLink(ltOut1)->Colors.Brush, 0xFF0000);      // blue
  EXPECT_EQ(b->GetLink(ltCtrlin)->Colors.Brush, 0x000000);    // black
  // Unlinking from one side must release both points and give the partner its free colour back.
  b->GetLink(ltIn1)->Unlink();
  EXPECT_FALSE(a->GetLink(ltOut1)->Linked);
  EXPECT_EQ(a->GetLink(ltOut1)->Colors.Brush, 0xFFFFFF);
}

// ---- station numbers when joining -------------------------------------------------------------

TEST(VyncompLinking, StationReconciliation) {
  struct Case {
    double outSt, inSt;
    bool labels;
    double answer;
    double outAfter, inAfter;
    int queries;
    bool changed;
  };
  // A station of -1 stands for no number. The rule is one-sided: the point on which SetLinked is
  // called takes over the other's number when it has none, but does not hand its own to a model
  // point without one. Two different numbers, as 3 and 4, are settled by the dialog, whose answer
  // 7 goes to both ends.
  const Case cases[] = {
      {3, 3, true, 0, 3, 3, 0, false},     // equal: nothing asked
      {3, 4, true, 7, 7, 7, 1, true},      // different, labelled: asked once
      {3, 4, false, 0, 3, 4, 0, false},    // different, no labels (palette): left as is
      {-1, 3, true, 0, 3, 3, 0, false},    // none <- 3
      {3, -1, true, 0, 3, -1, 0, false},   // 3 -> none: both stay
  };
  for (const Case& c : cases) {
    TScopedHeadlessMessages msgs;
    TStationDialog dialog;
    dialog.Answer = c.answer;
    auto a = MakePanel("A", {ltOut1});
    auto b = MakePanel("B", {ltIn1});
    // Having station labels is what allows the question; unlabelled panels keep their differing
    // numbers and no dialog opens.
    if (c.labels) {
      a->CreateStationLabs();
      b->CreateStationLabs();
    }
    a->GetLink(ltOut1)->SetStation(c.outSt);
    b->GetLink(ltIn1)->SetStation(c.inSt);
    // Starts as the opposite of the expected result, so a call that leaves the flag untouched
    // fails.
    bool changed = !c.changed;
    a->GetLink(ltOut1)->SetLinked(*b->GetLink(ltIn1), changed);
    EXPECT_EQ(changed, c.changed) << c.outSt << "/" << c.inSt;
    EXPECT_EQ(a->GetLink(ltOut1)->Station(), c.outAfter) << c.outSt << "/" << c.inSt;
    EXPECT_EQ(b->GetLink(ltIn1)->Station(), c.inAfter) << c.outSt << "/" << c.inSt;
    EXPECT_EQ(static_cast<int>(dialog.Prompts.size()), c.queries) << c.outSt << "/" << c.inSt;
  }
}

TEST(VyncompLinking, StationDialog) {
  TScopedHeadlessMessages msgs;
  TStationDialog dialog;
  dialog.Answer = 25;
  auto a = MakePanel("A", {ltOut1});
  auto b = MakePanel("B", {ltIn1});
  bool changed;
  // Both numbers are equal at this point, so joining asks nothing and the single prompt counted
  // below belongs to GetStationNr.
  a->GetLink(ltOut1)->SetLinked(*b->GetLink(ltIn1), changed);
  EXPECT_TRUE(a->GetLink(ltOut1)->GetStationNr());
  ASSERT_EQ(dialog.Prompts.size(), 1u);
  EXPECT_EQ(dialog.Prompts[0], "Enter  Out1  station number:");
  EXPECT_EQ(dialog.Captions[0], "Station number: Component \"A\"");
  EXPECT_EQ(dialog.HelpContexts[0], 27060);
  EXPECT_EQ(a->GetLink(ltOut1)->Station(), 25);
  EXPECT_EQ(b->GetLink(ltIn1)->Station(), 25);  // the model-level counterpart too
  // Cancel keeps the start value brought within 0 .. 10000.
  a->GetLink(ltOut1)->SetStation(-5);
  // The callback still writes 25 into the field, so a result of 0 shows that a cancelled entry is
  // dropped and the start value -5 is clamped instead. The clamped value reaches the joined inlet
  // as well.
  dialog.Presenter.QueueAnswer(mrCancel);
  a->GetLink(ltOut1)->GetStationNr();
  EXPECT_EQ(a->GetLink(ltOut1)->Station(), 0);
  EXPECT_EQ(b->GetLink(ltIn1)->Station(), 0);
  a->GetLink(ltOut1)->SetStation(20000);
  // Queued again because the earlier answer was used up by the dialog before.
  dialog.Presenter.QueueAnswer(mrCancel);
  a->GetLink(ltOut1)->GetStationNr();
  EXPECT_EQ(a->GetLink(ltOut1)->Station(), 10000);
}

TEST(VyncompLinking, LineEndTakesTheNumberPassingThrough) {
  TScopedHeadlessMessages msgs;
  auto a = MakePanel("A", {ltOut1});
  auto l = MakeLineLink("LineLink1");
  a->GetLink(ltOut1)->SetStation(5);
  // Unlike a model inlet without a number, which stays at -1 when an outlet with 3 is joined to
  // it, a line end adopts the outlet's number.
  l->Links()[0]->SetStation(-1);
  bool changed;
  a->GetLink(ltOut1)->SetLinked(*l->Links()[0], changed);
  EXPECT_EQ(l->Links()[0]->Station(), 5);
  EXPECT_EQ(a->GetLink(ltOut1)->Station(), 5);
}

// ---- model neighbours -------------------------------------------------------------------------

struct TChain {
  // Two panels joined through two line links in a row: A outlet, L1 ends 0 and 1, L2 ends 0 and 1,
  // B inlet. The search for a neighbour has to cross both line links.
  std::unique_ptr<TVyncomp> A = MakePanel("A", {ltOut1});
  std::unique_ptr<TVyncomp> L1 = MakeLineLink("LineLink1");
  std::unique_ptr<TVyncomp> L2 = MakeLineLink("LineLink2");
  std::unique_ptr<TVyncomp> B = MakePanel("B", {ltIn1});
  TChain() {
    bool changed;
    A->GetLink(ltOut1)->SetLinked(*L1->Links()[0], changed);
    L1->Links()[1]->SetLinked(*L2->Links()[0], changed);
    B->GetLink(ltIn1)->SetLinked(*L2->Links()[1], changed);
  }
};

TEST(VyncompModelLinks, ChainThroughLineLinks) {
  TScopedHeadlessMessages msgs;
  TChain c;
  EXPECT_TRUE(c.A->SetModelLinks(true));
  EXPECT_TRUE(c.B->SetModelLinks(true));
  // The neighbour stored is the model component at the far end, not the line link that A actually
  // touches.
  EXPECT_EQ(c.A->Cout1, c.B.get());
  EXPECT_EQ(c.A->Out1othersidelinktype, ltIn1);
  EXPECT_EQ(c.B->Cin1, c.A.get());
  EXPECT_EQ(c.B->In1othersidelinktype, ltOut1);
  EXPECT_EQ(c.A->GetLinkedVyncomp(ltOut1), c.B.get());
  // OtherCompLink likewise names the far model point, whereas Otherlink is the point directly
  // joined.
  EXPECT_EQ(c.A->GetLink(ltOut1)->OtherCompLink, c.B->GetLink(ltIn1));
  // Line links pass at once and take no neighbours.
  EXPECT_TRUE(c.L1->SetModelLinks(true));
  EXPECT_TRUE(msgs->Messages().empty());
  EXPECT_TRUE(c.A->CheckLinks());
  // Unlinking the whole panel clears its stored neighbour and also frees the line end it was
  // joined to.
  c.A->Unlink();
  EXPECT_EQ(c.A->Cout1, nullptr);
  EXPECT_FALSE(c.L1->Links()[0]->Linked);
}

TEST(VyncompModelLinks, LoopOfLineLinksIsReported) {
  TScopedHeadlessMessages msgs;
  auto l1 = MakeLineLink("LineLink1");
  auto l2 = MakeLineLink("LineLink2");
  bool changed;
  // With both pairs of ends joined, a search from l1 runs through l2 and arrives back at l1
  // without meeting a model component.
  l1->Links()[0]->SetLinked(*l2->Links()[0], changed);
  l1->Links()[1]->SetLinked(*l2->Links()[1], changed);
  // Empties the list so that the count below covers the search alone.
  msgs->Clear();
  // A non-null start value, which is never dereferenced, proves that a failed search resets the
  // output pointer to null.
  TVynLink* m = reinterpret_cast<TVynLink*>(1);
  EXPECT_EQ(l1->Links()[0]->OtherModelComp(m), nullptr);
  EXPECT_EQ(m, nullptr);
  ASSERT_EQ(msgs->Messages().size(), 1u);
  EXPECT_EQ(msgs->Messages()[0].Text, "Circular reference with Link: ltLine");
  EXPECT_EQ(msgs->Messages()[0].Kind, TMsgDlgType::mtError);
  // Abandoned until the next linking by drop: no further search, no further message.
  EXPECT_EQ(l2->Links()[0]->OtherModelComp(m), nullptr);
  EXPECT_EQ(msgs->Messages().size(), 1u);
  EXPECT_TRUE(l1->Links()[0]->Linked);  // the points stay joined
  bool modified;
  // All ends are already taken, so nothing new can join here; the call still has to lift the
  // abandoned state.
  l1->TryLinkwithComp(*l2, modified);
  EXPECT_FALSE(TVynLink::CircularSearchAbandoned());
}

TEST(VyncompModelLinks, LoopBehindAJunctionEnds) {
  // A three-ended line link whose other ends loop through a second line link: the search must end
  // with the circular-reference message instead of recursing for ever.
  TScopedHeadlessMessages msgs;
  auto a = MakePanel("A", {ltOut1});
  auto j = MakePanel("Junction", {ltLine, ltLine, ltLine}, ctLineLink);
  auto l = MakeLineLink("LineLink2");
  bool changed;
  a->GetLink(ltOut1)->SetStation(-1);
  a->GetLink(ltOut1)->SetLinked(*j->Links()[0], changed);
  // Ends 1 and 2 of the junction are closed into a ring by the second line link, while A enters at
  // end 0. The search therefore does not begin on the ring and cannot rely on coming back to its
  // own start.
  j->Links()[1]->SetLinked(*l->Links()[0], changed);
  j->Links()[2]->SetLinked(*l->Links()[1], changed);
  msgs->Clear();
  TVynLink* m = nullptr;
  EXPECT_EQ(a->GetLink(ltOut1)->OtherModelComp(m), nullptr);
  // Searching backwards from position 0 tests for a prefix. The point named after it is left open,
  // as it depends on where the search notices the ring.
  EXPECT_EQ(LastMessage(*msgs).rfind("Circular reference with ", 0), 0u);
  // The flag is static and would otherwise silence the neighbour searches of later tests in the
  // same process.
  TVynLink::ClearCircularSearchAbandoned();
}

TEST(VyncompModelLinks, Errors) {
  TScopedHeadlessMessages msgs;
  // An unlinked point.
  auto a = MakePanel("A", {ltIn1, ltOut1});
  // Both points are unlinked, yet the last message speaks of the entry. The station 0 in it is the
  // number of a point that has not been given one.
  EXPECT_FALSE(a->SetModelLinks(true));
  // Said in the words of the screen: the component's name and the point that is not linked.
  EXPECT_EQ(LastMessage(*msgs),
            "Component \"A\": its gas path entry (station 0) is not linked.\rMove the component so that this "
            "point meets the matching point of its neighbour.");
  // A control input asks for a control component.
  auto burner = MakePanel("Combustor", {ltCtrlin});
  EXPECT_FALSE(burner->SetModelLinks(true));
  EXPECT_EQ(LastMessage(*msgs),
            "Component \"Combustor\": its control input is not linked.\rLink a control component to it (palette "
            "\"Controls\"; a combustor takes a fuel control).");
  // Suppressed once, then asked again.
  msgs->Clear();
  // Silences one failing call: the result is still false, but no message appears and the flag
  // switches itself back on.
  a->ConfirmUnLinked = false;
  EXPECT_FALSE(a->SetModelLinks(true));
  EXPECT_TRUE(msgs->Messages().empty());
  EXPECT_TRUE(a->ConfirmUnLinked);
  // Without warnings it fills what it can and succeeds.
  EXPECT_TRUE(a->SetModelLinks(false));
  EXPECT_TRUE(msgs->Messages().empty());

  // Linked to a line whose other end is free: no model neighbour.
  auto b = MakePanel("B", {ltIn1});
  auto l = MakeLineLink("LineLink1");
  bool changed;
  // The point counts as linked, but the line's end 0 is free, so this fails with a different
  // message from that of an unlinked point.
  b->GetLink(ltIn1)->SetLinked(*l->Links()[1], changed);
  EXPECT_FALSE(b->SetModelLinks(true));
  EXPECT_EQ(LastMessage(*msgs),
            "Could not establish model link for \rComponent \"B\": its gas path entry (station 0) meets a link "
            "bar that leads to no component.");

  // Two visible inlets but no second neighbour.
  auto c = MakePanel("C", {ltIn1, ltIn1});
  auto s1 = MakePanel("S1", {ltOut1});
  auto s2 = MakePanel("S2", {ltOut1});
  c->Links()[0]->SetLinked(*s1->GetLink(ltOut1), changed);
  c->Links()[1]->SetLinked(*s2->GetLink(ltOut1), changed);
  EXPECT_FALSE(c->SetModelLinks(true));
  EXPECT_EQ(LastMessage(*msgs),
            "Component \"C\": its second gas path entry leads to no component.\rMove the component so that this "
            "point meets the matching point of its neighbour.");
  // Both inlets are counted although they share a type, and a count of 2 calls for a second
  // neighbour.
  EXPECT_EQ(c->Nrinlinks, 2);

  // Other panel kinds pass at once.
  auto n = MakePanel("N", {ltIn1}, ctNoLink);
  EXPECT_TRUE(n->SetModelLinks(true));
}

TEST(VyncompModelLinks, CheckLinkUnlinksWrongKinds) {
  TScopedHeadlessMessages msgs;
  // An inlet joined through a line link to another inlet.
  auto a = MakePanel("A", {ltIn1});
  auto b = MakePanel("B", {ltIn1});
  auto l = MakeLineLink("LineLink1");
  bool changed;
  // Each single join is legal, since a line end accepts any type. The mismatch of inlet to inlet
  // shows only when the whole chain is followed, which is what CheckLink does.
  a->GetLink(ltIn1)->SetLinked(*l->Links()[0], changed);
  b->GetLink(ltIn1)->SetLinked(*l->Links()[1], changed);
  EXPECT_FALSE(a->GetLink(ltIn1)->CheckLink());
  EXPECT_FALSE(a->GetLink(ltIn1)->Linked);
  // An unlinked or hidden point passes; a linked one without a model counterpart does not.
  EXPECT_TRUE(a->GetLink(ltIn1)->CheckLink());
  auto c = MakePanel("C", {ltOut1});
  auto l2 = MakeLineLink("LineLink2");
  c->GetLink(ltOut1)->SetLinked(*l2->Links()[0], changed);
  // A dead end is reported but left joined, so the free end of the line can still be connected
  // later. Only a counterpart of the wrong kind is unlinked.
  EXPECT_FALSE(c->GetLink(ltOut1)->CheckLink());
  EXPECT_TRUE(c->GetLink(ltOut1)->Linked);
  // Hiding the point takes it out of the check even though it is still linked and leads nowhere.
  c->GetLink(ltOut1)->Visible = false;
  EXPECT_TRUE(c->CheckLinks());
}

TEST(VyncompModelLinks, OutputDoneFlags) {
  auto a = MakePanel("A", {ltOut1});
  // Flags are kept per point and indexed by quantity; the point is looked up by its type, and a
  // type the panel lacks is ignored.
  a->SetgioOutputDone(ltOut1, glpPt);
  a->SetgioOutputDone(ltIn1, glpPt);  // no such point: nothing
  EXPECT_TRUE(a->GetLink(ltOut1)->GasioLinkOutputsDoneStatus[glpPt]);
  a->ClearLinksgioOutputsDoneStatus();
  EXPECT_FALSE(a->GetLink(ltOut1)->GasioLinkOutputsDoneStatus[glpPt]);
}

// ---- station texts ----------------------------------------------------------------------------

TEST(VyncompStations, Texts) {
  auto a = MakePanel("A", {ltIn1, ltOut1, ltCtrlin});
  a->GetLink(ltIn1)->SetStation(2);
  a->GetLink(ltOut1)->SetStation(2.5);
  // A point that does not exist answers -11, distinct from the -1 of a point without a number. As
  // text both come out empty.
  EXPECT_EQ(a->LinkStationNr(ltIn2), -11);
  EXPECT_EQ(a->LinkStationStr(ltIn2), "");
  EXPECT_EQ(a->LinkStationStr(ltOut1), "2.5");
  a->GetLink(ltIn1)->SetStation(-1);
  EXPECT_EQ(a->LinkStationStr(ltIn1), "");
  a->GetLink(ltIn1)->SetStation(2);
  // Gas path points are listed in order with two blanks after each entry, the last included.
  // Control points are left out, so a panel with nothing else gives an empty string without the
  // heading.
  EXPECT_EQ(a->AllStationNrsStr(), "Station nrs.: ltIn1: 2  ltOut1: 2.5  ");
  auto ctrl = MakePanel("Ctrl", {ltCtrlout});
  EXPECT_EQ(ctrl->AllStationNrsStr(), "");
  EXPECT_EQ(a->GetLink(ltIn1)->LinkIDstr(), "Link: ltIn1");
}

// ---- edges, arrows and rotation ---------------------------------------------------------------

TEST(VyncompGeometry, EdgesAndArrows) {
  TVyncomp p;  // 70 x 70
  struct Case {
    TLinktype t;
    int left, top;
    TLinkLoc loc;
    TArrowdir dir;
  };
  // Points are 10 pixels wide, so 60 touches the right or bottom edge. The edge follows from
  // position alone, and the arrow from edge and type: inlets point into the panel, outlets away
  // from it. A line end or an untyped point gets adRight, whatever the edge.
  const Case cases[] = {
      {ltIn1, 0, 30, llLeft, adRight},     {ltOut1, 0, 30, llLeft, adLeft},
      {ltIn1, 60, 30, llRight, adLeft},    {ltOut2, 60, 30, llRight, adRight},
      {ltCtrlin, 30, 0, llTop, adDown},    {ltCtrlout, 30, 0, llTop, adUp},
      {ltIn2, 30, 60, llBottom, adUp},     {ltOut1, 30, 60, llBottom, adDown},
      {ltOut1, 60, 60, llRight, adRight},  // bottom right corner counts as the right edge
      {ltLine, 30, 60, llBottom, adRight}, {ltNone, 0, 30, llLeft, adRight},
  };
  for (const Case& c : cases) {
    TVynLink& l = p.AddLink(c.t, c.left, c.top);
    EXPECT_EQ(l.LinkLoc(), c.loc) << EnumName(c.t) << " " << c.left << "," << c.top;
    EXPECT_EQ(l.ArrowDir(), c.dir) << EnumName(c.t) << " " << c.left << "," << c.top;
  }
  // Without an owning panel there is no edge to measure against, so fixed defaults apply; an inlet
  // on a real right edge would give adLeft.
  TVynLink free(nullptr, ltIn1);
  EXPECT_EQ(free.LinkLoc(), llRight);
  EXPECT_EQ(free.ArrowDir(), adRight);
}

// A snapshot of everything a turn moves: panel size, points, bitmap and component label. The
// defaulted comparison covers all members, so a field added here is compared automatically.
struct TLayout {
  int W, H;
  std::vector<std::array<int, 2>> Points;
  std::vector<std::uint32_t> Pixels;
  int PicW, PicH, LabL, LabT;
  bool operator==(const TLayout&) const = default;
};

// The panel needs at least one picture and a component label, since both are dereferenced without
// a check.
TLayout LayoutOf(const TVyncomp& p) {
  TLayout r{p.Width, p.Height, {}, p.Pictures()[0]->Pixels, p.Pictures()[0]->BitmapWidth,
            p.Pictures()[0]->BitmapHeight, p.CompLab()->Left, p.CompLab()->Top};
  for (const auto& l : p.Links()) r.Points.push_back({l->Left, l->Top});
  return r;
}

TEST(VyncompGeometry, QuarterTurns) {
  auto p = MakePanel("A", {ltIn1, ltOut1, ltCtrlin});
  p->Width = 90;  // not square, so that width and height must swap
  // Keeps the outlet on the right edge of the widened panel: 90 - 10 = 80.
  p->GetLink(ltOut1)->Left = 80;
  TVynPicture& pic = p->AddPicture();
  pic.BitmapWidth = 3;
  pic.BitmapHeight = 2;
  pic.Pixels = {1, 2, 3, 4, 5, 6};
  p->CreateCompLab();
  const TLayout start = LayoutOf(*p);

  p->Rotate();
  EXPECT_EQ(p->RotAngle(), 90);
  EXPECT_EQ(p->Width, 70);
  EXPECT_EQ(p->Height, 90);
  // The inlet on the left edge (0, 20) goes to the top edge: left = 70 - 20 - 10, top = 0.
  EXPECT_EQ(p->GetLink(ltIn1)->Left, 40);
  EXPECT_EQ(p->GetLink(ltIn1)->Top, 0);
  EXPECT_EQ(p->GetLink(ltIn1)->LinkLoc(), llTop);
  EXPECT_EQ(p->GetLink(ltIn1)->ArrowDir(), adDown);
  // The outlet at (80, 20) goes to left 70 - 20 - 10 = 40, top 80, which touches the bottom of the
  // panel, now 90 high.
  EXPECT_EQ(p->GetLink(ltOut1)->LinkLoc(), llBottom);
  // Bitmap turned clockwise: rows 1 2 3 / 4 5 6 become 4 1 / 5 2 / 6 3.
  EXPECT_EQ(p->Pictures()[0]->Pixels, (std::vector<std::uint32_t>{4, 1, 5, 2, 6, 3}));
  // The picture stays 20 smaller than the panel in both directions: 70 x 90 gives 50 x 70.
  EXPECT_EQ(p->Pictures()[0]->Width, 50);
  EXPECT_EQ(p->Pictures()[0]->Height, 70);
  // The remembered size is that after the turn, so the turn itself is not later taken for a
  // resize.
  EXPECT_EQ(p->Wold, 70);
  EXPECT_EQ(p->Hold, 90);

  p->Rotate();
  p->Rotate();
  EXPECT_EQ(p->RotAngle(), 270);
  p->Rotate();
  EXPECT_EQ(p->RotAngle(), 0);
  // Four quarter turns must restore the layout exactly; any rounding drift in points or label
  // would show here.
  EXPECT_EQ(LayoutOf(*p), start);

  // Setting the angle turns by quarter turns until it matches.
  p->SetRotAngle(180);
  EXPECT_EQ(p->RotAngle(), 180);
  EXPECT_EQ(p->Width, 90);
  EXPECT_EQ(p->GetLink(ltIn1)->LinkLoc(), llRight);
  EXPECT_EQ(p->GetLink(ltIn1)->ArrowDir(), adLeft);
  // From 180 the way back to 0 leads on through 270, as turns go in one direction.
  p->SetRotAngle(0);
  EXPECT_EQ(LayoutOf(*p), start);
}

TEST(VyncompGeometry, AnglesThatAreNoQuarterTurn) {
  struct Case {
    int in, out;
  };
  // Rounds to the nearest multiple of 90, halves upwards, then wraps into 0 to 270: 45 becomes 90,
  // 359 rounds to 360 and becomes 0, and -90 becomes 270.
  for (Case c : {Case{0, 0}, {90, 90}, {45, 90}, {100, 90}, {359, 0}, {-90, 270}, {450, 90}})
    EXPECT_EQ(TVyncomp::NormalizedRotAngle(c.in), c.out) << c.in;
  TVyncomp p;
  // The angle has to be normalised before the turning starts, because a loop of quarter turns
  // waiting for 100 would not end.
  p.SetRotAngle(100);  // would never be reached by turning
  EXPECT_EQ(p.RotAngle(), 90);
}

// ---- labels -----------------------------------------------------------------------------------

TEST(VyncompLabels, CompLabAndStationLabs) {
  auto p = MakePanel("A", {ltIn1});
  p->NoComponentLabelCreate = true;
  p->CreateCompLab();
  EXPECT_EQ(p->CompLab(), nullptr);
  p->NoComponentLabelCreate = false;
  p->CreateCompLab();
  ASSERT_NE(p->CompLab(), nullptr);
  EXPECT_EQ(p->CompLab()->Name, "CompLab");
  EXPECT_EQ(p->CompLab()->Height, 24);
  // The label is placed by its right edge, 10 pixels inside the panel, so its left depends on its
  // width.
  EXPECT_EQ(p->CompLab()->Left + p->CompLab()->Width, p->Width - 10);
  EXPECT_EQ(p->CompLab()->Font.Name, "Arial");
  p->CompLab()->Caption = "4";
  // The component number in the message comes from the label's caption, so it disappears once the
  // label is deleted.
  EXPECT_EQ(p->MessageIDstr(), "Nr. 4 Component \"A\"");
  p->DeleteCompLab();
  EXPECT_EQ(p->MessageIDstr(), "Component \"A\"");
  p->CreateStationLabs();
  ASSERT_TRUE(p->GetLink(ltIn1)->StationLab);
  EXPECT_EQ(p->GetLink(ltIn1)->StationLab->Height, 14);
  // Station labels are created hidden; their existence, not their visibility, is what the tests on
  // joining numbers rely on.
  EXPECT_FALSE(p->GetLink(ltIn1)->StationLab->Visible);
  p->DeleteStationLabs();
  EXPECT_FALSE(p->GetLink(ltIn1)->StationLab);

  TVynLabel src, dst;
  src.Caption = "7";
  src.Left = 3;
  src.Alignment = taRightJustify;
  // The destination comes first.
  AssignLabel(dst, src);
  EXPECT_EQ(dst.Caption, "7");
  EXPECT_EQ(dst.Left, 3);
  EXPECT_EQ(dst.Alignment, taRightJustify);
}

// ---- forms ------------------------------------------------------------------------------------

class TPanelTestForm : public TVyncompform {
 public:
  using TVyncompform::TVyncompform;
  // Must equal the name used at registration, since the tests compare it with the class found
  // through the registry.
  std::string ClassName() const override { return "TPanelTestForm"; }
};

TEST(VyncompForm, CreateByClassName) {
  TScopedHeadlessMessages msgs;
  // Registered again in the XML test, so that either test can run alone; a repeated registration
  // has to be accepted.
  VyncompformRegistry().RegisterClass<TPanelTestForm>("TPanelTestForm");
  auto p = MakePanel("A", {ltIn1});
  // The lookup ignores case, and Formclass then receives the registered spelling rather than this
  // one.
  p->Formclassname = "tpaneltestFORM";
  ASSERT_TRUE(p->CompformCreate());
  EXPECT_EQ(p->Formclass, "TPanelTestForm");
  EXPECT_EQ(p->Compform()->ClassName(), "TPanelTestForm");
  EXPECT_EQ(p->Compform()->Owner(), p.get());

  // The panel already has a form at this point; the failed creation must drop it instead of
  // leaving a form of another class behind.
  p->Formclassname = "TNoSuchForm";
  EXPECT_FALSE(p->CompformCreate());
  EXPECT_EQ(p->Compform(), nullptr);
  EXPECT_EQ(LastMessage(*msgs),
            "Component data form could not be Created!\rComponent Formclassname \"TNoSuchForm\" "
            "invalid/unknown.\rCheck if any Custom component libraries (*.BPL files) used for "
            "Model\rare present in Vyn directory.");
  EXPECT_EQ(p->CalcNr(), -1);
  EXPECT_EQ(p->CompIDstr(), "A");

  auto l = MakeLineLink("LineLink1");
  // The class is known, so the refusal is due to the panel being a line link.
  l->Formclassname = "TPanelTestForm";
  EXPECT_FALSE(l->CompformCreate());
  EXPECT_EQ(LastMessage(*msgs),
            "Cannot create a form for LineLink component.\r\nThis error should not occur, please "
            "report to Ynd Vyn team.");
}

// ---- project XML ------------------------------------------------------------------------------

TEST(VyncompXml, RoundTrip) {
  TScopedHeadlessMessages msgs;
  VyncompformRegistry().RegisterClass<TPanelTestForm>("TPanelTestForm");
  // Reading fills a panel that already has its points and form, so both sides are built alike. The
  // name is left empty so that the ID written can only come from the form's name text.
  auto build = [] {
    auto p = MakePanel("", {ltIn1, ltOut1, ltCtrlin});
    p->Formclassname = "TPanelTestForm";
    p->CompformCreate();
    return p;
  };
  auto a = build();
  a->Compform()->SetCompNameText("HPC");
  a->Left = 120;
  a->Top = 48;
  // Turned after being placed: the turn must leave Left and Top alone, as the stored 120 shows.
  a->SetRotAngle(90);
  a->Deleted = true;
  a->GetLink(ltIn1)->SetStation(25);
  a->GetLink(ltOut1)->SetStation(3.5);
  a->GetLink(ltCtrlin)->SetStation(0);

  TXmlDocument doc("Components");
  TXmlNode n = doc.Root().NodeNew("TVyncomp");
  a->WriteToXML(n, true);
  EXPECT_EQ(n.AttributeByName("ID"), "HPC");
  EXPECT_EQ(n.AttributeByName("CompType"), "ctModelComp");
  EXPECT_EQ(n.AttributeByName("Deleted"), "TRUE");
  EXPECT_EQ(n.AttributeByName("FormClassName"), "TPanelTestForm");
  EXPECT_EQ(n.ReadInteger("Left"), 120);
  EXPECT_EQ(n.ReadInteger("RotAngle"), 90);
  // The size of a model component is not stored; on reading it follows from the stored angle, as
  // the width comparison with a below shows.
  EXPECT_TRUE(n.NodeByName("Width").IsNull());
  EXPECT_FALSE(n.NodeByName("CompForm").IsNull());
  const auto links = n.NodeByName("Links").NodesByName("TVynLink");
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[1].AttributeByName("ID"), "ltOut1");
  EXPECT_EQ(links[1].NodeByName("Station").Value(), "3.5");
  EXPECT_EQ(links[2].NodeByName("Station").Value(), "0");  // written also when 0

  auto b = build();
  b->ReadFromXML(n);
  EXPECT_EQ(b->SavedXmlIDstr, "HPC");
  EXPECT_EQ(b->ShortIDstr(), "HPC");
  EXPECT_TRUE(b->Deleted);
  EXPECT_EQ(b->Left, 120);
  EXPECT_EQ(b->Top, 48);
  EXPECT_EQ(b->RotAngle(), 90);
  EXPECT_EQ(b->Width, a->Width);
  EXPECT_EQ(b->GetLink(ltIn1)->Left, a->GetLink(ltIn1)->Left);
  EXPECT_EQ(b->GetLink(ltIn1)->Station(), 25);
  EXPECT_EQ(b->GetLink(ltOut1)->Station(), 3.5);
  EXPECT_TRUE(msgs->Messages().empty());

  // Writing again over the element read gives the same element.
  TXmlDocument doc2("Components");
  TXmlNode n2 = doc2.Root().NodeNew("TVyncomp");
  b->WriteToXML(n2, true);
  // Comparing the whole text also covers elements that are not checked one by one above.
  EXPECT_EQ(n2.WriteToString(), n.WriteToString());

  // Not deleted: no attribute; no position asked: none written.
  b->Deleted = false;
  TXmlNode n3 = doc2.Root().NodeNew("TVyncomp");
  b->WriteToXML(n3, false);
  EXPECT_FALSE(n3.HasAttribute("Deleted"));
  EXPECT_TRUE(n3.NodeByName("Left").IsNull());
  // Reading an element without position keeps the present one; points it does not name keep
  // their numbers.
  n3.NodeByName("Links").NodeRemove(n3.NodeByName("Links").NodesByName("TVynLink")[0]);
  // Differs from the 25 stored earlier, so a value reset or taken from elsewhere would be noticed.
  b->GetLink(ltIn1)->SetStation(7);
  b->Left = 5;
  b->ReadFromXML(n3);
  EXPECT_EQ(b->Left, 5);
  EXPECT_EQ(b->GetLink(ltIn1)->Station(), 7);
  EXPECT_FALSE(b->Deleted);
}

TEST(VyncompXml, LineLinkAndBadValues) {
  TScopedHeadlessMessages msgs;
  auto l = MakeLineLink("LineLink3");
  // A line link can have any size, so unlike a model component it has Width and Height stored,
  // while its ends and form are left out.
  l->Width = 120;
  l->Height = 6;
  TXmlDocument doc("Components");
  TXmlNode n = doc.Root().NodeNew("TVyncomp");
  l->WriteToXML(n, true);
  EXPECT_EQ(n.AttributeByName("ID"), "LineLink3");
  EXPECT_EQ(n.AttributeByName("CompType"), "ctLineLink");
  EXPECT_FALSE(n.HasAttribute("FormClassName"));
  EXPECT_TRUE(n.NodeByName("Links").IsNull());
  EXPECT_TRUE(n.NodeByName("CompForm").IsNull());
  EXPECT_EQ(n.ReadInteger("Width"), 120);

  auto r = MakeLineLink("LineLink3");
  r->ReadFromXML(n);
  EXPECT_EQ(r->Width, 120);
  EXPECT_EQ(r->Height, 6);

  // A stored angle that is no quarter turn is taken to the nearest one, with a warning.
  n.WriteString("RotAngle", "45");
  n.WriteString("Left", "1O");  // a letter O: no number
  n.SetAttribute("Deleted", "perhaps");
  auto q = MakeLineLink("LineLink3");
  // A value to fall back on: the unreadable Left must leave it as it is rather than set it to 0.
  q->Left = 9;
  q->ReadFromXML(n);
  EXPECT_EQ(q->RotAngle(), 90);
  EXPECT_EQ(q->Left, 9);
  EXPECT_FALSE(q->Deleted);
  // One message for each of the three bad values, with the angle reported last. Reading carries on
  // after each of them.
  ASSERT_EQ(msgs->Messages().size(), 3u);
  EXPECT_EQ(msgs->Messages()[0].Kind, TMsgDlgType::mtWarning);
  EXPECT_NE(msgs->Messages()[2].Text.find("rotation angle 45"), std::string::npos);
}

}  // namespace
}  // namespace vyn
