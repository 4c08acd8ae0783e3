// What the design point was made from, and the start of a run, which compares the model with it.
//
// The design point belongs to what a save stores of the model: the components on the panel
// (deleted or not), and of each component, the ambient conditions and every option set each
// field a save writes (numbers, boxes, choices, texts, tables) with the data the next run reads
// from each map. Only what is known to be no input of the design point is left out: off-design
// input and what the run itself computes (TModelform::DesignPointReads); an input nobody
// classified counts. Whatever changes one of them between runs (a window, a menu, a drop, a
// delete, a restore from the deleted list, a move, a node change, a library call, a map opened
// in its frame), the next run finds it here and calculates the design point first, as a fresh
// load of the project does. Nobody has to remember to say so.
//
// A run start costs little: each form's part is kept until one of its fields changes (every
// setter tells the form, TFieldForm::FieldChanges), so only the parts of forms changed since the
// last comparison are walked again; the panels, and the data each map gives (a stat of each map
// file), are looked at every time.
#include <cstdint>
#include <filesystem>
#include <typeinfo>

#include "kernel/compbase/kernelutils.h"
#include "model/mapintf.h"
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/project/storedforms.h"
#include "model/transientsource.h"
#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/storedvalues.h"
#include "numfields/timeseriesgrid.h"
#include "support/datahash.h"
#include "support/projectpaths.h"

namespace vyn {

namespace {

// What the user gave a table: its size and every cell below the titles but those a run or a
// check fills (the result columns), and without OffDesign those of a column of off-design input
// (tagged so), as held.
void AddTable(TDataHash& H, const TNumGrid& G, bool OffDesign) {
  H.Number(std::uint64_t(G.RowCount()));
  H.Number(std::uint64_t(G.ColCount()));
  for (int Col = 0; Col < G.ColCount(); ++Col) {
    if (G.IsResultColumn(Col) ||
        (!OffDesign && Col < G.Columns().Count() && IsOffDesignInputTag(G.Columns()[Col].Tag())))
      continue;
    for (int Row = G.FixedRows(); Row < G.RowCount(); ++Row) H.Text(G.Cells(Col, Row));
  }
}

}  // namespace

void AddStoredInput(TDataHash& H, TControlBase& Field, bool OffDesign) {
  // What the user gave Field, as a save stores it (a choice by its text, wherever it stands in
  // its list). The common kinds are told by their exact type, without building the stored text: a
  // cast down a field's hierarchy costs more than all the rest of a field's share here.
  const std::type_info& T = typeid(Field);
  if (T == typeid(TNumFld)) {
    const auto& N = static_cast<const TNumFld&>(Field);
    // The value as held, not as shown: a run may change a field's unit or format (a control's
    // design input takes its input's kind) without changing what it holds. An expression is
    // its text: the value it gives follows the outputs of the last run.
    if (N.HoldsExpression())
      H.Text(N.Text());
    else
      H.Number(N.HeldValue());
  } else if (T == typeid(TCheckFld)) {
    H.Number(std::uint64_t(static_cast<const TCheckFld&>(Field).State()));
  } else if (T == typeid(TComboBoxFld)) {
    H.Text(static_cast<const TComboBoxFld&>(Field).Text());
  } else if (T == typeid(TStringFld)) {
    H.Text(static_cast<const TStringFld&>(Field).Text());
  } else if (T == typeid(TRadioBtnFld)) {
    H.Number(std::uint64_t(static_cast<const TRadioBtnFld&>(Field).Checked()));
  } else if (T == typeid(TRadioGrpFld)) {
    H.Number(std::uint64_t(static_cast<const TRadioGrpFld&>(Field).ItemIndex()));
  } else if (T == typeid(TMemoFld)) {
    const auto& Memo = static_cast<const TMemoFld&>(Field);
    for (const std::string& Line : Memo.Lines()) H.Text(Line);
    H.Number(std::uint64_t(Memo.Lines().size()));
  } else if (T == typeid(TNumGrid) || T == typeid(TTimeSeriesGrid)) {
    AddTable(H, static_cast<const TNumGrid&>(Field), OffDesign);
  } else {
    H.Text(StoredInputText(Field));
  }
}

std::uint64_t TModelform::FormSource(std::size_t Index, const TFieldForm& Form,
                                     const std::string& Folder) const {
  if (Index >= FFormSources.size()) FFormSources.resize(Index + 1);
  TFormSource& S = FFormSources[Index];
  // Of Form, every stored field the design point reads, in the order a save writes them, walked
  // again only when one of the form's fields changed since: what the form says its design point
  // reads follows from its fields. Its maps are found on the way (each map control frame is a
  // frame of stored fields).
  if (S.Form != &Form || S.Identity != Form.FormIdentity() || S.Changes != Form.FieldChanges()) {
    const TDesignInputs Inputs(*this, Form);
    TDataHash H;
    S.Maps.clear();
    const TFrame* Last = nullptr;
    ForEachStoredControl(Form, [&](TControlBase& C, const TFrame* Frame) {
      if (Frame && Frame != Last) {
        Last = Frame;
        if (const auto* Map = dynamic_cast<const IMapControlFrame*>(Frame)) S.Maps.push_back(Map);
      }
      if (C.AsNumFld()->GetNoSaveWrite() || !Inputs.Reads(C)) return;
      AddStoredInput(H, C, false);
    });
    S.Form = &Form;
    S.Identity = Form.FormIdentity();
    S.Changes = Form.FieldChanges();
    S.Fields = H.Value();
  }
  if (S.Maps.empty()) return S.Fields;
  // The data its maps give the next run, looked at every time: a map's tables, or the file a file
  // map reads, changed on disk, which no field of the form tells.
  TDataHash H;
  H.Number(S.Fields);
  for (const IMapControlFrame* Map : S.Maps) H.Number(Map->RunDataHash(Folder));
  return H.Value();
}

std::uint64_t TModelform::DesignPointSource() const {
  // A map file named relative to the project is read from the project's folder.
  const std::string Folder = std::filesystem::path(ProjectFileName).has_parent_path()
                                 ? vyn::ProjectFolder(ProjectFileName)
                                 : std::string();
  // The panel order is the calculation order of the components without links only: a linked
  // panel brought to the front by a drag changes nothing of the design point.
  TDataHash Unlinked;
  std::uint64_t Linked = 0;
  std::size_t Index = 0;
  ForEachStoredForm(*this, [&](const TFieldForm* Form, const TVyncomp* P, std::string_view Set, bool) {
    if (!P) {
      Unlinked.Text(Set);
      Unlinked.Number(FormSource(Index++, *Form, Folder));
      return;
    }
    TDataHash Own;
    TDataHash& H = P->CompType == ctNoLink ? Unlinked : Own;
    H.Text(P->Name());
    H.Text(P->Formclassname);
    H.Number(std::uint64_t(P->Deleted));
    if (Form) H.Number(FormSource(Index++, *Form, Folder));
    if (&H == &Own) Linked += Own.Value();
  });
  Unlinked.Number(Linked);
  return Unlinked.Value();
}

TModelform::TRunStart::TRunStart(TModelform& M, bool Continues)
    : FBegins(TRunWriteRecord::Active() != M.LoadedValues.get()), FScope(*M.LoadedValues, Continues) {
  // Compared as the run's record left the model at its start: a value a driver wrote in an
  // earlier run is back to the user's, as it was when the design point's run started.
  if (!FBegins || Continues) return;
  M.FRunFirstPoint = true;
  M.FRunStartSource = M.DesignPointSource();
  if (M.CalcMode >= cmDesign && M.FRunStartSource != M.FDesignPointMadeFrom) M.DesignPointOutdated();
}

}  // namespace vyn
