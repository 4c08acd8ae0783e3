/*
 * Implements the drawing-panel side of a component: its connection points, the links between
 * panels, station numbers, turning, and storage in XML. TryLinkwithComp pairs points that lie
 * close together, and SetLinked ties both sides and settles their station number. SetModelLinks
 * later follows each point through any line links to the component at the far end and keeps the
 * result in Cin1, Cin2, Cout1, Cout2 and Cctrl, so it must run after the linking. The searches
 * share a per-thread flag that, once a loop of line links is met, makes them return nothing until
 * it is cleared.
 */
#include "kernel/compbase/vyncomp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kernel/compbase/vyncompform.h"
#include "numfields/numinpdlg.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// The colour values hold blue in the high byte and red in the low one, so 0xFF0000 is blue and
// 0x0000FF is red.
constexpr TColor LinkWhite = 0xFFFFFF;
constexpr TColor LinkBlack = 0x000000;
constexpr TColor LinkBlue = 0xFF0000;
constexpr TColor PanelRed = 0x0000FF;
constexpr TColor PanelBtnFace = static_cast<TColor>(0xFF00000Fu);

// A search that ran into a loop of line links stays abandoned until the next linking by drop.
thread_local bool CircularAbandoned = false;

// The range test needs the four gas path kinds to stay together in TLinktype, with ltIn1 first and
// ltOut2 last.
bool IsGasPathType(TLinktype T) { return T >= ltIn1 && T <= ltOut2; }
bool IsInletType(TLinktype T) { return T == ltIn1 || T == ltIn2; }
bool IsOutletType(TLinktype T) { return T == ltOut1 || T == ltOut2; }
bool IsControlType(TLinktype T) { return T == ltCtrlin || T == ltCtrlout; }
// Both kinds end a search along line links, and SetModelLinks resolves the points of these two
// kinds only.
bool IsModelCompType(TCompType T) { return T == ctModelComp || T == ctNoGpLink; }

void ShowError(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0); }

std::string LinkTypeName(TLinktype T) { return std::string(EnumName(T)); }

// A kind of connection point as the user knows it.
std::string LinkTypeUserText(TLinktype T) {
  switch (T) {
    case ltIn1: return "gas path entry";
    case ltIn2: return "second gas path entry";
    case ltOut1: return "gas path exit";
    case ltOut2: return "second gas path exit";
    case ltCtrlin: return "control input";
    case ltCtrlout: return "control output";
    case ltLine: return "link bar end";
    default: return "connection point";
  }
}

// What the user does about a point that is not linked, by its kind.
std::string LinkAdvice(TLinktype T) {
  if (T == ltCtrlin)
    return "Link a control component to it (palette \"Controls\"; a combustor takes a fuel control).";
  if (T == ltCtrlout) return "Link it to the control input of the component it controls.";
  return "Move the component so that this point meets the matching point of its neighbour.";
}

}  // namespace

// FloatToStr writes the separator of the current format settings; it is turned back into a point
// so that "2,5" and "2.5" both read "2.5".
std::string StationNrText(double Station) {
  std::string s = FloatToStr(Station);
  const char sep = FormatSettings().DecimalSeparator;
  if (sep != '.') std::replace(s.begin(), s.end(), sep, '.');
  return s;
}

void AssignLabel(TVynLabel& Targetlabel, const TVynLabel& SourceLabel) {
  Targetlabel.Name = SourceLabel.Name;
  Targetlabel.Tag = SourceLabel.Tag;
  Targetlabel.Hint = SourceLabel.Hint;
  Targetlabel.ShowHint = SourceLabel.ShowHint;
  Targetlabel.Visible = SourceLabel.Visible;
  Targetlabel.Caption = SourceLabel.Caption;
  Targetlabel.Font = SourceLabel.Font;
  Targetlabel.Left = SourceLabel.Left;
  Targetlabel.Top = SourceLabel.Top;
  Targetlabel.Width = SourceLabel.Width;
  Targetlabel.Height = SourceLabel.Height;
  Targetlabel.Color = SourceLabel.Color;
  Targetlabel.Transparent = SourceLabel.Transparent;
  Targetlabel.AutoSize = SourceLabel.AutoSize;
  Targetlabel.WordWrap = SourceLabel.WordWrap;
  Targetlabel.Alignment = SourceLabel.Alignment;
}

void TVynPicture::RotateBitmap() {
  if (BitmapWidth <= 0 || BitmapHeight <= 0) return;
  // Clockwise: the pixel at (x, y) goes to (H - 1 - y, x) of the turned bitmap (width H).
  std::vector<std::uint32_t> turned(Pixels.size());
  // Pixels lie row by row. In a bitmap 3 wide and 2 high, the pixel at (2, 0), index 2, goes to
  // (1, 2) of the turned one, index 2 * 2 + 1 = 5.
  const int w = BitmapWidth, h = BitmapHeight;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) turned[static_cast<std::size_t>(x) * h + (h - 1 - y)] = Pixels[static_cast<std::size_t>(y) * w + x];
  Pixels = std::move(turned);
  std::swap(BitmapWidth, BitmapHeight);
}

// ================================================================================================
// TVynLink

TVynLink::TVynLink(TVyncomp* AParent, TLinktype ALtype) : FLtype(ALtype), FParent(AParent) {}

TVynLink::~TVynLink() = default;

void TVynLink::SetLtype(TLinktype Value) {
  if (FLtype == Value) return;
  FLtype = Value;
  SetColor();
}

bool TVynLink::CircularSearchAbandoned() { return CircularAbandoned; }
void TVynLink::ClearCircularSearchAbandoned() { CircularAbandoned = false; }

// Gas path points are matched by direction, not by number, so ltIn1 takes ltOut2 as readily as
// ltOut1. A line end takes gas path and control points alike, which is why CheckLink has to look
// again at what lies beyond the line.
bool TVynLink::TypesMatch(TLinktype A, TLinktype B) {
  switch (A) {
    case ltNone:
      return false;
    case ltLine:
      return true;
    case ltIn1:
    case ltIn2:
      return B == ltLine || IsOutletType(B);
    case ltOut1:
    case ltOut2:
      return B == ltLine || IsInletType(B);
    case ltCtrlin:
      return B == ltLine || B == ltCtrlout;
    case ltCtrlout:
      return B == ltLine || B == ltCtrlin;
  }
  return false;
}

bool TVynLink::CanLink(const TVynLink& AnotherLink) const {
  // A point holds one partner at a time; it must be unlinked before it can be linked again.
  if (!Visible || !AnotherLink.Visible || Linked || AnotherLink.Linked) return false;
  return TypesMatch(FLtype, AnotherLink.Ltype());
}

// Ties both points to each other and then settles the station number. Unlink and the panel's
// destructor rely on the two Otherlink pointers being mutual. Changed becomes True only when the
// user was asked for a number.
void TVynLink::SetLinked(TVynLink& AnotherLink, bool& Changed) {
  Changed = false;
  Linked = true;
  OtherComp = AnotherLink.FParent;
  Otherlink = &AnotherLink;
  AnotherLink.Linked = true;
  AnotherLink.OtherComp = FParent;
  AnotherLink.Otherlink = this;
  SetColor();
  AnotherLink.SetColor();

  // Numbers are settled only where a gas path point takes part: control points are left out, and
  // two line ends have no station of their own to agree on.
  const auto passive = [](TLinktype T) { return T == ltNone || T == ltLine; };
  if (IsControlType(FLtype) || IsControlType(AnotherLink.FLtype) ||
      (passive(FLtype) && passive(AnotherLink.FLtype)))
    return;

  // The number is compared with the point at the far end of the lines. If they lead to no
  // component yet, the direct neighbour stands in for it.
  TVynLink* m = nullptr;
  OtherModelComp(m);
  if (!m) m = &AnotherLink;
  // A line end keeps the number that passes through it.
  if (passive(m->FLtype)) Otherlink->FStation = FStation;

  // A point without a number takes over the far one; if neither has one, there is nothing to
  // settle.
  if (!HasStationNr(FStation)) {
    if (!HasStationNr(m->FStation)) return;
    FStation = m->FStation;
  }
  if (!HasStationNr(m->FStation)) return;
  // Two different numbers, say 2 and 25, are settled by asking the user at the gas path point that
  // has a label, this one first. If neither has a label, both keep their numbers and the lines
  // between are left alone.
  if (m->FStation != FStation) {
    if (IsGasPathType(FLtype) && StationLab) {
      GetStationNr();
      Changed = true;
    } else if (IsGasPathType(m->FLtype) && m->StationLab) {
      m->GetStationNr();
      Changed = true;
      FStation = m->FStation;
    }
  }
  // The lines between the two points carry the number they settled on: a line end left with a
  // number of its own would be settled differently when the model is read again.
  if (m->FStation == FStation) PassStationAlongLines(FStation);
}

// Walks outwards from this point with a work list, and Visited makes it end even on a loop of
// lines. With two bars between points A and B, a start at A renumbers both ends of both bars and
// stops at B, whose own number is not touched.
void TVynLink::PassStationAlongLines(double Station) {
  std::vector<const TVynLink*> Visited{this};
  std::vector<TVynLink*> Ahead{this};
  while (!Ahead.empty()) {
    TVynLink* From = Ahead.back();
    Ahead.pop_back();
    TVynLink* End = From->Linked ? From->Otherlink : nullptr;
    if (!End || End->FLtype != ltLine || !End->FParent || End->FParent->CompType != ctLineLink) continue;
    for (const auto& l : End->FParent->Links()) {
      if (std::find(Visited.begin(), Visited.end(), l.get()) != Visited.end()) continue;
      Visited.push_back(l.get());
      l->FStation = Station;
      // The end just entered leads back to where the walk came from, so only the other points of
      // the bar are followed.
      if (l.get() != End) Ahead.push_back(l.get());
    }
  }
}

void TVynLink::Unlink() {
  // The partner is remembered before the fields are cleared, as it has to be released too. It is
  // touched only if it still points back here, so a partner linked elsewhere keeps its link.
  TVynLink* other = Otherlink;
  Linked = false;
  OtherComp = nullptr;
  Otherlink = nullptr;
  OtherCompLink = nullptr;
  SetColor();
  if (other && other->Otherlink == this) {
    other->Linked = false;
    other->OtherComp = nullptr;
    other->Otherlink = nullptr;
    other->OtherCompLink = nullptr;
    other->SetColor();
  }
}

TVyncomp* TVynLink::OtherModelComp(TVynLink*& OtherMLink) {
  OtherMLink = nullptr;
  // After a loop has been reported, searches give up at once, so the user is not shown the same
  // message for point after point.
  if (CircularAbandoned) {
    OtherCompLink = nullptr;
    return nullptr;
  }
  std::vector<const TVynLink*> visited;
  TVyncomp* result = FollowLineLinks(OtherMLink, visited);
  if (CircularAbandoned) {
    OtherMLink = nullptr;
    result = nullptr;
  }
  // The far point is remembered with each search, and a failed search clears it.
  OtherCompLink = OtherMLink;
  return result;
}

// Each point is followed at most once per search: a point met again means the line links form a
// loop, which would otherwise recurse without end.
TVyncomp* TVynLink::FollowLineLinks(TVynLink*& OtherMLink, std::vector<const TVynLink*>& Visited) {
  OtherMLink = nullptr;
  if (CircularAbandoned) return nullptr;
  if (std::find(Visited.begin(), Visited.end(), this) != Visited.end()) {
    ShowError("Circular reference with " + LinkIDstr());
    CircularAbandoned = true;
    return nullptr;
  }
  Visited.push_back(this);
  if (!Linked || !Otherlink) return nullptr;
  // From component A through one bar to B, the search enters at the bar's near end, continues from
  // its other end and finds B's point there. It returns B, with OtherMLink set to that point.
  TVyncomp* other = Otherlink->FParent;
  if (Otherlink->FLtype == ltLine && other && other->CompType == ctLineLink) {
    TVyncomp* result = nullptr;
    for (const auto& l : other->Links()) {
      if (l.get() == Otherlink) continue;
      TVynLink* m = nullptr;
      result = l->FollowLineLinks(m, Visited);
      OtherMLink = m;
      if (CircularAbandoned) {
        OtherMLink = nullptr;
        return nullptr;
      }
    }
    return result;
  }
  // The component and its point are set together, so a caller gets both or neither. A search that
  // ends on any other kind of panel finds nothing.
  if (OtherComp && IsModelCompType(OtherComp->CompType)) {
    OtherMLink = Otherlink;
    return OtherComp;
  }
  return nullptr;
}

// Checks the pairing through the lines, which CanLink cannot see: two inlets joined by a bar are
// each accepted at their own end, yet do not fit together. An unlinked or hidden point passes. A
// line that leads nowhere fails but stays linked, while a wrong pairing is undone.
bool TVynLink::CheckLink() {
  if (!Linked || !Visible) return true;
  TVynLink* m = nullptr;
  if (!OtherModelComp(m) || !m) return false;
  const TLinktype o = m->FLtype;
  bool wrong = false;
  if (IsInletType(FLtype))
    wrong = !IsOutletType(o);
  else if (IsOutletType(FLtype))
    wrong = !IsInletType(o);
  else if (FLtype == ltCtrlin)
    wrong = o != ltCtrlout;
  else if (FLtype == ltCtrlout)
    wrong = o != ltCtrlin;
  if (wrong) Unlink();
  // Unlink has cleared Linked for a wrong pairing, so the flag itself is the answer.
  return Linked;
}

void TVynLink::SetColor() {
  if (!Linked) {
    Colors = {LinkWhite, LinkBlack};
    return;
  }
  // A line end takes its colour from its direct partner only, so one that meets another line end
  // is drawn blue.
  const bool control = IsControlType(FLtype) ||
                       (FLtype == ltLine && Otherlink && IsControlType(Otherlink->FLtype));
  Colors = control ? TLinkColors{LinkBlack, LinkBlack} : TLinkColors{LinkBlue, LinkBlue};
}

// The label starts hidden. Having one also matters to SetLinked, which asks for a station number
// only at points that have a label.
void TVynLink::CreateStationLab() {
  StationLab = std::make_unique<TVynLabel>();
  StationLab->Visible = false;
  StationLab->Height = 14;
}

void TVynLink::DeleteStationLab() { StationLab.reset(); }

bool TVynLink::GetStationNr() {
  // The component by its name (and its calculation number once the model numbered it): a panel
  // just dropped has none yet.
  const std::string caption = "Station number: " + (FParent ? FParent->UserIDstr() : std::string("Link"));
  std::string typeName = LinkTypeName(FLtype);
  // The kind is shown without its prefix: "ltIn1" becomes "In1".
  if (typeName.rfind("lt", 0) == 0) typeName.erase(0, 2);
  const std::string prompt = "Enter  " + typeName + "  station number:";
  // OK gives the number entered, Cancel the start value brought within the limits.
  double value = FStation;
  NumInputQuery(caption, prompt, StationNrHelpContext, ntGeneral, 0, 0, 10000, value,
                FormatSettings());
  FStation = value;
  // The far point and the lines between get the same number, so both ends of the connection stay
  // equal after the entry.
  TVynLink* m = nullptr;
  if (Linked && OtherModelComp(m) && m) {
    m->FStation = value;
    PassStationAlongLines(value);
  }
  return true;
}

std::string TVynLink::LinkIDstr() const { return "Link: " + LinkTypeName(FLtype); }

std::string TVynLink::LinkUserText() const {
  std::string r = LinkTypeUserText(FLtype);
  // A negative number means that none is set. Zero is a number the entry dialog accepts, so the
  // limit lies just below it.
  if (IsGasPathType(FLtype) && FStation > -0.1) r += " (station " + StationNrText(FStation) + ")";
  return r;
}

// Finds the panel edge a point lies on, with a tolerance of one pixel. Top is tested before left,
// so the top left corner counts as top, and a point in the bottom right corner counts as right. On
// a 60 by 60 panel, an 8 by 8 point at Left 26, Top 52 lies at the bottom. A point away from the
// edges also answers right.
TLinkLoc TVynLink::LinkLoc() const {
  if (!FParent) return llRight;
  if (Top < 2) return llTop;
  if (Left < 2) return llLeft;
  const int fromRight = FParent->Width - (Left + Width);
  const int fromBottom = FParent->Height - (Top + Height);
  if (fromRight > 1 && fromBottom < 2) return llBottom;
  return llRight;
}

// Arrows of inputs point into the panel and those of outputs out of it: an input on the left edge
// points right, an output there points left. Kinds without a direction get adRight.
TArrowdir TVynLink::ArrowDir() const {
  if (!FParent) return adRight;
  const bool input = FLtype == ltIn1 || FLtype == ltIn2 || FLtype == ltCtrlin;
  const bool output = FLtype == ltOut1 || FLtype == ltOut2 || FLtype == ltCtrlout;
  if (!input && !output) return adRight;
  switch (LinkLoc()) {
    case llRight:
      return input ? adLeft : adRight;
    case llLeft:
      return input ? adRight : adLeft;
    case llTop:
      return input ? adDown : adUp;
    case llBottom:
      return input ? adUp : adDown;
  }
  return adRight;
}

// ================================================================================================
// TVyncomp

TVyncomp::TVyncomp(TVyncompOwner* AOwner) : FOwner(AOwner) {}

TVyncomp::~TVyncomp() {
  // The form goes first: it may still look at its panel while it is destroyed.
  FCompform.reset();
  // Neighbours keep raw pointers to our points; a panel leaving the model unlinks first.
  for (auto& l : FLinks)
    if (l->Otherlink && l->Otherlink->Otherlink == l.get()) l->Unlink();
}

// The points are held by pointer, so the returned reference stays valid when later additions make
// the list grow.
TVynLink& TVyncomp::AddLink(TLinktype ALtype, int ALeft, int ATop) {
  auto l = std::make_unique<TVynLink>(this, ALtype);
  l->Left = ALeft;
  l->Top = ATop;
  FLinks.push_back(std::move(l));
  return *FLinks.back();
}

// Puts the points into the order of Kept and drops the rest. An entry that is not a point of this
// panel, or is named a second time, is skipped.
void TVyncomp::KeepLinks(const std::vector<const TVynLink*>& Kept) {
  std::vector<std::unique_ptr<TVynLink>> Order;
  for (const TVynLink* K : Kept) {
    const auto It = std::find_if(FLinks.begin(), FLinks.end(), [K](const auto& l) { return l.get() == K; });
    if (It == FLinks.end()) continue;
    Order.push_back(std::move(*It));
    // The emptied slot must go at once, because the loop below calls Unlink on whatever is left in
    // FLinks.
    FLinks.erase(It);
  }
  // The dropped points are destroyed by the assignment that follows; unlinking them first keeps
  // their neighbours from pointing at them.
  for (auto& l : FLinks) l->Unlink();
  FLinks = std::move(Order);
}

TVynPicture& TVyncomp::AddPicture() {
  FPictures.push_back(std::make_unique<TVynPicture>());
  return *FPictures.back();
}

TVynLabel& TVyncomp::AddLabel() {
  FLabels.push_back(std::make_unique<TVynLabel>());
  return *FLabels.back();
}

// If several points share the kind, the last one in the list is returned, as for a line link,
// whose ends are both ltLine. The result is null if there is none.
TVynLink* TVyncomp::GetLink(TLinktype ALtype) const {
  TVynLink* r = nullptr;
  for (const auto& l : FLinks)
    if (l->Ltype() == ALtype) r = l.get();
  return r;
}

// Gives what SetModelLinks stored, so it is null before that has run and after Unlink. Both
// control kinds share Cctrl.
TVyncomp* TVyncomp::GetLinkedVyncomp(TLinktype ALinkType) const {
  switch (ALinkType) {
    case ltIn1:
      return Cin1;
    case ltIn2:
      return Cin2;
    case ltOut1:
      return Cout1;
    case ltOut2:
      return Cout2;
    case ltCtrlin:
    case ltCtrlout:
      return Cctrl;
    default:
      return nullptr;
  }
}

void TVyncomp::Unlink() {
  for (auto& l : FLinks) l->Unlink();
  Cin1 = Cin2 = Cout1 = Cout2 = Cctrl = nullptr;
  In1othersidelinktype = In2othersidelinktype = Out1othersidelinktype = Out2othersidelinktype =
      ltNone;
}

// Hidden points do not count, and a panel without points counts as linked.
bool TVyncomp::AllLinked() const {
  for (const auto& l : FLinks)
    if (l->Visible && !l->Linked) return false;
  return true;
}

bool WithinLinkDistance(int dx, int dy) {
  dx = std::abs(dx);
  dy = std::abs(dy);
  // The area is a cross, not a square: 10 pixels off in one direction is accepted if the other is
  // at most 8. So (10, 8) fits, while (9, 9) does not.
  return (dy < 11 && dx < 9) || (dy < 9 && dx < 11);
}

void TVyncomp::TryLinkwithComp(TVyncomp& C2, bool& Modified) {
  Modified = false;
  // Dropping a panel may have opened the loop, so searches are allowed again. With the flag still
  // set, SetLinked would find no far point and compare numbers with the direct neighbour only.
  TVynLink::ClearCircularSearchAbandoned();
  for (auto& l1 : FLinks)
    for (auto& l2 : C2.FLinks) {
      // Point positions are relative to their panel, so the panel's own position is added before
      // comparing.
      const int dy = (Top + l1->Top) - (C2.Top + l2->Top);
      const int dx = (Left + l1->Left) - (C2.Left + l2->Left);
      if (WithinLinkDistance(dx, dy) && l1->CanLink(*l2)) {
        bool changed = false;
        l1->SetLinked(*l2, changed);
        if (changed) Modified = true;
      }
    }
  // A line link's colour depends on whether all its points are linked, so it can be set only after
  // the pairing is done.
  UpdateLineLinkColor();
  C2.UpdateLineLinkColor();
}

bool TVyncomp::CheckLinks() {
  bool ok = true;
  // The walk does not stop at the first failure, so all wrong pairings are undone in one pass.
  for (auto& l : FLinks)
    if (!l->CheckLink()) ok = false;
  return ok;
}

// Resolves each linked point to the component at its far end. Without WarnIfNotLinked it only
// collects what it finds and answers True; with it, the first problem stops the work and answers
// False. Line links answer True at once.
bool TVyncomp::SetModelLinks(bool WarnIfNotLinked) {
  if (!IsModelCompType(CompType)) return true;
  for (auto& l : FLinks) {
    if (!l->Visible) continue;
    if (!l->Linked) {
      // A panel marked red covers another: that, not the place of the point, keeps it unlinked.
      if (WarnIfNotLinked && ConfirmUnLinked)
        ShowError(UserIDstr() + ": its " + l->LinkUserText() + " is not linked.\r" +
                  (Color == PanelRed ? std::string("It lies on top of another component (both are shown red), "
                                                   "and components on top of each other are not linked: "
                                                   "move them apart.")
                                     : LinkAdvice(l->Ltype())));
      // A cleared ConfirmUnLinked holds back a single message, since it is set again here. In
      // warning mode the answer is False whether or not the message was shown.
      ConfirmUnLinked = true;
      if (WarnIfNotLinked) return false;
      continue;
    }
    TVynLink* m = nullptr;
    TVyncomp* c = l->OtherModelComp(m);
    const TLinktype other = m ? m->Ltype() : ltNone;
    switch (l->Ltype()) {
      case ltIn1:
        Cin1 = c;
        In1othersidelinktype = other;
        break;
      case ltIn2:
        Cin2 = c;
        In2othersidelinktype = other;
        break;
      case ltOut1:
        Cout1 = c;
        Out1othersidelinktype = other;
        break;
      case ltOut2:
        Cout2 = c;
        Out2othersidelinktype = other;
        break;
      case ltCtrlin:
      case ltCtrlout:
        Cctrl = c;
        break;
      default:
        break;
    }
    if (!c && WarnIfNotLinked) {
      ShowError("Could not establish model link for \r" + UserIDstr() + ": its " + l->LinkUserText() +
                " meets a link bar that leads to no component.");
      return false;
    }
  }
  if (!WarnIfNotLinked) return true;
  // Compares the number of visible points with the links found: with two inlets and Cin2 empty,
  // ltIn2 is reported missing. Only the first gap is named, inlets before outlets before control.
  GetLinkNumbers();
  TLinktype missing = ltNone;
  if (!Cin1 && Nrinlinks >= 1)
    missing = ltIn1;
  else if (!Cin2 && Nrinlinks >= 2)
    missing = ltIn2;
  else if (!Cout1 && Nroutlinks >= 1)
    missing = ltOut1;
  else if (!Cout2 && Nroutlinks >= 2)
    missing = ltOut2;
  else if (!Cctrl && Nrctrllinks >= 1)
    missing = ltCtrlin;
  if (missing != ltNone) {
    const TVynLink* l = GetLink(missing);
    // Cctrl may belong to a control output, so that point is looked up too; otherwise the message
    // and its advice would speak of a control input the component does not have.
    if (!l && missing == ltCtrlin) l = GetLink(ltCtrlout);
    ShowError(UserIDstr() + ": its " + (l ? l->LinkUserText() : LinkTypeUserText(missing)) +
              " leads to no component.\r" + LinkAdvice(l ? l->Ltype() : missing));
    return false;
  }
  return true;
}

void TVyncomp::GetLinkNumbers() {
  Nrinlinks = Nroutlinks = Nrctrllinks = 0;
  for (const auto& l : FLinks) {
    // Hidden points are left out, so a component with its second inlet hidden is not required to
    // have a Cin2.
    if (!l->Visible) continue;
    if (IsInletType(l->Ltype())) ++Nrinlinks;
    if (IsOutletType(l->Ltype())) ++Nroutlinks;
    if (IsControlType(l->Ltype())) ++Nrctrllinks;
  }
}

void TVyncomp::ClearLinksgioOutputsDoneStatus() {
  for (auto& l : FLinks) l->GasioLinkOutputsDoneStatus.fill(false);
}

void TVyncomp::SetgioOutputDone(TLinktype ALinkType, TGasioLinkPar aglp) {
  // A kind for which the panel has no point is ignored.
  if (TVynLink* l = GetLink(ALinkType)) l->GasioLinkOutputsDoneStatus[aglp] = true;
}

void TVyncomp::CreateCompLab() {
  if (NoComponentLabelCreate) return;
  FCompLab = std::make_unique<TVynLabel>();
  TVynLabel& lab = *FCompLab;
  lab.Name = "CompLab";
  lab.Transparent = true;
  lab.Alignment = taRightJustify;
  lab.Height = 24;
  lab.Width = 24;
  lab.Font.Name = "Arial";
  lab.Font.Size = 12;
  lab.Font.Style = FontStyleSet(fsBold);
  lab.Top = 0;
  // The label keeps 10 pixels from the right edge: on a panel 60 wide it starts at 60 - 10 - 24 =
  // 26.
  lab.Left = Width - 10 - lab.Width;
}

void TVyncomp::DeleteCompLab() { FCompLab.reset(); }

void TVyncomp::CreateStationLabs() {
  for (auto& l : FLinks) l->CreateStationLab();
}

void TVyncomp::DeleteStationLabs() {
  for (auto& l : FLinks) l->DeleteStationLab();
}

double TVyncomp::LinkStationNr(TLinktype Ltyp) const {
  const TVynLink* l = GetLink(Ltyp);
  // The value for a missing point lies below the limit in LinkStationStr, which therefore gives an
  // empty text for it.
  return l ? l->Station() : -11;
}

std::string TVyncomp::LinkStationStr(TLinktype Ltyp) const {
  const double s = LinkStationNr(Ltyp);
  return s > -1 ? StationNrText(s) : std::string();
}

std::string TVyncomp::AllStationNrsStr() const {
  std::string r;
  for (TLinktype t : {ltIn1, ltIn2, ltOut1, ltOut2})
    if (const TVynLink* l = GetLink(t)) r += LinkTypeName(t) + ": " + StationNrText(l->Station()) + "  ";
  return r.empty() ? r : "Station nrs.: " + r;
}

bool TVyncomp::CompformCreate() {
  // The old form goes before anything is checked, so after a failure the component has no form
  // instead of an outdated one.
  FCompform.reset();
  if (CompType == ctLineLink) {
    ShowError(
        "Cannot create a form for LineLink component.\r\nThis error should not occur, please "
        "report to Ynd Vyn team.");
    return false;
  }
  const auto* entry = VyncompformRegistry().Find(Formclassname);
  if (!entry) {
    ShowError("Component data form could not be Created!\rComponent Formclassname \"" +
              Formclassname +
              "\" invalid/unknown.\rCheck if any Custom component libraries (*.BPL files) used for "
              "Model\rare present in Vyn directory.");
    return false;
  }
  Formclass = entry->Name;
  FCompform = entry->Create(this);
  if (!FCompform) return false;
  // FormCreate runs only once FCompform is set, so a form that looks back at its panel during
  // creation finds itself there.
  FCompform->FormCreate();
  return true;
}

TModalResult TVyncomp::EditForm(const std::string& FocusCompName) {
  if (!FCompform) {
    ShowError("Component has no form !");
    return mrNone;
  }
  return FCompform->ShowModalFocused(FocusCompName);
}

std::string TVyncomp::CompIDstr() const { return FCompform ? FCompform->IDstr() : FName; }

std::string TVyncomp::ShortIDstr() const {
  if (CompType == ctLineLink || !FCompform) return FName;
  return FCompform->CompNameText();
}

std::string TVyncomp::UserIDstr() const {
  std::string r = "Component \"" + ShortIDstr() + "\"";
  // CalcNr answers -1 for a line link or a panel without a form, so only positive numbers are
  // shown.
  if (const int Nr = CalcNr(); Nr > 0) r += " (Nr. " + std::to_string(Nr) + ")";
  return r;
}

std::string TVyncomp::MessageIDstr() const {
  std::string r;
  if (FCompLab) r = "Nr. " + FCompLab->Caption + " ";
  return r + "Component \"" + ShortIDstr() + "\"";
}

int TVyncomp::CalcNr() const {
  if (!FCompform || CompType == ctLineLink) return -1;
  return FCompform->CalcNr();
}

int TVyncomp::NormalizedRotAngle(int Value) {
  // The remainder of a negative value is negative in C++, so a full turn is added: -90 becomes
  // 270. The final remainder is needed because rounding can reach a full turn: 350 gives 360, and
  // so 0.
  int a = Value % 360;
  if (a < 0) a += 360;
  a = ((a + 45) / 90) * 90;  // halves go up: 45 -> 90
  return a % 360;
}

void TVyncomp::SetRotAngle(int Value) {
  // Only quarter turns exist; any other value would never be reached by turning.
  const int target = NormalizedRotAngle(Value);
  while (FRotAngle != target) Rotate();
}

void TVyncomp::Rotate() {
  Rotating = true;
  // The points are turned by the height before the turn, which the swap below overwrites.
  const int oldH = Height;
  for (auto& l : FLinks) {
    const int oldLeft = l->Left;
    // A quarter turn clockwise moves the left edge to the top: on a panel 40 high, an 8 by 8 point
    // at Left 0, Top 16 goes to Left 40 - 16 - 8 = 16, Top 0.
    l->Left = oldH - l->Top - l->Height;
    l->Top = oldLeft;
  }
  std::swap(Width, Height);
  for (auto& p : FPictures) {
    p->RotateBitmap();
    p->Width = Width - 20;
    p->Height = Height - 20;
  }
  if (FCompLab) {
    TVynLabel& lab = *FCompLab;
    const int oldLeft = lab.Left;
    // The label text stays upright, so only its anchor corner turns. For right-justified text that
    // is the top right corner, which becomes the bottom right: on a 60 by 60 panel, a 24 by 24
    // label at Left 26, Top 0 goes to Left 36, Top 26.
    if (lab.Alignment == taRightJustify) {
      lab.Left = Width - lab.Top - lab.Width;
      lab.Top = oldLeft + lab.Width - lab.Height;
    } else {
      lab.Left = oldH - lab.Top - lab.Height;
      lab.Top = oldLeft;
    }
  }
  Wold = Width;
  Hold = Height;
  // The angle wraps to 0 after 270, so starting from a quarter turn, SetRotAngle meets its target
  // within three steps.
  FRotAngle = FRotAngle >= 270 ? 0 : FRotAngle + 90;
  Rotating = false;
}

void TVyncomp::UpdateLineLinkColor() {
  // A panel marked red keeps that colour, as SetModelLinks reads it to explain why a point is not
  // linked.
  if (CompType != ctLineLink || Color == PanelRed) return;
  if (!AllLinked()) {
    Color = PanelBtnFace;
    return;
  }
  if (const TVynLink* l = GetLink(ltLine); l && l->Otherlink)
    Color = IsControlType(l->Otherlink->Ltype()) ? LinkBlack : LinkBlue;
}

// Updates the nodes that are already there and creates those that are lacking, so writing twice
// does not double them. The Deleted attribute is removed when it no longer applies, or an old mark
// would survive.
void TVyncomp::WriteToXML(TXmlNode VyncompNode, bool WritePosition) {
  VyncompNode.SetAttribute("ID", ShortIDstr());
  VyncompNode.SetAttribute("CompType", EnumName(CompType));
  if (Deleted)
    VyncompNode.SetAttribute("Deleted", "TRUE");
  else
    VyncompNode.DeleteAttribute("Deleted");
  const bool line = CompType == ctLineLink;
  if (WritePosition) {
    VyncompNode.WriteInteger("Left", Left);
    VyncompNode.WriteInteger("Top", Top);
    VyncompNode.WriteInteger("RotAngle", FRotAngle);
    if (line) {
      VyncompNode.WriteInteger("Width", Width);
      VyncompNode.WriteInteger("Height", Height);
    }
  }
  // A line link has no form and its station numbers are not stored, so its node ends here.
  if (line) return;
  VyncompNode.SetAttribute("FormClassName", Formclassname);
  if (FCompform) FCompform->WriteToXML(VyncompNode.NodeFindOrCreate("CompForm"));
  TXmlNode links = VyncompNode.NodeFindOrCreate("Links");
  for (const auto& l : FLinks) {
    const std::string id(EnumName(l->Ltype()));
    TXmlNode ln = links.NodeByAttributeValue("TVynLink", "ID", id);
    if (ln.IsNull()) {
      ln = links.NodeNew("TVynLink");
      ln.SetAttribute("ID", id);
    }
    ln.WriteFloat("Station", l->Station());
  }
  // A component without points leaves no empty Links node behind.
  if (!links.HasChildElements()) VyncompNode.NodeRemove(links);
}

void TVyncomp::ReadFromXML(TXmlNode VyncompNode) {
  // Taken first because the warnings below name the component by it.
  SavedXmlIDstr = VyncompNode.AttributeByName("ID");
  // A missing attribute means not deleted. An unreadable one does too, as the conversion throws
  // before anything is assigned.
  Deleted = false;
  if (VyncompNode.HasAttribute("Deleted")) {
    const std::string text = VyncompNode.AttributeByName("Deleted");
    try {
      Deleted = XmlTextToBool(text);
    } catch (const EConvertError&) {
      MessageDlg("Component " + SavedXmlIDstr + ": \"" + text +
                     "\" is no valid Deleted value; the component is kept.",
                 TMsgDlgType::mtWarning, mbOK, 0);
    }
  }
  // A value that is no number is reported and leaves the present value.
  const auto readInt = [&](std::string_view Name, int& Value) {
    TXmlNode n = VyncompNode.NodeByName(Name);
    if (n.IsNull()) return false;
    std::int64_t v;
    try {
      v = n.ValueAsInteger();
    } catch (const EConvertError&) {
      MessageDlg("Component " + SavedXmlIDstr + ": \"" + n.Value() + "\" is no valid " +
                     std::string(Name) + " value; the value is left unchanged.",
                 TMsgDlgType::mtWarning, mbOK, 0);
      return false;
    }
    // The value is limited while still 64 bits wide: 5000000000 becomes 1000000 instead of being
    // cut to an unrelated int.
    Value = static_cast<int>(std::clamp<std::int64_t>(v, -1000000, 1000000));
    return true;
  };
  readInt("Left", Left);
  readInt("Top", Top);
  int angle = FRotAngle;
  if (readInt("RotAngle", angle)) {
    // Only quarter turns exist: any other stored value would keep the panel turning for ever.
    const int normalized = NormalizedRotAngle(angle);
    if (normalized != angle)
      MessageDlg("Component " + SavedXmlIDstr + ": rotation angle " + std::to_string(angle) +
                     " is no quarter turn; " + std::to_string(normalized) + " is used instead.",
                 TMsgDlgType::mtWarning, mbOK, 0);
    SetRotAngle(normalized);
  }
  if (CompType == ctLineLink) {
    // The sizes must be read after the angle, because each turn swaps Width and Height, and the
    // stored values are those of the panel as already turned.
    readInt("Width", Width);
    readInt("Height", Height);
    Wold = Width;
    Hold = Height;
    return;
  }
  // The form's data is read only if the form exists, so CompformCreate has to be called before
  // reading.
  if (FCompform)
    if (TXmlNode n = VyncompNode.NodeByName("CompForm")) FCompform->ReadFromXML(n, true);
  if (TXmlNode links = VyncompNode.NodeByName("Links"))
    for (TXmlNode ln : links.NodesByName("TVynLink")) {
      TLinktype t;
      // Entries with an unknown kind, without a matching point or without a Station node are
      // passed over silently; only a number that cannot be read is reported.
      if (!EnumFromName(ln.AttributeByName("ID"), t)) continue;
      TVynLink* l = GetLink(t);
      TXmlNode st = ln.NodeByName("Station");
      if (!l || st.IsNull()) continue;
      double v;
      if (TryXmlTextToFloat(st.Value(), v))
        l->SetStation(v);
      else
        MessageDlg("Component " + SavedXmlIDstr + ", " + l->LinkIDstr() + ": \"" + st.Value() +
                       "\" is no valid station number; the number is left unchanged.",
                   TMsgDlgType::mtWarning, mbOK, 0);
    }
}

}  // namespace vyn
