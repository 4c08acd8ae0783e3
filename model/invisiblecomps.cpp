/*
 * Collects bleed, shaft and deleted-component data from the forms of the model's components into
 * two XML documents and a list, and writes renumbered bleeds back into the grids. Forms are
 * reached only through field names, so a component lacking a given grid or field simply adds
 * nothing. Each bleed entry carries its component name, grid name and row, which is the address
 * the renumbering later uses to find the cell again. Sorting reorders the document itself, and
 * renumbering counts in that order, so the listing has to reflect the current grids before bleeds
 * are sorted or renumbered. Listeners are told through OnChanged once the data is complete.
 */
#include "model/invisiblecomps.h"

#include <algorithm>
#include <cmath>

#include "kernel/compbase/vyncomp.h"
#include "kernel/compbase/vyncompform.h"
#include "model/modelform.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr const char* OutGroup = "Bleed Outflow";
constexpr const char* InGroup = "Bleed Inflow";

// Null when the component has no form, the form has no field of that name, or the field is not a
// grid; callers test for this.
TNumGrid* GridOf(const TVyncomp& P, const char* Name) {
  TVyncompform* F = P.Compform();
  return F ? dynamic_cast<TNumGrid*>(F->FindNumFld(Name)) : nullptr;
}

// A number as a grid cell or an attribute shows it; Default when it is none (or not finite).
double NumberOf(std::string_view Text, double Default) {
  double V = 0;
  return TryStrToFloat(Trim(Text), V) && std::isfinite(V) ? V : Default;
}

// Blank or non-numeric text counts as 0, so a row without a source number fails the callers'
// greater-than-zero tests.
double CellNumber(const TNumGrid& G, int Col, int Row) {
  return NumberOf(G.Cells(Col, Row), 0);
}

// Finds or creates the group, so entries from all components and grids gather under one node, and
// a group nobody needs is never made.
TXmlNode Group(TXmlNode Root, const char* ID) {
  if (TXmlNode G = Root.NodeByAttributeValue("Bleed", "ID", ID)) return G;
  TXmlNode G = Root.NodeNew("Bleed");
  G.SetAttribute("ID", ID);
  return G;
}

// Reorders the children of Parent (stable).
template <class TLess>
void SortChildren(TXmlNode Parent, TLess Less) {
  // The child list is copied first, because moving nodes while walking them would disturb the
  // walk. Moving each one to the end in sorted order leaves the whole set sorted.
  std::vector<TXmlNode> Items = Parent.Elements();
  std::stable_sort(Items.begin(), Items.end(), Less);
  for (TXmlNode& N : Items) Parent.Handle().append_move(N.Handle());
}

// An entry without an integer ID counts as -1 and so sorts ahead of the numbered ones.
std::int64_t IdOf(const TXmlNode& N) { return N.AttributeAsIntegerDef("ID", -1); }

void SortByID(TXmlNode Group) {
  SortChildren(Group, [](const TXmlNode& A, const TXmlNode& B) { return IdOf(A) < IdOf(B); });
}

// An in-flow entry of a grid row whose column 1 names the source bleed.
void AddInflow(TXmlNode G, const std::string& Name, const TNumGrid& Grid, int Row,
               const char* GridName, int FractionCol) {
  // For an in-flow, BleedType holds the number of the source bleed, whereas for an out-flow it
  // holds the kind. RenumberBleeds relies on this difference.
  TXmlNode E = G.NodeNew("Component");
  E.SetAttribute("CompName", Name);
  E.SetAttribute("ID", Trim(Grid.Cells(0, Row)));
  E.SetAttribute("BleedType", Trim(Grid.Cells(1, Row)));
  E.SetAttribute("BleedFraction", Trim(Grid.Cells(FractionCol, Row)));
  E.SetAttributeAsInteger("RowInGrid", Row);
  E.SetAttribute("InOrOut", "In");
  E.SetAttribute("Grid", GridName);
}

std::string IntText(std::int64_t V) { return std::to_string(V); }

}  // namespace

TInvisibleCompsFrame::TInvisibleCompsFrame(TModelform& Model) : FModel(Model) {
  CreateAndInitObjects();
}

void TInvisibleCompsFrame::CreateAndInitObjects() {
  // Both documents get an empty root here, so sorting or renumbering before the first listing
  // finds a root without groups.
  ModelShaftsXmlDoc.New("ShaftsInfo");
  ModelBleedsXmlDoc.New("BleedsInfo");
}

void TInvisibleCompsFrame::ShowItems() {
  ListShaftComponentsInXmlDoc();
  ListBleedsInXmlDoc();
  ListDeletedComps();
  if (OnChanged) OnChanged();
}

void TInvisibleCompsFrame::ListShaftComponentsInXmlDoc() {
  TXmlNode Root = ModelShaftsXmlDoc.New("ShaftsInfo");
  for (const auto& P : FModel.ModelBox()) {
    TVyncompform* F = P->Compform();
    if (!F || P->Deleted) continue;
    auto* Shaft = dynamic_cast<TStringFld*>(F->FindNumFld("ShaftID"));
    if (!Shaft) continue;
    // The kind by the panel's class name: turbomachines name theirs, shaft controls are controls.
    const std::string Cls = UpperCase(P->Formclassname);
    std::string Type = "Control";
    // LIFTFAN must be tested before FAN, since every name containing the first also contains the
    // second.
    if (Cls.find("LIFTFAN") != std::string::npos)
      Type = "Lift Fan";
    else if (Cls.find("FAN") != std::string::npos)
      Type = "Fan";
    else if (Cls.find("TURBIN") != std::string::npos)
      Type = "Turbine";
    else if (Cls.find("COMPR") != std::string::npos)
      Type = "Compressor";
    std::string ID = Trim(Shaft->Text());
    // Components with a blank shaft ID are gathered under one common placeholder shaft.
    if (ID.empty()) ID = "<not set>";
    TXmlNode S = Root.NodeByAttributeValue("Shaft", "ID", ID);
    if (!S) {
      S = Root.NodeNew("Shaft");
      S.SetAttribute("ID", ID);
    }
    TXmlNode C = S.NodeNew("Component");
    C.SetAttribute("ID", F->CompNameText());
    C.SetAttribute("CompType", Type);
  }
}

void TInvisibleCompsFrame::ListBleedsInXmlDoc() {
  TXmlNode Root = ModelBleedsXmlDoc.New("BleedsInfo");
  for (const auto& P : FModel.ModelBox()) {
    TVyncompform* F = P->Compform();
    if (!F) continue;
    const std::string Name = F->CompNameText();
    if (const TNumGrid* B = GridOf(*P, "BleedsGrid")) {
      const int First = B->FixedRows(), Last = B->RowCount();
      // A grid whose single data row is "None" holds no bleed, so it must not create the out-flow
      // group. In longer grids such rows are skipped one by one below.
      const bool OnlyNone =
          Last - First == 1 && UpperCase(Trim(B->Cells(1, First))) == "NONE";
      if (!OnlyNone && Last > First) {
        TXmlNode G = Group(Root, OutGroup);
        for (int r = First; r < Last; ++r) {
          if (UpperCase(Trim(B->Cells(1, r))) == "NONE") continue;
          TXmlNode E = G.NodeNew("Component");
          E.SetAttribute("CompName", Name);
          E.SetAttribute("ID", Trim(B->Cells(0, r)));
          E.SetAttribute("BleedType", Trim(B->Cells(1, r)));
          E.SetAttribute("BleedFlow", Trim(B->Cells(2, r)));
          E.SetAttribute("BleedFraction", Trim(B->Cells(3, r)));
          E.SetAttribute("dHFraction", Trim(B->Cells(4, r)));
          E.SetAttributeAsInteger("RowInGrid", r);
          E.SetAttribute("InOrOut", "Out");
          E.SetAttribute("Grid", "BleedsGrid");
        }
        SortByID(G);
      }
    }
    if (const TNumGrid* In = GridOf(*P, "BleedinFlowGrid"); In && In->DataRowCount() > 0) {
      TXmlNode G = Group(Root, InGroup);
      for (int r = In->FixedRows(); r < In->RowCount(); ++r)
        if (CellNumber(*In, 1, r) > 1e-14) AddInflow(G, Name, *In, r, "BleedinFlowGrid", 2);
      SortByID(G);
    }
    // Only the first data row is looked at; the row count is tested before that cell is read.
    if (const TNumGrid* Ngv = GridOf(*P, "NGVCoolingFlowGrid");
        Ngv && Ngv->DataRowCount() > 0 && CellNumber(*Ngv, 1, Ngv->FixedRows()) > 0) {
      TXmlNode G = Group(Root, InGroup);
      AddInflow(G, Name, *Ngv, Ngv->FixedRows(), "NGVCoolingFlowGrid", 2);
      SortByID(G);
    }
    if (const TNumGrid* Cool = GridOf(*P, "CoolingFlowsGrid"); Cool && Cool->DataRowCount() > 0) {
      TXmlNode G = Group(Root, InGroup);
      for (int r = Cool->FixedRows(); r < Cool->RowCount(); ++r)
        if (CellNumber(*Cool, 1, r) > 1e-14) AddInflow(G, Name, *Cool, r, "CoolingFlowsGrid", 2);
      SortByID(G);
    }
  }
}

// Components without a form are left out, as both name and class come from it.
void TInvisibleCompsFrame::ListDeletedComps() {
  DeletedComponents.clear();
  for (const auto& P : FModel.ModelBox())
    if (P->Deleted && P->Compform())
      DeletedComponents.push_back({P->Compform()->CompNameText(), P->Compform()->ClassName()});
}

// Any column other than 0 or 1 keeps the order but still notifies the view. The order chosen here
// decides the numbers RenumberBleeds hands out.
void TInvisibleCompsFrame::SortBleedsByColumn(int Column) {
  const TXmlNode Root = ModelBleedsXmlDoc.Root();
  for (TXmlNode G : Root.Elements()) {
    if (Column == 0)
      SortChildren(G, [](const TXmlNode& A, const TXmlNode& B) {
        const std::string NA = A.AttributeByName("CompName"), NB = B.AttributeByName("CompName");
        if (NA != NB) return NA < NB;
        // Rows of one component keep their grid order.
        return A.AttributeAsIntegerDef("RowInGrid", 0) < B.AttributeAsIntegerDef("RowInGrid", 0);
      });
    else if (Column == 1)
      SortByID(G);
  }
  if (OnChanged) OnChanged();
}

void TInvisibleCompsFrame::RenumberBleeds() {
  const TXmlNode Root = ModelBleedsXmlDoc.Root();
  const TXmlNode Out = Root.NodeByAttributeValue("Bleed", "ID", OutGroup);
  const TXmlNode In = Root.NodeByAttributeValue("Bleed", "ID", InGroup);
  std::vector<TXmlNode> Ins = In ? In.Elements() : std::vector<TXmlNode>{};
  int i = 0;
  // In-flows have their own sequence, independent of the out-flow numbers; their sources are still
  // the old ones at this point.
  for (TXmlNode E : Ins) E.SetAttribute("ID", IntText(++i));
  // Each in-flow is remapped at most once, so a source renumbered onto a number still to come
  // is not taken along a second time.
  std::vector<bool> Updated(Ins.size(), false);
  i = 0;
  if (Out)
    for (TXmlNode E : Out.Elements()) {
      const std::string Old = E.AttributeByName("ID");
      const std::string New = IntText(++i);
      E.SetAttribute("ID", New);
      // With out-flows shown as 3, 1, the first becomes 1 and an in-flow fed by 3 now reads 1. The
      // second then turns from 1 into 2, and without the flag that in-flow would wrongly follow it
      // to 2.
      for (std::size_t k = 0; k < Ins.size(); ++k) {
        if (Updated[k]) continue;
        // Compared as numbers: a grid may show a source as "3" or "3.0".
        const double Src = NumberOf(Ins[k].AttributeByName("BleedType"), -1);
        // The two defaults differ, so two unreadable texts never match each other.
        const double Was = NumberOf(Old, -2);
        if (Src == Was) {
          Ins[k].SetAttribute("BleedType", New);
          Updated[k] = true;
        }
      }
    }

  // Back into the components' grids. Only a number that changed there changes the model: a model
  // without bleeds, or with bleeds numbered in order already, is as it was.
  bool Changed = false;
  const auto Put = [&Changed](TNumGrid& G, int Col, int Row, const std::string& Text) {
    if (G.Cells(Col, Row) == Text) return;
    G.SetCells(Col, Row, Text);
    Changed = true;
  };
  for (const auto& P : FModel.ModelBox()) {
    TVyncompform* F = P->Compform();
    if (!F) continue;
    const std::string Name = F->CompNameText();
    const auto Write = [&](TXmlNode Group, const std::string& GridName, bool Number,
                           bool Source) {
      if (!Group) return;
      TNumGrid* G = GridOf(*P, GridName.c_str());
      if (!G) return;
      for (TXmlNode E : Group.Elements()) {
        if (E.AttributeByName("CompName") != Name || E.AttributeByName("Grid") != GridName)
          continue;
        const auto Row = E.AttributeAsIntegerDef("RowInGrid", 0);
        // A missing row number reads as 0 and is skipped, as is a row beyond the grid's present
        // end.
        if (Row <= 0 || Row >= G->RowCount()) continue;
        if (Number) Put(*G, 0, int(Row), E.AttributeByName("ID"));
        if (Source) Put(*G, 1, int(Row), E.AttributeByName("BleedType"));
      }
    };
    // Column 1 of an out-flow is its kind, not a source number, so it is left alone.
    Write(Out, "BleedsGrid", true, false);
    Write(In, "BleedinFlowGrid", true, true);
    // The cooling grids number their rows themselves; only the source bleed changes.
    Write(In, "NGVCoolingFlowGrid", false, true);
    Write(In, "CoolingFlowsGrid", false, true);
  }
  if (Changed) FModel.SetChangeStatus(true, ctModel);
  // Fires even when no grid cell changed, since the documents' IDs were rewritten.
  if (OnChanged) OnChanged();
}

// Only the first deleted component with that name is tried, even if the model refuses it. The list
// is refreshed either way.
bool TInvisibleCompsFrame::RestoreDeletedComponent(const std::string& Name) {
  bool Restored = false;
  for (const auto& P : FModel.ModelBox())
    if (P->Deleted && P->Compform() && P->Compform()->CompNameText() == Name) {
      // The model's own rule (one-instance components) and its panel, which it tells.
      Restored = FModel.RestoreDeletedComp(*P);
      break;
    }
  ListDeletedComps();
  if (OnChanged) OnChanged();
  return Restored;
}

}  // namespace vyn
