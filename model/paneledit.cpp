// The model panel editor's core: copying and placing panels, the placement rules of the project
// tree, selection, moving, deleting, the component clipboard, resizing and rotating.
#include <algorithm>
#include <cmath>
#include <string>

#include "kernel/compbase/kernelutils.h"
#include "kernel/compbase/linksnap.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "numfields/storedvalues.h"
#include "numfields/timeseriesgrid.h"
#include "model/project/complib.h"
#include "model/project/compnames.h"
#include "model/vynctrl.h"
#include "model/vynmodelcompf.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// The values every component form of the model would store, as one text.
std::string ComponentValuesText(const TModelform& M) {
  std::string Text;
  for (const auto& P : M.ModelBox())
    if (const TVyncompform* F = P->Compform()) Text += StoredInputValuesText(*F);
  return Text;
}

bool IsLinkedKind(const TVyncomp& P) {
  return P.CompType == ctModelComp || P.CompType == ctLineLink || P.CompType == ctNoGpLink;
}

// Round to the nearest integer, halves to the even one.
int RoundHalfEven(double V) { return static_cast<int>(std::nearbyint(V)); }

// A turbine dropped into an engine of one spool (no turbine yet, at most one compressor or fan)
// drives that spool and leads to the exhaust: its exit is station 5. The palette's 45 is the exit
// of the high-pressure turbine of an engine with more spools.
void SingleSpoolTurbineExit(const TModelform& M, TVyncomp& P) {
  if (!SameText(P.Formclassname, "TTurbin")) return;
  TVynLink* Exit = P.GetLink(ltOut1);
  if (!Exit || Exit->Station() != 45) return;
  int Turbines = 0, Compressors = 0;
  for (const auto& Q : M.ModelBox()) {
    if (Q.get() == &P || Q->Deleted) continue;
    if (SameText(Q->Formclassname, "TTurbin")) ++Turbines;
    if (SameText(Q->Formclassname, "TComprForm") || SameText(Q->Formclassname, "TFan")) ++Compressors;
  }
  if (Turbines == 0 && Compressors <= 1) Exit->SetStation(5);
}

// Says so when a panel of Group, at rest, lies on another panel: panels on top of each other are
// not linked, so the links both had are gone until they are moved apart (the user would otherwise
// find out only when the model runs). A covering that was there before the last step (LastMove;
// none for a drop) was said when it came about.
void SayCovering(const TModelform& M, const std::vector<TVyncomp*>& Group,
                 std::optional<TSnapMove> LastMove) {
  const auto Shown = [](const TVyncomp* P) { return P->Visible && !P->Deleted; };
  for (TVyncomp* G : Group) {
    if (!Shown(G)) continue;
    for (const auto& Q : M.ModelBox()) {
      const TVyncomp& S = *Q;
      if (!Shown(&S) || std::find(Group.begin(), Group.end(), &S) != Group.end() || !PanelsOverlap(*G, S))
        continue;
      bool Before = false;
      if (LastMove) {
        G->Left -= LastMove->dx, G->Top -= LastMove->dy;
        Before = PanelsOverlap(*G, S);
        G->Left += LastMove->dx, G->Top += LastMove->dy;
      }
      if (Before) continue;
      MessageDlg("Components\r\n\r\n" + G->ShortIDstr() + "\r\nand\r\n" + S.ShortIDstr() +
                     "\r\n\r\nare overlapping in model panel: components on top of each other are not "
                     "linked (both are shown red).\r\nMove them apart to link them again.",
                 TMsgDlgType::mtWarning, mbOK, 0);
      return;
    }
  }
}

// Brings the panels of Group (dropped, or moved by LastMove) to rest against the neighbour whose
// connection point they were put near, the panels touching (see LinkSnapMove); where no such place
// is free and they lie on another panel, says so.
void SnapToNeighbour(const TModelform& M, const std::vector<TVyncomp*>& Group,
                     std::optional<TSnapMove> LastMove) {
  std::vector<TVyncomp*> All;
  for (const auto& P : M.ModelBox()) All.push_back(P.get());
  if (const std::optional<TSnapMove> S = LinkSnapMove(Group, All, LastMove))
    for (TVyncomp* P : Group) {
      P->Left += S->dx;
      P->Top += S->dy;
    }
  SayCovering(M, Group, LastMove);
}

bool IsCfgOrCase(const TXmlNode& N) {
  return TModelform::GetXmlNodeType(N) == ctCfgConfig || TModelform::GetXmlNodeType(N) == ctCfgCase;
}

}  // namespace

// ---- copies ------------------------------------------------------------------------------------

std::unique_ptr<TVyncomp> TModelform::ComponentCopy(const TVyncomp& Comp) {
  std::unique_ptr<TVyncomp> C = CloneComponent(Comp, true);
  C->Modelcopy = true;
  if (C->CompType == ctLineLink) return C;
  C->SetOwner(this);  // the form reaches its model from its creation on
  if (!C->CompformCreate()) return C;
  if (Comp.Compform()) C->Compform()->Assign(*Comp.Compform());
  return C;
}

bool TModelform::AddComponentCopy(const TVyncomp& Source, TVyncomp*& NewComp, TXYadjOption Option,
                                  int X, int Y) {
  NewComp = nullptr;
  std::unique_ptr<TVyncomp> C = ComponentCopy(Source);
  switch (Option) {
    case xyaAbs:
      C->Left = StretchHandle1.XGridAdjust(X - C->Width / 2);
      C->Top = StretchHandle1.YGridAdjust(Y - C->Height / 2);
      break;
    case xyaRel:
      C->Left = StretchHandle1.XGridAdjust(C->Left + X);
      C->Top = StretchHandle1.YGridAdjust(C->Top + Y);
      break;
    case xyaNone: break;
  }
  C->Left = std::max(C->Left, 0);
  C->Top = std::max(C->Top, 0);
  TVyncomp& P = AddComponent(std::move(C));
  if (P.CompType == ctLineLink) {
    AssignUniqueLineLinkName(P);
  } else if (TVyncompform* F = P.Compform()) {
    if (!Source.Compform()) {  // a new component from a palette
      SingleSpoolTurbineExit(*this, P);
      StandardComponentOutputs(P);
    }
    P.CreateCompLab();
    P.CreateStationLabs();
    AssignUniqueIdentity(*F);
    F->AfterLoad();
  }
  if (IsCase() && dynamic_cast<ICaseControlForm*>(P.Compform())) {
    bool Abort = false;
    CaseTypeChanged(false, Abort);
    if (Abort) {
      RemoveComponent(&P);
      return false;
    }
  }
  SelectComp(P, Multiattach);
  SingleClickEditComp = false;
  TryAlllinks();
  SetChangeStatus(true, ctModel);
  for (const auto& Q : FModelBox)
    if (auto* M = dynamic_cast<TVynmodelcompform*>(Q->Compform())) M->OtherCompAfterLoad();
  NewComp = &P;
  return true;
}

void TModelform::AssignUniqueIdentity(TVyncompform& ACompForm) {
  AssignUniqueStrFldValue(&ACompForm, ACompForm.CompName(), "Comp.Name", false);
  if (!Trim(ACompForm.ID().Text()).empty())
    AssignUniqueStrFldValue(&ACompForm, ACompForm.ID(), "Comp.ID", false);
}

bool TModelform::AssignUniqueStrFldValue(TVyncompform* ACompForm, TStringFld& AStringFld,
                                         const std::string& DisplayName, bool Confirm) {
  if (!ACompForm) return true;
  // A component's name is free by the rule of names (compnames.h): no other component holds it in
  // the model, in its node, a node above or a node below.
  const TVyncomp* Self = ACompForm->Owner();
  const bool IsName = &AStringFld == &ACompForm->CompName();
  const auto Taken = [&](const std::string& V) {
    if (IsName && Self) return ComponentNameHolder(*this, *Self, V).has_value();
    if (FFocusedXmlNode && FFocusedXmlNode.HasChildVynComponent(V)) return true;
    for (const auto& P : FModelBox) {
      const TVyncompform* F = P->Compform();
      if (!F || F == ACompForm) continue;
      const auto* Other = dynamic_cast<const TStringFld*>(F->FindNumFld(AStringFld.Name()));
      if (Other && SameText(Trim(Other->Text()), V)) return true;
    }
    return false;
  };
  const std::string Old = AStringFld.Text();
  const std::string Base = Trim(Old);
  std::string V = Base;
  for (int n = 1; Taken(V); ++n) {
    if (n > 9999) {
      MessageDlg("Cannot generate unique value for " + DisplayName +
                     "\r\nThis error should not occur,\r\nplease contact Ynd: " + SupportEmailAddress,
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    V = Base + std::to_string(n);
  }
  if (V != Base && Confirm &&
      MessageDlg(DisplayName + " '" + Old + "' not unique!\r\n\r\nChange to '" + V + "'?",
                 TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
    return false;
  AStringFld.SetText(V);
  return true;
}

// ---- size and rotation -------------------------------------------------------------------------

void TModelform::CompResize(TVyncomp& Comp) {
  if (!Comp.Modelcopy || Comp.Rotating || ResizingVynComp) return;
  ResizingVynComp = true;
  if (Comp.CompType == ctLineLink) {
    if (Comp.Hold < Comp.Wold)
      Comp.Width = std::max(Comp.Width, 2 * Comp.Hold);
    else
      Comp.Height = std::max(Comp.Height, 2 * Comp.Wold);
  }
  for (const auto& Pic : Comp.Pictures()) {
    Pic->Width = Comp.Width - 20;
    Pic->Height = Comp.Height - 20;
  }
  for (const auto& L : Comp.Links()) {
    if (Comp.CompType == ctLineLink) {
      if (Comp.Hold < Comp.Wold)
        L->Left = L->Left > 1 ? Comp.Width - L->Width : 0;
      else
        L->Top = L->Top > 1 ? Comp.Height - L->Height : 0;
    } else if (Comp.Wold > 0 && Comp.Hold > 0) {
      // A panel stored without a size has no scale to follow: its points stay.
      const int Top = RoundHalfEven(double(Comp.Height) / Comp.Hold * (L->Top + 5) - 5);
      const int Left = RoundHalfEven(double(Comp.Width) / Comp.Wold * (L->Left + 5) - 5);
      L->Top = Top < 5 ? 0 : Top;
      L->Left = Left < 5 ? 0 : Left;
    }
  }
  Comp.Wold = Comp.Width;
  Comp.Hold = Comp.Height;
  if (!Loading) SetChangeStatus(true, ctModel);
  ResizingVynComp = false;
}

void TModelform::RotateCompIcon(TVyncomp& Comp) {
  if (!Comp.Modelcopy || !AllowSelectedCompsMove()) return;
  StretchHandle1.Detach();
  Comp.Rotate();
  TryAlllinks();
  SetChangeStatus(true, ctModel);
  StretchHandle1.Attach(&Comp);
  StretchHandle1.ResizeMode = Comp.CompType != ctLineLink ? rmNone
                              : Comp.Height > Comp.Width  ? rmVert
                                                          : rmHorz;
  if (OnSelectionChanged) OnSelectionChanged();
}

bool TModelform::EditComp(TVyncomp& Comp, const std::string& FocusCompName) {
  Simulating = false;
  if (IsCase() && GetCaseType() == ctpNone && !CaseEditNoCaseType) {
    MessageDlg("No case type selected, select a case type in the project tree.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  GetComponentNames(CNameList);
  if (Comp.CompType != ctLineLink && Comp.Compform()) {
    // Only what the user changed counts: OK on a form left as it was changes nothing. A form's
    // OK may pass settings on to its neighbours (their entry output boxes): all forms count.
    const std::string Before = ComponentValuesText(*this);
    if (Comp.EditForm(FocusCompName) == mrOk && ComponentValuesText(*this) != Before)
      if (auto* M = dynamic_cast<TVynmodelcompform*>(Comp.Compform()))
        SetChangeStatus(true, M->DesignPointInputChanged ? ctModel : ctInput);
  }
  RefreshCompLabs();
  return true;
}

// ---- placement rules ---------------------------------------------------------------------------

bool TModelform::CheckAllowOnlyOneComp(const TVyncomp& AV) {
  if (!AV.AllowOnlyOneComp) return true;
  const std::string Group = Trim(AV.ModelCompGroup);
  const bool HasGroup = !Group.empty() && UpperCase(Group) != "NONE";
  for (const auto& P : FModelBox) {
    if (P.get() == &AV || P->Deleted) continue;
    if (SameText(P->Formclassname, AV.Formclassname)) {
      MessageDlg("Only one component of type " + AV.Formclassname + " (" + P->CompIDstr() +
                     ")\r\nallowed per model window!",
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (HasGroup && SameText(Trim(P->ModelCompGroup), Group)) {
      MessageDlg("Only one component of group " + Group + "\r\nallowed per model window!",
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
  }
  if (!FFocusedXmlNode) return true;
  for (const TXmlNode& C : FFocusedXmlNode.Elements()) {
    if (!IsCfgOrCase(C)) continue;
    const TVynXmlNode Child(C);
    if (TVynXmlNode F = Child.VyncompXmlNodeByFormClassNameFromCfg(AV.Formclassname, true)) {
      const std::string Cls = AV.Formclassname, ID = F.CfgRootNode().AttributeByName("ID");
      MessageDlg(Cls + " component found in child case/config " + ID + ".\r\nOnly one " + Cls +
                     " component allowed per case or config!",
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (!HasGroup) continue;
    for (const TVyncomp* G : ComponentPalette().GroupPanels(Group)) {
      TVynXmlNode F = Child.VyncompXmlNodeByFormClassNameFromCfg(G->Formclassname, true);
      if (!F) continue;
      MessageDlg(G->Formclassname + " component found in child case/config " +
                     F.CfgRootNode().AttributeByName("ID") + ".\r\n" + G->Formclassname +
                     " belongs to the " + Group + " group, as does " + AV.Formclassname +
                     ".\r\nOnly one " + Group + " group component allowed per case or config!",
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
  }
  return true;
}

bool TModelform::CheckAllowCompInCfg(const TVyncomp& Comp, TCfgType NodeType, bool DoMessage) {
  const TCfgType m = Comp.ModelConfigType;
  // Without a project node (a model of its own) every level is open.
  if (m == ctCfgNone || NodeType == ctCfgNone) return true;
  if (NodeType == ctCfgCase && m < ctCfgCase) {
    if (DoMessage)
      MessageDlg("Cannot add a Configuration component into a Case", TMsgDlgType::mtError, mbOK,
                 80100);
    return false;
  }
  if (m == ctCfgCase && NodeType <= ctCfgConfig && !Options.CaseInputInConfigs) {
    if (DoMessage)
      MessageDlg("Cannot add a Case component into a Configuration\r\nwith \"Allow Case input in "
                 "configurations\" Environment option not set",
                 TMsgDlgType::mtError, mbOK, 80101);
    return false;
  }
  // A case component may refuse the focused case itself (a case control that cannot run in its
  // case type). A copy made for this model is asked, before anything is placed or asked of the
  // user: a palette panel has no form, and another window's form knows another case.
  if (m == ctCfgCase && NodeType == ctCfgCase && IsCase() && Comp.CompType != ctLineLink) {
    const std::unique_ptr<TVyncomp> Probe = ComponentCopy(Comp);
    if (Probe->Compform() && !Probe->Compform()->CheckAllowCompInCfg(DoMessage)) return false;
  }
  return true;
}

// ---- the selection -----------------------------------------------------------------------------

bool TModelform::AllowSelectedCompsMove() {
  StretchHandleHint.clear();
  if (IsCase())
    for (const TVyncomp* P : StretchHandle1.Children())
      if (IsLinkedKind(*P)) {
        StretchHandleHint = "Cannot move/rotate Config or Linked component\r\n" + P->MessageIDstr() +
                            " in a Case.";
        return false;
      }
  DoStretchHandleChildsMovedHint();
  return true;
}

bool TModelform::CanSelectedCompsBeDeleted() const {
  if (!FFocusedXmlNode) return false;
  for (const TVyncomp* P : StretchHandle1.Children())
    if (!FFocusedXmlNode.HasParentVynComponent(P->ShortIDstr(), P->CompType) ||
        dynamic_cast<const TCtrlForm*>(P->Compform()))
      return true;
  return false;
}

void TModelform::DeleteSelectedComps(bool DeleteInChilds) {
  if (!StretchHandle1.Attached()) return;
  Multiattach = false;
  const std::vector<TVyncomp*> Selected = StretchHandle1.Children();
  StretchHandle1.Detach();  // before any panel goes
  UnlinkAll();
  bool Any = false;
  for (TVyncomp* P : Selected)
    if (DeleteComp(P, true, DeleteInChilds)) Any = true;
  if (Any) {
    SetChangeStatus(true, ctModel);
    TryAlllinks();
  }
  if (OnSelectionChanged) OnSelectionChanged();
}

std::string TModelform::SelectedCompsChildsMovedOrRotatedMessage() const {
  std::string Msg;
  if (!FFocusedXmlNode) return Msg;
  for (const TVyncomp* P : StretchHandle1.Children())
    for (const TXmlNode& C : FFocusedXmlNode.Elements()) {
      if (C.Name() != "Case" && C.Name() != "Config") continue;
      const TVynXmlNode El =
          TVynXmlNode(C).FindNodebyIDPath("/Components/TVyncomp:" + P->ShortIDstr(), C, TXmlNode());
      if (!El || !(El.HasAttribute("Left") || El.HasAttribute("Top") || El.HasAttribute("RotAngle")))
        continue;
      if (!Msg.empty()) Msg += "\r\n";
      Msg += "Component \"" + P->CompIDstr() + "\" has been moved/rotated in child " + C.Name() +
             " \"" + C.AttributeByName("ID") + "\".";
    }
  return Msg;
}

void TModelform::DoStretchHandleChildsMovedHint() {
  const std::string Msg = SelectedCompsChildsMovedOrRotatedMessage();
  if (!Msg.empty()) StretchHandleHint = "Warning:\r\n" + Msg;
}

void TModelform::SelectComp(TVyncomp& Comp, bool ShiftOrCtrl) {
  const bool WasEmpty = !StretchHandle1.Attached();
  Multiattach = ShiftOrCtrl;
  if (!Multiattach) StretchHandle1.Detach();
  StretchHandle1.Attach(&Comp);
  JustAttached = true;
  StretchHandle1.ResizeMode = Comp.CompType != ctLineLink ? rmNone
                              : Comp.Height > Comp.Width  ? rmVert
                                                          : rmHorz;
  DetachClickEnabled = true;
  SingleClickEditComp = WasEmpty && StretchHandle1.ChildCount() == 1;
  if (OnSelectionChanged) OnSelectionChanged();
}

void TModelform::ModelBoxMouseUp(bool ShiftOrCtrl, const TPanelRect* Band) {
  if (!ShiftOrCtrl && DetachClickEnabled) StretchHandle1.Detach();
  DetachClickEnabled = true;
  if (Band) {
    TPanelRect R = *Band;
    if (R.Width < 0) R.Left += R.Width, R.Width = -R.Width;
    if (R.Height < 0) R.Top += R.Height, R.Height = -R.Height;
    for (const auto& P : FModelBox)
      if (P->Visible && PanelRect(*P).Intersects(R)) StretchHandle1.Attach(P.get());
    if (StretchHandle1.ChildCount() > 1) StretchHandle1.ResizeMode = rmNone;
  }
  if (OnSelectionChanged) OnSelectionChanged();
}

void TModelform::StretchHandle1EndDrag() {
  // A drag that brought the selection back where it was (or onto the grid point it stood on)
  // moved nothing: the panels keep their place and order, and nothing counts as changed.
  if (!StretchHandle1.LastSized() && StretchHandle1.LastMoveX() == 0 && StretchHandle1.LastMoveY() == 0) {
    StretchHandleHint.clear();
    return;
  }
  for (TVyncomp* P : StretchHandle1.Children()) {
    BringToFront(P);
    if (P->Width != P->Wold || P->Height != P->Hold) CompResize(*P);
  }
  if (!StretchHandle1.LastSized())
    SnapToNeighbour(*this, StretchHandle1.Children(),
                    TSnapMove{StretchHandle1.LastMoveX(), StretchHandle1.LastMoveY()});
  StretchHandle1.Refit();
  TryAlllinks();
  SetChangeStatus(true, ctModel);
  StretchHandleHint.clear();
  if (OnSelectionChanged) OnSelectionChanged();
}

TVyncomp* TModelform::XYOverVyncomp(int X, int Y) const {
  for (auto It = FModelBox.rbegin(); It != FModelBox.rend(); ++It)
    if ((*It)->Visible && PanelRect(**It).Contains(X, Y)) return It->get();
  return nullptr;
}

TVynLink* TModelform::XYOverLink(int X, int Y) const {
  // Points may stand out of their panel's edge: every visible panel's points are looked at, the
  // panel drawn last first.
  for (auto It = FModelBox.rbegin(); It != FModelBox.rend(); ++It) {
    const TVyncomp& C = **It;
    if (!C.Visible) continue;
    for (const auto& L : C.Links())
      if (L->Visible && TPanelRect{C.Left + L->Left, C.Top + L->Top, L->Width, L->Height}.Contains(X, Y))
        return L.get();
  }
  return nullptr;
}

bool TModelform::LinkMouseDown(TVynLink& Link, bool ShiftOrCtrl) {
  bool Asked = false;
  const TLinktype T = Link.Ltype();
  const bool GasPath = T == ltIn1 || T == ltIn2 || T == ltOut1 || T == ltOut2;
  if (GasPath && Link.StationLab) {
    Link.GetStationNr();
    SetChangeStatus(true, ctModel);
    Asked = true;
  }
  if (TVyncomp* P = Link.Parent(); P && P->CompType == ctLineLink) SelectComp(*P, ShiftOrCtrl);
  if (OnSelectionChanged) OnSelectionChanged();
  return Asked;
}

bool TModelform::EditFlightConditions(const std::string& FocusCompName) {
  if (!FlightConditionsForm) return false;
  if (FlightConditionsForm->TransGrid)
    FlightConditionsForm->TransGrid->SetConfirmDelete(Options.ConfirmGridRowDel);
  const std::string Before = StoredInputValuesText(*FlightConditionsForm);
  if (FlightConditionsForm->ShowModalFocused(FocusCompName) != mrOk) return false;
  if (StoredInputValuesText(*FlightConditionsForm) != Before) SetChangeStatus(true, ctInput);
  return true;
}

int TModelform::EditOptionsForm(TFieldForm& Form, const std::string& FocusFieldID,
                                bool* Changed) {
  const std::string Before = StoredInputValuesText(Form);
  const int Result = Form.ShowModalFocused(FocusFieldID);
  const bool Did = Result == mrOk && StoredInputValuesText(Form) != Before;
  if (Did) SetChangeStatus(true, ctInput);
  if (Changed) *Changed = Did;
  return Result;
}

// ---- drops and the clipboard -------------------------------------------------------------------

TVyncomp* TModelform::DropPaletteComp(const TVyncomp& PalettePanel, int X, int Y) {
  if (!CheckAllowOnlyOneComp(PalettePanel) ||
      !CheckAllowCompInCfg(PalettePanel, GetFocusedXmlNodeType(), true))
    return nullptr;
  StretchHandle1.Detach();
  Multiattach = false;
  TVyncomp* New = nullptr;
  if (!AddComponentCopy(PalettePanel, New, xyaAbs, X, Y) || !New) return New;
  // Dropped a few pixels short of a neighbour (or into it), it comes to rest against it.
  const int Left = New->Left, Top = New->Top;
  SnapToNeighbour(*this, {New}, std::nullopt);
  if (New->Left != Left || New->Top != Top) {
    StretchHandle1.Refit();
    TryAlllinks();
  }
  return New;
}

bool TModelform::DropSelection(TModelform& Source, bool Move, int X, int Y, int OffsetX,
                               int OffsetY) {
  TStretchHandle& H = Source.StretchHandle1;
  const std::vector<TVyncomp*> Selected = H.Children();
  if (Selected.empty()) return false;
  // Every panel is checked before any is copied: a refused drop copies nothing, and a refused
  // move leaves its source as it was.
  for (const TVyncomp* P : Selected)
    if (!CheckAllowOnlyOneComp(*P) || !CheckAllowCompInCfg(*P, GetFocusedXmlNodeType(), true) ||
        (Move && !Source.MayMoveOut(*P)))
      return false;
  if (&Source != this) StretchHandle1.Detach();
  Multiattach = true;
  X = std::max(X, OffsetX);
  Y = std::max(Y, OffsetY);
  const int dx = X - OffsetX - H.Bounds().Left, dy = Y - OffsetY - H.Bounds().Top;
  std::vector<TVyncomp*> Copies, Arrived;
  for (TVyncomp* P : Selected) {
    TVyncomp* New = nullptr;
    AddComponentCopy(*P, New, xyaAbs, P->Left + dx + P->Width / 2, P->Top + dy + P->Height / 2);
    if (!New) continue;
    Copies.push_back(New);
    Arrived.push_back(P);
  }
  if (Move) {
    // Only what arrived leaves the source; a panel whose copy was refused stays where it was.
    if (!Arrived.empty()) {
      Source.UnlinkAll();
      for (TVyncomp* P : Arrived) Source.RemoveComponent(P);
      Source.TryAlllinks();
      Source.SetChangeStatus(true, ctModel);
    }
    if (Source.OnSelectionChanged) Source.OnSelectionChanged();
  } else if (&Source == this) {
    for (TVyncomp* P : Selected) StretchHandle1.ReleaseChild(P);
  }
  // The dropped selection, like a dropped component, comes to rest against a neighbour it was put
  // near (the panels it was copied from count as neighbours only while they stay).
  if (!Copies.empty()) {
    SnapToNeighbour(*this, Copies, std::nullopt);
    StretchHandle1.Refit();
    TryAlllinks();
  }
  DetachClickEnabled = true;
  if (OnSelectionChanged) OnSelectionChanged();
  return Arrived.size() == Selected.size();
}

bool TModelform::MayMoveOut(const TVyncomp& P) {
  // Moved out, a panel leaves this node as Delete takes it off: what Delete refuses here, and a
  // panel a parent node holds (which the save would keep, whatever the panel shows), stays.
  if (IsCase() && (IsConfigComponent(P) || IsLinkedKind(P))) {
    MessageDlg("Cannot move Configuration or Linked components out of a Case.\r\n\r\n(" +
                   P.MessageIDstr() + ")",
               TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }
  if (CompHasParentVyncomponent(P)) {
    MessageDlg("Cannot move components inherited from parent Case or Config.\r\n\r\n(" +
                   P.MessageIDstr() + ")",
               TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }
  return true;
}

void TModelform::CopyToCompClipBoard() {
  VynCompClipboardList.clear();
  CopyClipBoardCount = 0;
  for (const TVyncomp* P : StretchHandle1.Children()) {
    std::unique_ptr<TVyncomp> C = ComponentCopy(*P);
    C->SetOwner(nullptr);  // the clipboard outlives the window
    VynCompClipboardList.push_back(std::move(C));
  }
  ClipBoardCompsSource = this;
}

void TModelform::CopyFromCompClipBoard() {
  StretchHandle1.Detach();
  Multiattach = true;
  ++CopyClipBoardCount;
  const int n = ClipBoardCompsSource == this ? CopyClipBoardCount : CopyClipBoardCount - 1;
  const int Offset = StretchHandle1.GridX() * n + 1;
  for (const auto& C : VynCompClipboardList) {
    if (!CheckAllowOnlyOneComp(*C) || !CheckAllowCompInCfg(*C, GetFocusedXmlNodeType(), true)) break;
    TVyncomp* New = nullptr;
    AddComponentCopy(*C, New, xyaRel, Offset, Offset);
  }
}

void TModelform::SelectAllComps() {
  StretchHandle1.Detach();
  for (const auto& P : FModelBox)
    if (P->Visible) StretchHandle1.Attach(P.get());
  if (StretchHandle1.ChildCount() > 1) StretchHandle1.ResizeMode = rmNone;
  DetachClickEnabled = true;
  if (OnSelectionChanged) OnSelectionChanged();
}

TCtrlForm* TModelform::ActivatableCtrlForm(const TVyncomp& Panel) {
  auto* C = dynamic_cast<TCtrlForm*>(Panel.Compform());
  if (!C || !C->ActiveCheckFld().Visible()) return nullptr;
  return SameText(TrimView(C->ActiveCheckFld().Caption()), "Active") ? C : nullptr;
}

void TModelform::ActivateCtrlComponentActionExecute() {
  // Only the controls whose box the user sees: a hidden box stays as its form keeps it (the
  // external interface's component, for one, is always active).
  bool Toggled = false;
  for (TVyncomp* P : StretchHandle1.Children())
    if (TCtrlForm* C = ActivatableCtrlForm(*P)) {
      C->ActiveCheckFld().SetChecked(!C->ActiveCheckFld().Checked());
      C->SetDescrLabelCaption();
      Toggled = true;
    }
  // A control switched by the menu is switched as in its window: what it drove is the user's
  // again at once.
  if (Toggled) SetChangeStatus(true, ctInput);
}

bool TModelform::RestoreDeletedComp(TVyncomp& Comp) {
  if (!Comp.Deleted || !CheckAllowOnlyOneComp(Comp)) return false;
  Comp.Deleted = false;
  Comp.Left = Comp.Top = 10;
  Comp.Visible = true;
  SetChangeStatus(true, ctModel);
  // The view draws it at once, as it draws a panel that went.
  if (OnSelectionChanged) OnSelectionChanged();
  return true;
}

void TModelform::MoveSelectedInCalcOrder(bool ToEnd) {
  if (StretchHandle1.ChildCount() != 1) return;
  TVyncomp* P = StretchHandle1.GetChildControl(0);
  if (P->CompType != ctNoLink) return;
  // The panel order is the calculation order of unlinked components.
  ToEnd ? BringToFront(P) : SendToBack(P);
  SetChangeStatus(true, ctModel);
}

}  // namespace vyn
