// A gas path component's outputs: the names of its station parameters, the values it adds to the
// model's output data arrays or operating point report, its measurement parameters, the output
// choices it shares with its neighbours, and its report lines.
//
// Output names are "<quantity><station>": the station is the link's station number (or "in1",
// "out1", ... with the component suffix when station numbers are off); ratios and changes carry
// "1"/"2" on components with a second entry or exit, and the component suffix. A gathering runs in
// every model evaluation, so names are composed in a buffer on the stack, not in new strings.
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "components/gaspath/giocomp.h"
#include "components/gaspath/outname.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// The entry-side output boxes and their exit-side twins, which linked components keep in step.
constexpr std::array<std::pair<const char*, const char*>, 9> EntryExitBoxes = {{
    {"Optin", "Optout"},
    {"Opsin", "Opsout"},
    {"Ottin", "Ottout"},
    {"Otsin", "Otsout"},
    {"Owin", "Owout"},
    {"OHSin", "OHSout"},
    {"OCpGmRhoRin", "OCpGmRhoRout"},
    {"OGCin", "OGCout"},
    {"ORNIRein", "ORNIReout"},
}};

// Properties of a station's gas; no value (NaN) for a station nothing has reached yet (the output
// names are also gathered before any calculation).
bool HasGas(const TGasconditions& GC) {
  return GC.Tt > 0 && !Composition_is_Empty(GC.Composition);
}
constexpr double NoGas = std::numeric_limits<double>::quiet_NaN();
double StationRH(const TGasconditions& GC) { return HasGas(GC) ? RH(GC.Composition, GC.Tt) : NoGas; }
double StationR(const TGasconditions& GC) { return HasGas(GC) ? FR(GC.Composition) : NoGas; }

// Gives null for a missing form, an unknown name or a control of another type, so callers need a
// single test.
TCheckFld* CheckBox(const TVyncompform* Form, const char* Name) {
  return Form ? dynamic_cast<TCheckFld*>(Form->FindComponent(Name)) : nullptr;
}

}  // namespace

// ---- name parts ---------------------------------------------------------------------------------

const std::string& TGasiocompform::StationText(TLinktype Link) {
  // The text is made again only when the link's number changed (names are made in every
  // evaluation).
  TStationText& S = FStationTexts[static_cast<std::size_t>(Link - ltIn1)];
  const double Nr = Owner() ? Owner()->LinkStationNr(Link) : -11;
  // Valid covers the first call, when no number has been stored yet. Without an owner the text is
  // empty, and it is remembered like any other.
  if (!S.Valid || S.Nr != Nr) {
    S.Text = Owner() ? Owner()->LinkStationStr(Link) : std::string();
    S.Nr = Nr;
    S.Valid = true;
  }
  return S.Text;
}

// Makes the name parts that the output methods build on, and must run before
// SetStationAndCompositionParIDs. With station numbers on, an entry at station 3 gets "3"; with
// them off and a component suffix "_c" it gets "in1_c".
void TGasiocompform::Set_Station_and_Par_NumberStrings(TOutputTarget /*OutputTarget*/) {
  const TVyncomp* P = Owner();
  if (FOstatnrs->Checked() && P) {
    InStatstr1.assign(StationText(ltIn1));
    InStatstr2.assign(StationText(ltIn2));
    OutStatstr1.assign(StationText(ltOut1));
    OutStatstr2.assign(StationText(ltOut2));
  } else {
    const std::string Par = CompParID();
    InStatstr1.assign("in1").append(Par);
    InStatstr2.assign("in2").append(Par);
    OutStatstr1.assign("out1").append(Par);
    OutStatstr2.assign("out2").append(Par);
  }
  // These two have to be set afresh on each call, because SetStationAndCompositionParIDs appends
  // the component suffix to them. Otherwise "1_c" would grow to "1_c_c" at the next gathering.
  RatioStr1.assign(UseSecondInOutPars() ? "1" : "");
  RatioStr2.assign("2");
  InNrStr2.assign("2");
  OutNrStr2.assign("2");
  // The first entry and exit carry a number just when there is a second one to tell them apart
  // from.
  InNrStr1.assign(P && P->GetLink(ltIn2) ? "1" : "");
  OutNrStr1.assign(StationLinked(ltOut2) ? "1" : "");
  Flowstr1.assign(Two_separate_flows ? "1" : "");
  Flowstr2.assign(Two_separate_flows ? "2" : "");
}

// In the operating point report the names stay local, such as "in" or "out1", without a suffix.
// Other targets hold the values of many components together, so they get the station texts and a
// suffix on the ratios.
void TGasiocompform::SetStationAndCompositionParIDs(TOutputTarget OutputTarget) {
  if (OutputTarget == otOPreport) {
    StationParID_In1.assign("in").append(InNrStr1);
    StationParID_In2.assign("in").append(InNrStr2);
    StationParID_Out1.assign("out").append(OutNrStr1);
    StationParID_Out2.assign("out").append(OutNrStr2);
  } else {
    StationParID_In1.assign(InStatstr1);
    StationParID_In2.assign(InStatstr2);
    StationParID_Out1.assign(OutStatstr1);
    StationParID_Out2.assign(OutStatstr2);
    const std::string Par = CompParID();
    RatioStr1.append(Par);
    RatioStr2.append(Par);
  }
  CompositionID_In1.assign(StationParID_In1);
  CompositionID_In2.assign(StationParID_In2);
  CompositionID_Out1.assign(StationParID_Out1);
  CompositionID_Out2.assign(StationParID_Out2);
}

// ---- outputs --------------------------------------------------------------------------------------

void TGasiocompform::OutputDataTo(TOutputTarget OutPutTarget) {
  // The order of these calls matters: the base class first, then the name parts, then the IDs made
  // from them. The values added below use both.
  TVynmodelcompform::OutputDataTo(OutPutTarget);
  SetMapCurveOutput();
  Set_Station_and_Par_NumberStrings(OutPutTarget);
  SetStationAndCompositionParIDs(OutPutTarget);
  TModelform* M = Model();
  if (!M) return;
  const TUnitSystem Us = CompUnitSystem();
  const std::string Par = CompParID();
  // One buffer serves the names in turn. Each name is handed to Add before the next is composed,
  // so a name must not be kept for later use.
  TOutName Name;
  // Passes a value on with this component's unit system; the kind tells the model which quantity
  // it is.
  auto Add = [&](std::string_view N, double Value, TParType Kind) {
    M->AddToOutput(OutPutTarget, N, Value, Kind, Us);
  };

  // Holds references to the component's own conditions and ID strings, so nothing is copied. The
  // strings must be complete before the values are added.
  struct TStation {
    TLinktype Link;
    const TGasconditions& GC;
    const std::string& ID;
    const std::string& CompositionID;
  };
  const TStation Ins[2] = {{ltIn1, In1, StationParID_In1, CompositionID_In1},
                           {ltIn2, In2, StationParID_In2, CompositionID_In2}};
  const TStation Outs[2] = {{ltOut1, Out1, StationParID_Out1, CompositionID_Out1},
                            {ltOut2, Out2, StationParID_Out2, CompositionID_Out2}};
  // The static conditions of a station whose component does not compute them (its Ts still 0)
  // are no values: NaN, as its density reads, never a static temperature or pressure of 0.
  auto Static = [](const TGasconditions& GC, double Value) {
    return GC.Ts < 1e-14 ? std::numeric_limits<double>::quiet_NaN() : Value;
  };
  // A station's group is output once: not again by the component on the other side of the link.
  auto Each = [&](const TStation (&S)[2], const TCheckFld& Box, TGasioLinkPar Group, auto&& Emit) {
    // The check box is tested first, so the link check is made just for groups the user asked for.
    if (!Box.Checked()) return;
    for (const TStation& St : S)
      if (CheckLinkForOutput(St.Link, Group)) Emit(St);
  };
  // Adds the groups of one side, entry or exit, using that side's own boxes. The order of the
  // calls is the order in which the values reach the model, so moving a group changes the sequence
  // of the outputs.
  auto Side = [&](const TStation (&S)[2], bool In) {
    Each(S, In ? *FOttin : *FOttout, glpTt,
         [&](const TStation& St) { Add(Name("TT", St.ID), St.GC.Tt, ptTemp); });
    Each(S, In ? *FOtsin : *FOtsout, glpTs,
         [&](const TStation& St) { Add(Name("TS", St.ID), Static(St.GC, St.GC.Ts), ptTemp); });
    Each(S, In ? *FOHSin : *FOHSout, glpHS, [&](const TStation& St) {
      Add(Name("H", St.ID), St.GC.H, ptH);
      Add(Name("S", St.ID), St.GC.S, ptCpS);
    });
    // Relative enthalpy has one box for both sides. It is handled in the entry pass, because doing
    // it in both passes would offer the four stations twice.
    if (In) {
      // Relative enthalpy of all four stations, entries first.
      auto RelH = [&](const TStation& St) {
        Add(Name("RH", St.ID), StationRH(St.GC), ptH);
      };
      Each(Ins, *FORH, glpRH, RelH);
      Each(Outs, *FORH, glpRH, RelH);
    }
    Each(S, In ? *FOCpGmRhoRin : *FOCpGmRhoRout, glpCpGmRhoR, [&](const TStation& St) {
      Add(Name("Cp", St.ID), St.GC.Cp, ptCpS);
      Add(Name("Gamma", St.ID), GasioGamma(St.GC), ptRatio);
      Add(Name("Rho", St.ID), GasioRho(St.GC), ptRho);
      Add(Name("R", St.ID), StationR(St.GC), ptCpS);
      Add(Name("Mu", St.ID), GasioMu(St.GC), ptMu);
    });
    Each(S, In ? *FORNIRein : *FORNIReout, glpRNIRe, [&](const TStation& St) {
      Add(Name("RNI", St.ID), St.GC.RNI, ptRatio);
      Add(Name("Re", St.ID), GasioRe1(St.GC), ptNone);
    });
    Each(S, In ? *FOptin : *FOptout, glpPt,
         [&](const TStation& St) { Add(Name("PT", St.ID), St.GC.Pt, ptPress); });
    Each(S, In ? *FOpsin : *FOpsout, glpPs,
         [&](const TStation& St) { Add(Name("PS", St.ID), Static(St.GC, St.GC.Ps), ptPress); });
    Each(S, In ? *FOwin : *FOwout, glpW,
         [&](const TStation& St) { Add(Name("W", St.ID), St.GC.W, ptMassflow); });
    // Corrected flow is an entry quantity without an exit twin, so it needs just an existing link
    // and no check against the neighbour.
    if (In && FOwcin->Checked())
      for (const TStation& St : S)
        if (HasLink(St.Link)) Add(Name("WC", St.ID), St.GC.Wc, ptMassflow);
    Each(S, In ? *FOGCin : *FOGCout, glpGC, [&](const TStation& St) {
      M->AddCompositionToOutput(OutPutTarget, St.CompositionID, St.GC, Us);
    });
  };
  Side(Ins, true);
  Side(Outs, false);

  // Exit flow quantities wherever the exit link exists.
  const std::pair<const TCheckFld*, std::pair<const char*, TParType>> ExitBoxes[] = {
      {FOmach, {"Mach", ptRatio}}, {FOv, {"V", ptVelocity}}, {FOa, {"A", ptArea}}};
  for (const auto& [Box, What] : ExitBoxes) {
    if (!Box->Checked()) continue;
    for (const TStation& St : Outs) {
      if (!HasLink(St.Link)) continue;
      // The three boxes have different parameter kinds, so the kind also serves to pick the value.
      const double V = What.second == ptRatio ? St.GC.Mach
                       : What.second == ptVelocity ? St.GC.V
                                                   : St.GC.A;
      Add(Name(What.first, St.ID), V, What.second);
    }
  }

  // Ratios and changes across the component, flow 1 then flow 2.
  const bool Second = UseSecondInOutPars();
  // The first pressure ratio needs both an entry and an exit link; the second depends on whether
  // the component uses its second pair of stations.
  if (FOpr->Checked()) {
    if (HasLink(ltOut1) && HasLink(ltIn1)) Add(Name("PR", RatioStr1), PR, ptPR);
    if (Second) Add(Name("PR", RatioStr2), PR2, ptPR);
  }
  // Each row has the box and the name and value for flow 1 and flow 2. ChangeKinds below is
  // matched by position, so a row added here needs its kind at the same place there.
  const std::pair<const TCheckFld*, std::array<std::pair<const char*, double>, 2>> Changes[] = {
      {FOtr, {{{"TR", TR}, {"TR", TR2}}}},
      {FOdp, {{{"dPt", dPt}, {"dPt", dPt2}}}},
      {FOdt, {{{"dTt", dTt}, {"dTt", dTt2}}}}};
  const TParType ChangeKinds[] = {ptPR, ptPress, ptTemp};
  for (std::size_t i = 0; i < std::size(Changes); ++i) {
    if (!Changes[i].first->Checked()) continue;
    Add(Name(Changes[i].second[0].first, RatioStr1), Changes[i].second[0].second, ChangeKinds[i]);
    if (Second)
      Add(Name(Changes[i].second[1].first, RatioStr2), Changes[i].second[1].second,
          ChangeKinds[i]);
  }
  if (FOdhds->Checked()) {
    Add(Name("dH", RatioStr1), dH, ptH);
    Add(Name("dS", RatioStr1), dS, ptCpS);
    Add(Name("DHWin", RatioStr1), DHWin, ptPower);
    if (Second) {
      Add(Name("dH", RatioStr2), dH2, ptH);
      Add(Name("dS", RatioStr2), dS2, ptCpS);
      Add(Name("DHWin2", RatioStr2), DHWin2, ptPower);
    }
  }

  // Effects, per flow.
  if (FOHeatX->Checked()) {
    // Flow is "1" or "2" when there are two separate flows and empty otherwise. With suffix "_c"
    // the heat flow is called "Qhsoak1_c" in the first case and "Qhsoak_c" in the second.
    auto Soak = [&](const std::string& Flow, double Q, double T, double Tau, double FC,
                    double U) {
      Add(Name("Qhsoak", Flow, Par), Q, ptQ);
      Add(Name("Tmat", Flow, Par), T, ptTemp);
      Add(Name("Tauhsoak", Flow, Par), Tau, ptRatio);
      Add(Name("FChsoak", Flow, Par), FC, ptNone);
      Add(Name("Uhsoak", Flow, Par), U, ptNone);
    };
    Soak(Flowstr1, Qhsoak, Thsoak, Tauhsoak, FChsoak, Uhsoak);
    if (Two_separate_flows) Soak(Flowstr2, Qhsoak_2, Thsoak_2, Tauhsoak2, FChsoak2, Uhsoak2);
  }
  if (FOheatsink->Checked()) {
    Add(Name("Qhsink", Flowstr1, Par), Qheatsinkflow1, ptQ);
    if (Two_separate_flows) Add(Name("Qhsink", Flowstr2, Par), Qheatsinkflow2, ptQ);
  }
  if (FOvoldyn->Checked()) {
    Add(Name("Mdot", Flowstr1, Par), Mdot, ptMassflow);
    if (Two_separate_flows) Add(Name("Mdot", Flowstr2, Par), Mdot_2, ptMassflow);
  }

  // Bleeds, per bleed row that became a bleed of the model.
  for (const TBleedRow& R : FBleedRows) {
    // Looked up anew on each gathering, since the model owns the bleeds. A row whose number now
    // belongs to another component's bleed gives no output here.
    const TBleed* B = BleedOfRow(R);
    if (!B) continue;
    // The name takes the text of the cell as typed, trimmed, and not the rounded number used to
    // find the bleed.
    const std::string_view Nr = TrimView(FBleedsGrid->Cells(0, R.Row));
    const TGasconditions& F = B->BleedFlowConditions;
    if (FOwbleed->Checked()) Add(Name("Wbld", Nr, Par), F.W, ptMassflow);
    if (FOwfrac->Checked()) Add(Name("Fbld", Nr, Par), B->FracW, ptFraction);
    if (FOtbleed->Checked()) Add(Name("Tbld", Nr, Par), F.Tt, ptTemp);
    if (FOhbleed->Checked()) Add(Name("Hbld", Nr, Par), F.H, ptH);
    if (FOpbleed->Checked()) Add(Name("Pbld", Nr, Par), F.Pt, ptPress);
  }

  // The scale factors belong to the map, so they are left out when the component has none.
  if (FOmapscalefact->Checked() && Map) {
    Add(Name("SFwc", RatioStr1), Map->SF[iSFwc], ptRatio);
    Add(Name("SFeta", RatioStr1), Map->SF[iSFeta], ptRatio);
  }
  if (FOunscaledmappars->Checked()) OutputUnscaledMapParsTo(OutPutTarget);
}

void TGasiocompform::AddOutput(TOutputTarget Target, std::string_view Name, double Value,
                               TParType Kind) {
  // Without a model the value is dropped silently, so callers need no check of their own.
  if (TModelform* M = Model()) M->AddToOutput(Target, Name, Value, Kind, CompUnitSystem());
}

// Can be called by itself as well as from OutputDataTo, so it tests for the model and builds its
// suffix again.
void TGasiocompform::OutputUnscaledMapParsTo(TOutputTarget OutPutTarget) {
  TModelform* M = Model();
  if (!M) return;
  const std::string Par = CompParID();
  TOutName Name;
  M->AddToOutput(OutPutTarget, Name("Wcmap", Par), Wcmap, ptMassflow, CompUnitSystem());
}

// Fills in what is not needed during the iteration. Station values are completed first, because
// the changes across the component are taken from them afterwards; if the base class fails,
// nothing here is touched.
bool TGasiocompform::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TVynmodelcompform::CalcAdditionalOutput(Mode, Converged)) return false;
  // Stations without a state (nothing has reached them) keep their derived values.
  auto Complete = [this](TLinktype Link, TGasconditions& GC) {
    if (StationLinked(Link) && GC.Pt > 0 && GC.Tt > 0) SetAddStationpars(GC);
  };
  Complete(ltIn1, In1);
  Complete(ltIn2, In2);
  Complete(ltOut1, Out1);
  Complete(ltOut2, Out2);
  // Without both links the entropy change keeps its previous value, since one side of the
  // difference would have no meaning.
  if (StationLinked(ltOut1) && StationLinked(ltIn1)) dS = Out1.S - In1.S;
  if (StationLinked(ltOut2) && StationLinked(ltIn2)) dS2 = Out2.S - In2.S;
  // The enthalpy change is multiplied by the entry flow: from 500000 to 900000 at a flow of 10
  // gives 4e6.
  DHWin = (Out1.H - In1.H) * In1.W;
  DHWin2 = (Out2.H - In2.H) * In2.W;
  // The grids receive results of converged points only. A table that was not prepared has no
  // current rows and is passed over.
  if (Converged)
    for (auto& T : FHeatSinkTables)
      if (T->Prepared) WriteHeatSinkResults(*T);
  return true;
}

void TGasiocompform::AddMeasurementsAndConditions() {
  TVynmodelcompform::AddMeasurementsAndConditions();
  const TVyncomp* P = Owner();
  if (!P) return;
  const TUnitSystem Us = CompUnitSystem();
  // Registers the total and static temperatures and pressures of one station under names such as
  // "Ttin" or "Psout2". The numbers come from the last call of Set_Station_and_Par_NumberStrings,
  // which is not made here.
  auto Station = [&](const char* Side, const std::string& Nr, TGasconditions& GC) {
    const std::string S(Side);
    AddMeasurement("Tt" + S + Nr, GC.Tt, ptTemp, Us);
    AddMeasurement("Ts" + S + Nr, GC.Ts, ptTemp, Us);
    AddMeasurement("Pt" + S + Nr, GC.Pt, ptPress, Us);
    AddMeasurement("Ps" + S + Nr, GC.Ps, ptPress, Us);
  };
  // Stations without a link are not offered as measurements, as their conditions are not part of
  // the gas path.
  if (StationLinked(ltIn1)) Station("in", InNrStr1, In1);
  if (StationLinked(ltIn2)) Station("in", InNrStr2, In2);
  if (StationLinked(ltOut1)) Station("out", OutNrStr1, Out1);
  if (StationLinked(ltOut2)) Station("out", OutNrStr2, Out2);
}

// ---- output choices shared across links ---------------------------------------------------------

namespace {

// For every shown, linked entry of Panel with a component on the other side: the entry boxes of
// Form and the exit boxes of that component are copied one way (FromNeighbour: into Form).
void ExchangeEntryOutputBoxes(TVyncomp* Panel, const TVyncompform& Form, bool FromNeighbour) {
  if (!Panel) return;
  for (const auto& L : Panel->Links()) {
    // Only entries are looked at, so a connection is handled from the component it leads into, and
    // the two sides cannot overwrite each other within one call.
    if (!L->Visible || !L->Linked || (L->Ltype() != ltIn1 && L->Ltype() != ltIn2)) continue;
    TVynLink* OtherLink = nullptr;
    TVyncomp* Other = L->OtherModelComp(OtherLink);
    if (!Other || !Other->Compform()) continue;
    // The entry box of this form is paired with the exit box of the neighbour, as they concern the
    // same station: "Optin" here goes with "Optout" there.
    for (const auto& [EntryBox, ExitBox] : EntryExitBoxes) {
      TCheckFld* Mine = CheckBox(&Form, EntryBox);
      TCheckFld* Theirs = CheckBox(Other->Compform(), ExitBox);
      if (!Mine || !Theirs) continue;  // a form without the box is skipped
      if (FromNeighbour)
        Mine->SetChecked(Theirs->Checked());
      else
        Theirs->SetChecked(Mine->Checked());
    }
  }
}

}  // namespace

// Takes over the neighbours' choices. With two linked entries each neighbour is copied in turn, so
// the boxes end up as the last one has them.
void TGasiocompform::GetOutputOptionsFromLinkedComponents() {
  ExchangeEntryOutputBoxes(Owner(), *this, true);
}

// The reverse direction: this form's entry boxes set the exit boxes of the components linked to
// its entries.
void TGasiocompform::SetINOutputOptionsInLinkedComps() {
  ExchangeEntryOutputBoxes(Owner(), *this, false);
}

// Applies the model's central list of "name=value" entries to the boxes of this form. Entries that
// name no check box here are skipped, so one list can serve forms with different boxes.
void TGasiocompform::SetOutputOptionsFromList(bool DoSetMapParms) {
  if (const TModelform* M = Model())
    for (const std::string& Entry : M->CentralOutputOptions) {
      const std::size_t Eq = Entry.find('=');
      // A line without an equals sign carries no value and is ignored.
      if (Eq == std::string::npos) continue;
      auto* Box = dynamic_cast<TCheckFld*>(FindComponent(Trim(Entry.substr(0, Eq))));
      if (!Box || !Box->Visible()) continue;
      const TControlBase* Parent = Box->Parent();
      // A box counts as shown when it sits directly in a visible group box or on a tab sheet. The
      // sheet's own visibility is not asked, so boxes on a page that is not in front are set too.
      const bool Shown = Parent && ((dynamic_cast<const TGroupBox*>(Parent) && Parent->Visible()) ||
                                    dynamic_cast<const TTabSheet*>(Parent));
      if (!Shown) continue;
      const std::string Value = UpperCase(Trim(Entry.substr(Eq + 1)));
      // Case and surrounding blanks do not matter: "Optin = true" and "Optin=-1" both check the
      // box. A value outside the two lists leaves the box as it was.
      if (Value == "TRUE" || Value == "-1" || Value == "1")
        Box->SetChecked(true);
      else if (Value == "FALSE" || Value == "0")
        Box->SetChecked(false);
    }
  // Done after the boxes have been set, and also when there is no model. The reset comes first, so
  // that the map curve output is set up from the cleared state.
  if (DoSetMapParms) ReSetMapCurveOutput();
  SetMapCurveOutput();
}

std::string TGasiocompform::GasPathStationNrList() {
  std::string R;
  const TVyncomp* P = Owner();
  if (!P) return R;
  // Just the exits are listed. The separator goes in front of the second number, so the text does
  // not end in a line break.
  for (TLinktype Lt : {ltOut1, ltOut2}) {
    const TVynLink* L = P->GetLink(Lt);
    const std::string S = P->LinkStationStr(Lt);
    if (!L || !L->Visible || TrimView(S).empty()) continue;
    if (!R.empty()) R += "\r\n";
    R += S;
  }
  return R;
}

std::string TGasiocompform::StationSource(const std::string& Station) {
  const TVyncomp* P = Owner();
  if (!P) return {};
  for (TLinktype Lt : {ltOut1, ltOut2}) {
    const TVynLink* L = P->GetLink(Lt);
    // Both sides are trimmed before comparing, since station texts may carry blanks. The first
    // visible exit with that number is described; without a match the result is empty.
    if (L && L->Visible && Trim(P->LinkStationStr(Lt)) == Trim(Station))
      return "the station number of its " + L->LinkUserText() +
             ", asked for by a click on that connection point";
  }
  return {};
}

std::string TGasiocompform::StationFieldSource(const TControlBase& Field,
                                               const std::string& Caption) {
  std::string S = "the \"" + Caption + "\" field";
  // Walks up from the field to the nearest tab sheet around it, so with nested pages the innermost
  // one is named. A field that is on no page gets the text without one.
  for (const TControlBase* C = Field.Parent(); C; C = C->Parent())
    if (dynamic_cast<const TTabSheet*>(C)) return S + " on its \"" + C->Caption() + "\" page";
  return S;
}

// ---- report lines -----------------------------------------------------------------------------

void TGasiocompform::FormDataToLines(TStrings& Lines) {
  TVynmodelcompform::FormDataToLines(Lines);
  // The parts run in this order, and a closing rule follows just when a part has written
  // something, so unused options leave no empty sections in the report.
  for (void (TGasiocompform::*Part)(TStrings&) :
       {&TGasiocompform::MapDataToLines, &TGasiocompform::VarGeometryDataToLines,
        &TGasiocompform::GasDynHXToLines}) {
    const std::size_t Before = Lines.size();
    (this->*Part)(Lines);
    if (Lines.size() > Before) Lines.push_back(ReportRule('-'));
  }
}

void TGasiocompform::MapDataToLines(TStrings& Lines) {
  if (!FMapTSheet->TabVisible()) return;
  Lines.push_back(" ");
  Lines.push_back("Map data:");
  Lines.push_back(ReportRule('-'));
  // The file name is reported just when the map comes from a file, although the heading is written
  // in either case.
  if (FMapFileRadioBtnFld->Checked()) TEditToLines(Lines, "File name", "", *FMapFileNameFld);
}

void TGasiocompform::VarGeometryDataToLines(TStrings& Lines) {
  if (!FApplyVarGeomSchedule->Checked()) return;
  Lines.push_back(" ");
  Lines.push_back("Variable geometry data:");
  Lines.push_back(ReportRule('-'));
}

void TGasiocompform::GasDynHXToLines(TStrings& Lines) {
  // One heading serves both flows, so it is written before the flows are looked at separately.
  if (FVoldyn->Checked() || FVoldyn2->Checked()) {
    Lines.push_back(" ");
    Lines.push_back("Volume effects data:");
    Lines.push_back(ReportRule('-'));
    if (FVoldyn->Checked())
      TEditToLines(Lines, Format("Effective component volume %s", {Flow1IDstr}), "V [m3]",
                   *FVolume);
    // A hidden box can still be checked, so visibility is asked as well; otherwise a second flow
    // the component does not have could appear.
    if (FVoldyn2->Visible() && FVoldyn2->Checked())
      TEditToLines(Lines, Format("Effective component volume %s", {Flow2IDstr}), "V [m3]",
                   *FVolume2);
    Lines.push_back(ReportRule('-'));
  }
  if (!FHeatX->Checked() && !FHeatX_2->Checked()) return;
  Lines.push_back(" ");
  Lines.push_back("Heat soakage data:");
  Lines.push_back(ReportRule('-'));
  // Captions, IDs and fields are matched by position, and the array parameter accepts exactly six
  // fields. The lists for flow 1 and flow 2 below must keep this order, or values appear under the
  // wrong caption.
  auto Constants = [&](const std::string& Flow, TNumFld* const (&F)[6]) {
    if (!Flow.empty()) Lines.push_back(Flow + ":");
    const char* Captions[6] = {"Effective contact surface", "Film coeff. at design point",
                               "Effective mass",            "Material specific heat",
                               "Eff. length heat transfer", "Thermal conductivity"};
    const char* IDs[6] = {"AGmtl", "FCds", "Mmtl", "CPmtl", "Lmtl", "Kmtl"};
    for (int i = 0; i < 6; ++i) TEditToLines(Lines, Captions[i], IDs[i], *F[i]);
  };
  if (FHeatX->Checked()) {
    TNumFld* const Flow1[6] = {FAGmtl, FFCds, FMmtl, FCPmtl, FLmtl, FKmtl};
    Constants(Flow1IDstr, Flow1);
  }
  if (FHeatX_2->Visible() && FHeatX_2->Checked()) {
    TNumFld* const Flow2[6] = {FAGmtl_2, FFCds_2, FMmtl_2, FCpmtl_2, FLmtl_2, FKmtl_2};
    Constants(Flow2IDstr, Flow2);
  }
  Lines.push_back(ReportRule('-'));
}

void TGasiocompform::DesignDataToLines(TStrings& Lines) {
  TVynmodelcompform::DesignDataToLines(Lines);
  const std::string Option = FExitStaticOptionCBoxFld->Text();
  // Visibility of the second field tells whether there are two exits. With the option text "Mach"
  // the labels are "Exit 1 Mach" and "Exit 2 Mach", or plain "Exit Mach" for a single exit.
  const bool Two = FAexit2->Visible();
  TEditToLines(Lines, (Two ? "Exit 1 " : "Exit ") + Option, "Aexit1 " + Option, *FAexit1);
  if (Two) TEditToLines(Lines, "Exit 2 " + Option, "Aexit2 " + Option, *FAexit2);
}

void TGasiocompform::DeteriorationDataToLines(TStrings& Lines) {
  TVynmodelcompform::DeteriorationDataToLines(Lines);
  // The page must be available and the option switched on; a setting left on a hidden page is not
  // reported.
  if (!DeteriorationTSheet().TabVisible() || !Deteriorated().Checked()) return;
  TEditToLines(Lines, "Delta corrected flow", "dWc " + ParUnitStr(ptPercent, CompUnitSystem()),
               *FdWcperc);
}

}  // namespace vyn
