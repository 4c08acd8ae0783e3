// The heat exchanger base: its form, the effectiveness map, outputs and report lines.
#include <cmath>

#include "components/gaspath/heattransfer.h"
#include "components/gaspath/hx.h"
#include "components/gaspath/outname.h"
#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// Open upper end for field ranges that are bounded only from below, at 0. The signed heat flux and
// temperature fields use -1e18 to 1e18 instead.
constexpr double Huge = 1e300;

// The position of a text is the DesignSpec value that the rest of the class branches on. A change
// of order must be carried through SpecFields in InitializeControlStates and the tests of
// DesignSpec in CalcQdes, DesignSpecField, RunComputes and DesignDataToLines.
const char* const DesignSpecTexts[4] = {"Heat flux", "1st pass flow temp. change",
                                        "1st pass flow exit temperature", "Effectiveness"};

// The map design heat capacity rates: "[J/K s]" in SI, "[Btu/R s]" in Imperial units.
void SetHeatCapacityRateUnits(TNumFld& Fld, TUnitSystem Us, const char* ImperialFormat) {
  const bool Imperial = Us == usImperial;
  Fld.SetCustomUnitStr(Imperial ? "[Btu/R s]" : "[J/K s]");
  Fld.SetCustomScale(Imperial ? ImperialHeatCapacityRateScale : 1.0);
  // The caller's format is used for Imperial units only; every other unit system gets the fixed
  // decimal one.
  Fld.SetCustomFormat(Imperial ? ImperialFormat : "0.00##");
}

}  // namespace

// Builds the controls and keeps pointers to them, which the calculation methods read directly as
// their inputs (FQdes->Value(), ModelOpt().ItemIndex()). The item order and the ranges set here
// are therefore part of the calculation's contract.
THeatExchangerform::THeatExchangerform(TVyncomp* AOwner) : TGasioductform(AOwner) {
  SetCaption("Heat Exchanger");
  SetCompNameText("Heat Exchanger");
  ID().SetText("hx");
  Two_gasflows = true;

  // Calc_Effectiveness branches on this index: 0 takes EffNumFld, 1 reads the map scaled at the
  // design point. For an index beyond these it returns without setting Eff, so a further model has
  // to supply Eff itself.
  ModelOpt().SetItems({"Fixed effectiveness", "Effectiveness map"});
  ModelOpt().SetItemIndex(0);
  // An exchanger moves heat only from the hotter stream (not below 0), and no more than the
  // larger of its two entries' differences allows (not above 1: the cold stream would leave
  // hotter than the hot one enters).
  FEffNumFld = &AddNumFld(&General(), "EffNumFld", "Effectiveness", ptRatio, 0, 0, 1);
  FEffNumFld->SetTag(22);

  // ---- Design: the design operating point
  FQdesspecRGrpFld = &Add<TRadioGrpFld>(&Design(), "QdesspecRGrpFld");
  FQdesspecRGrpFld->SetCaption("Specify design HX operating point");
  FQdesspecRGrpFld->SetItems(
      {DesignSpecTexts[0], DesignSpecTexts[1], DesignSpecTexts[2], DesignSpecTexts[3]});
  FQdesspecRGrpFld->SetItemIndex(0);
  FQdesspecRGrpFld->OnClick = [this](TControlBase*) { QdesspecRGrpFldClick(); };
  // Both signs are allowed because the sign carries the direction: 50000 W leaves flow 1 and
  // enters flow 2, -50000 W goes the other way.
  FQdes = &AddNumFld(&Design(), "Qdes", "Heat flux", ptQ, 0, -1e18, 1e18);
  // The change belongs to the flow whose feeding component is calculated first, and CalcQdes turns
  // it into a heat flux. With flow 1 first, a constant Cp of 1000 J/kg K and 2 kg/s, a dT of -100
  // K gives -100 * 1000 * -1 * 2 = 200000 W from flow 1 to flow 2.
  FdTflow1des = &AddNumFld(&Design(), "dTflow1des", "dT 1st pass", ptNone, 0, -1e18, 1e18);
  FdTflow1des->SetCustomUnitStr("[K]");
  // Shown as the exit temperature beside it, also when the design point computed it.
  FdTflow1des->SetNumericType(ntFixed);
  FdTflow1des->SetDecimals(2);
  FTexit1des = &AddNumFld(&Design(), "Texit1des", "Texit 1st pass", ptTemp, 0, -1e18, 1e18);
  // The design effectiveness takes the off-design field's range, typed or read from a file.
  FEffdesNumFld = &AddNumFld(&Design(), "EffdesNumFld", "Effectiveness", ptRatio, 0, 0, 1);
  FDPresetQdesCheckFld = &Add<TCheckFld>(&Design(), "DPresetQdesCheckFld");
  FDPresetQdesCheckFld->SetCaption(
      "Reset Design Heat flux to value resulting \r\nfrom iteration for a given Effectiveness");
  FHeatFluxNoteLabel = &Add<TLabel>(&Design(), "HeatFluxNoteLabel");
  FHeatFluxNoteLabel->SetCaption("Note: heat flux is positive if from flow 1 to flow 2");
  ExitStaticGroupBox().SetCaption("Exit flow cross areas");
  Aexit2().SetVisible(true);

  // ---- the effectiveness map (the base's map page)
  MapTSheet().SetCaption("Effectiveness map");
  MapTSheet().SetTabVisible(true);
  // These two rates locate the design point on the map, and the design calculation scales the
  // map's axes by them. With 50 here and a real W.Cp of 100 J/K s the scale factor is 2, so an
  // off-design rate of 80 is looked up at 40.
  FWCpMapDes1 = &AddNumFld(&MapTSheet(), "WCpMapDes1",
                           "Map design heat capacity rate (W.Cp) flow 1", ptNone, 50, 0, Huge);
  FWCpMapDes2 = &AddNumFld(&MapTSheet(), "WCpMapDes2",
                           "Map design heat capacity rate (W.Cp) flow 2", ptNone, 50, 0, Huge);
  for (TNumFld* F : {FWCpMapDes1, FWCpMapDes2}) {
    F->SetNumericType(ntParType);
    // The units are set once by hand because the handler below acts only when the unit system
    // changes.
    SetWCpMapDesUnits(*F, usSI);
    F->OnUnitSystemChange = [this](TControlBase*) { WCpMapDes1UnitSystemChange(); };
  }
  auto EffMap = std::make_unique<TMap2in_1out>(
      TMaptype::mtHX, this, std::vector<std::string>{"Effectiveness"},
      MapFileNameFld().Text(), "Vyn Heat Exchanger Effectiveness Map");
  // The plain pointer has to be taken before the move, which empties EffMap. From then on Map
  // holds the object, while FEffectivenessMap and the control frame only point to it, so replacing
  // Map means setting both again.
  FEffectivenessMap = EffMap.get();
  Map1ControlFrame().Map = FEffectivenessMap;
  Map = std::move(EffMap);

  // ---- the wall between the streams as a heat sink
  FInternalHeatSoakTSheet = &Add<TTabSheet>(&PageControl1(), "InternalHeatSoakTSheet");
  FInternalHeatSoakTSheet->SetCaption("Internal heat soak");
  TGroupBox& Wall = Add<TGroupBox>(FInternalHeatSoakTSheet, "InternalHeatSoakGbox");
  Wall.SetCaption("Heat transfer constants    (heat sink in wall conducting heat transfer)");
  // CalcInit reads this box and adds the wall's first-order lag to the model only when it is
  // ticked. CalcHeatFluxes throws if it is asked for the heat sink effect without that lag, so a
  // change of the box counts from the next CalcInit on.
  FHeatX_internal = &Add<TCheckFld>(&Wall, "HeatX_internal");
  FHeatX_internal->SetCaption("Internal heat sink active");
  FHeatX_internal->OnClick = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };
  FAeffhxFld = &AddNumFld(&Wall, "AeffhxFld", "Effective contact surface", ptArea, 1, 0, Huge);
  // CalcHeatFluxes uses such a ratio to split the film resistance B left after the wall's own
  // Dwall / Kwall. With a ratio of 2 and B = 0.003, flow 2 gets (1/2 + 1) / 0.003 = 500 and flow 1
  // gets 1000, and 1/1000 + 1/500 is 0.003 again.
  FFChxratiodesFld = &AddNumFld(&Wall, "FChxratiodesFld",
                                "Design Film coefficient ratio (flow1/flow2)", ptRatio, 1, 0, Huge);
  FMhxwallFld = &AddNumFld(&Wall, "MhxwallFld", "Effective wall mass", ptMass, 1, 0, Huge);
  FCphxwallFld = &AddNumFld(&Wall, "CphxwallFld", "Specific heat component wall material", ptCpS,
                            470, 0, Huge);
  // A thickness of 0 is accepted: the wall conductance then becomes LargestFloat, the time
  // constant practically 0, and no heat is stored. Too thick a wall makes Dwall / Kwall exceed the
  // overall resistance 1/U, which the design point refuses.
  FDwallhxFld =
      &AddNumFld(&Wall, "DwallhxFld", "Effective wall thickness", ptLength, 0.0004, 0, Huge);
  FKhxwallFld = &AddNumFld(&Wall, "KhxwallFld", "Wall thermal conductivity", ptNone, 50, 0, Huge);
  FKhxwallFld->SetNumericType(ntParType);
  KhxwallFldUnitSystemChange();
  FKhxwallFld->OnUnitSystemChange = [this](TControlBase*) { KhxwallFldUnitSystemChange(); };
  // The factor stretches the time constant only, as it cancels out of the conductance used for the
  // stored heat. The default values give a conductance of 4 * 1 * 50 / 0.0002 = 1e6 W/K and a time
  // constant of 1 * 470 * 1 / 1e6 = 0.00047 s.
  FTauFactorFld = &AddNumFld(&Wall, "TauFactorFld", "Avg. wall temperature time constant factor",
                             ptRatio, 1, 0, Huge);

  // ---- outputs
  TGroupBox& Out = Add<TGroupBox>(&OutpTSheet(), "HXOutputGbox");
  Out.SetCaption("Heat exchanger");
  auto Box = [this, &Out](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(&Out, Name);
    C.SetCaption(Caption);
    return &C;
  };
  FOeff = Box("Oeff", "Effectiveness");
  FOq = Box("Oq", "Heat fluxes Q1, Q2 [kW]");
  FOdq = Box("Odq", "Delta Heat flux dQ [kW]");
  FOTmatavg = Box("OTmatavg", "Tmatavg");
  FOtgaslnavg = Box("Otgaslnavg", "Tgaslnavg 1 and 2");
  FOntu = Box("Ontu", "NTU");
  FOtau = Box("Otau", "Tau (Tmat)");
  FOTwall = Box("OTwall", "Twall 1 and 2");
  FOfc = Box("Ofc", "Flow coefficients FC1,2");
  FOqstst = Box("Oqstst", "Qstst");
  FOtmatstst = Box("Otmatstst", "Tmatavg_stst");
  FOwcp = Box("Owcp", "WCp");
  OHeatX().SetCaption("Ext.w.heat soak");
  OHeatX().SetHint("External walls heat soakage effect data");

  // The heat soak and heat sink pages of the gas path base are not used here; flow 2's loss
  // options read like flow 1's.
  HeatSoakTSheet().SetTabVisible(false);
  HeatSinkTSheet().SetTabVisible(false);
  DpOptions2().SetItems(DpOptions1().Items());
}

void THeatExchangerform::SetWCpMapDesUnits(TNumFld& Fld, TUnitSystem Us) {
  SetHeatCapacityRateUnits(Fld, Us, "0.00##E+00");
}

// The "0.00" format is set after the shared unit routine so that it stands whatever format that
// routine leaves. The constructor calls this once itself, before it installs the handler.
void THeatExchangerform::KhxwallFldUnitSystemChange() {
  const TUnitSystem Us = FKhxwallFld->UnitSystem();
  SetConductivityUnits(*FKhxwallFld, Us);
  if (Us != usImperial) FKhxwallFld->SetCustomFormat("0.00");
}

// Both map fields share this handler. Each is set from its own unit system, so a field that has
// not switched yet keeps its present units until its own event comes.
void THeatExchangerform::WCpMapDes1UnitSystemChange() {
  for (TNumFld* F : {FWCpMapDes1, FWCpMapDes2}) SetWCpMapDesUnits(*F, F->UnitSystem());
}

// The controls are refreshed only on a visible form, so a selection made while it is hidden
// changes no enabled states here.
void THeatExchangerform::QdesspecRGrpFldClick() {
  if (Showing()) InitializeControlStates();
}

// ---- form states ----------------------------------------------------------------------------------

void THeatExchangerform::AfterLoad() {
  // The base goes first, so that a box it leaves ticked is still cleared below.
  TGasioductform::AfterLoad();
  // Neither the external walls nor heat sinks take part in a heat exchanger.
  for (TCheckFld* C : {&HeatSinkFlow1EnabledCheckFld(), &HeatSinkFlow2EnabledCheckFld(), &HeatX(),
                       &HeatX_2()})
    C->SetChecked(false);
}

void THeatExchangerform::InitializeControlStates() {
  TGasioductform::InitializeControlStates();
  const int Spec = DesignSpec();
  // Indexed by DesignSpec, in the order of DesignSpecTexts. The three fields not chosen are
  // disabled, since CalcQdes and CalcEffdes find their values.
  TNumFld* const SpecFields[4] = {FQdes, FdTflow1des, FTexit1des, FEffdesNumFld};
  for (int i = 0; i < 4; ++i) {
    SpecFields[i]->SetEnabled(i == Spec && ControlActiveForCfgAndCase(*SpecFields[i], true));
    // Only the chosen design quantity is kept aside and restored with the design inputs.
    SpecFields[i]->SetTag2(i == Spec ? 0 : 1);
  }
  const bool MapModel = ModelOpt().ItemIndex() == 1;
  // This can only switch a field off, because it builds on the enabled state already there.
  // Switching back to the map model relies on an earlier step, such as InitializeMapControls,
  // having enabled the fields again.
  for (TNumFld* F : {FWCpMapDes1, FWCpMapDes2})
    F->SetEnabled(F->Enabled() && MapModel);
  const bool Wall = FHeatX_internal->Checked();
  for (TNumFld* F : {FAeffhxFld, FFChxratiodesFld, FMhxwallFld, FCphxwallFld, FDwallhxFld,
                     FKhxwallFld, FTauFactorFld})
    F->SetEnabled(Wall && ControlActiveForCfgAndCase(*F, true));
  // The choice matters only with a given effectiveness: for the other three specifications
  // CalcQdes writes the heat flux field in any case.
  FDPresetQdesCheckFld->SetEnabled(Spec == 3);
}

void THeatExchangerform::InitializeMapControls() {
  TGasioductform::InitializeMapControls();
  const bool MapModel = ModelOpt().ItemIndex() > 0;
  TMapControlFrame& Frame = Map1ControlFrame();
  Frame.EnableDisableMapControl(MapModel);
  Frame.SetNoScalingOptionEnabled(MapModel);
  Frame.SetInterpolationOptionEnabled(MapModel);
  // The design rates need both the map model and the frame's own permission for the present
  // configuration.
  const bool DesignFields = MapModel && Frame.MapControlCfgTypeEnabled();
  FWCpMapDes1->SetEnabled(DesignFields);
  FWCpMapDes2->SetEnabled(DesignFields);
}

void THeatExchangerform::SetMapCurveOutput() {
  TGasioductform::SetMapCurveOutput();
  // W.Cp of the two flows are the map's input coordinates, so asking for the map parameters ticks
  // this output and locks it. Without that request the box is unlocked and keeps its tick.
  if (Omappars().Checked()) FOwcp->SetChecked(true);
  FOwcp->SetEnabled(!Omappars().Checked());
}

void THeatExchangerform::ReSetMapCurveOutput() {
  TGasioductform::ReSetMapCurveOutput();
  // The tick is removed whoever set it, so a W.Cp output the user chose has to be ticked again.
  FOwcp->SetChecked(false);
  FOwcp->SetEnabled(true);
}

void THeatExchangerform::FormShow() {
  TGasioductform::FormShow();
  const std::string Par = CompParID();
  // The lists are matched by position: the two map inputs, then the effectiveness, then unused
  // places. The names are built at each showing and so follow the current component and station
  // numbers.
  Map1ControlFrame().InitializeMapControlFrame(
      this, FEffectivenessMap, TParnames{"WCp" + InStatstr1, "WCp" + InStatstr2, "E" + Par, "", ""},
      TParnames{"WCp1", "WCp2", "Eff.", "", ""}, "HeatExch.map",
      TParTypes{ptNone, ptNone, ptRatio, ptNone, ptNone}, FWCpMapDes1, FWCpMapDes2, false, true);
}

// ---- outputs ----------------------------------------------------------------------------------------

void THeatExchangerform::OutputDataTo(TOutputTarget Target) {
  TGasioductform::OutputDataTo(Target);
  TModelform* M = Model();
  if (!M) return;
  const std::string Par = CompParID();
  TOutName Name;
  auto Add = [&](bool On, const char* N, double V, TParType Kind) {
    if (On) AddOutput(Target, Name(N, Par), V, Kind);
  };
  // Off design this is the value after CalcHeatFluxes has held it within 0 to 1; the model's own
  // result is kept in FEffHeld.
  Add(FOeff->Checked(), "Eff", Eff, ptFraction);
  Add(FOqstst->Checked(), "Qstst", Qstst, ptQ);
  Add(FOq->Checked(), "Qhx1", Q1, ptQ);
  Add(FOq->Checked(), "Qhx2", Q2, ptQ);
  // The sum is minus the heat the wall takes up, since half of that comes from each stream. With
  // Qstst = 100 kW and 10 kW going into the wall, Q1 is -105 kW, Q2 is 95 kW and this shows -10
  // kW. In steady state it is 0.
  Add(FOdq->Checked(), "dQhxsink", Q1 + Q2, ptQ);
  // An effectiveness of 0 gives 0 and one of 1 gives LargestFloat in place of infinity. Between
  // them, equal heat capacity rates and an effectiveness of 0.8 give 0.8 / 0.2 = 4.
  Add(FOntu->Checked(), "NTUhx", NTUhxsink, ptCount);
  if (FOwcp->Checked()) {
    // A unit of its own: W Cp has no parameter kind.
    const bool Imperial = CompUnitSystem() == usImperial;
    const double Scale = Imperial ? ImperialHeatCapacityRateScale : 1.0;
    const char* Unit = Imperial ? "[Btu/R s]" : "[J/s K]";
    M->AddToOutput(Target, Name("WCp1", Par), WCp1 / Scale, "0.00", Unit);
    M->AddToOutput(Target, Name("WCp2", Par), WCp2 / Scale, "0.00", Unit);
  }
  Add(FOtau->Checked(), "Tauhxmat", Tauhxsink, ptRatio);
  // If the design point ran without the wall heat sink both film coefficients are 0. Tw1stst is
  // then the mean gas temperature of flow 2 and Tw2stst that of flow 1.
  Add(FOTwall->Checked(), "Tw1stst", Tw1stst, ptTemp);
  Add(FOTwall->Checked(), "Tw2stst", Tw2stst, ptTemp);
  Add(FOTmatavg->Checked(), "Tmatavg", Tmathxavg, ptTemp);
  Add(FOtmatstst->Checked(), "Tmatavg_stst", Tmathxavg_stst, ptTemp);
  Add(FOtgaslnavg->Checked(), "Tgaslnavg1", Tgaslnavg1, ptTemp);
  Add(FOtgaslnavg->Checked(), "Tgaslnavg2", Tgaslnavg2, ptTemp);
  Add(FOfc->Checked(), "FChx1", FChx1, ptNone);
  Add(FOfc->Checked(), "FChx2", FChx2, ptNone);
}

// ---- report lines -----------------------------------------------------------------------------------

void THeatExchangerform::GeneralDataToLines(TStrings& Lines) {
  // This calls TVynmodelcompform directly, unlike the other report methods here, so general lines
  // that TGasioductform might add are left out.
  TVynmodelcompform::GeneralDataToLines(Lines);
  Lines.push_back(" ");
  Lines.push_back("Heat exchanger data:");
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Off-design effectiveness:");
  if (ModelOpt().ItemIndex() == 0)
    TEditToLines(Lines, "Fixed off-design effectiveness", "Eff", *FEffNumFld);
  else if (ModelOpt().ItemIndex() == 1)
    Lines.push_back("Effectiveness map");
}

void THeatExchangerform::DesignDataToLines(TStrings& Lines) {
  TGasioductform::DesignDataToLines(Lines);
  switch (DesignSpec()) {
    case 0: TEditToLines(Lines, "Design heat flux", "Qdes", *FQdes); break;
    case 1: TEditToLines(Lines, "Design 1st pass flow temp. change", "dTflow1des", *FdTflow1des); break;
    case 2: TEditToLines(Lines, "Design 1st pass flow exit temp.", "Texit1des", *FTexit1des); break;
    default: break;
  }
}

void THeatExchangerform::MapDataToLines(TStrings& Lines) {
  TGasioductform::MapDataToLines(Lines);
  TEditToLines(Lines, FWCpMapDes1->EditLabel().Caption, "WCpmapdes1", *FWCpMapDes1);
  TEditToLines(Lines, FWCpMapDes2->EditLabel().Caption, "WCpmapdes2", *FWCpMapDes2);
}

void THeatExchangerform::FormDataToLines(TStrings& Lines) {
  TGasioductform::FormDataToLines(Lines);
  if (!FHeatX_internal->Checked()) return;
  Lines.push_back(" ");
  Lines.push_back("Internal in-between wall heat sink data:");
  Lines.push_back(ReportRule('-'));
  const std::pair<TNumFld*, const char*> Wall[] = {
      {FAeffhxFld, "Aeff"},     {FFChxratiodesFld, "FCratio"}, {FMhxwallFld, "Mwall"},
      {FCphxwallFld, "Cpwall"}, {FDwallhxFld, "Dwall"},        {FKhxwallFld, "Kwall"},
      {FTauFactorFld, "Ftau"}};
  for (const auto& [Fld, ID] : Wall) TEditToLines(Lines, Fld->EditLabel().Caption, ID, *Fld);
}

void THeatExchangerform::StateErrorInfoToLines(TStrings& Lines) {
  TGasioductform::StateErrorInfoToLines(Lines);
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  // The state is a scaled number, not a heat flux: 1 stands for the design value. With a design
  // flux and scale of 100 kW, a state of 1.2 makes Qstate1 -100 - 0.2 * 100 = -120 kW. An index of
  // 0 means the state has not been defined since ResetComp.
  Lines.push_back(Format("State 1  %5d    %-s", {istate1, std::string("Heat flux Q1")}));
  Lines.push_back(Format("Error 1  %5d    %-s", {ierror1, std::string("Q1 - Qstate1")}));
}

void THeatExchangerform::StateErrorDPInfoToLines(TStrings& Lines) {
  TGasioductform::StateErrorDPInfoToLines(Lines);
  // This state and error exist only while the design point iterates to a given effectiveness;
  // CalcNewStateStart sets the error index to 0 before each design point so that they are defined
  // anew.
  if (DesignSpec() != 3 || iEffdeserror < 1) return;
  Lines.push_back("");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  // The state times the starting heat flux is the design heat flux: 1.1 with a start of 200 kW
  // gives 220 kW.
  Lines.push_back(Format("State 1  %5d    %-s", {iEffdesstate, std::string("Q design")}));
  Lines.push_back(
      Format("Error 1  %5d    %-s", {iEffdeserror, std::string("Effdes specified - calculated")}));
  Lines.push_back(ReportRule('-'));
}

// ---- published values -------------------------------------------------------------------------------

const TPublishedProperties* THeatExchangerform::PublishedProperties() const {
  // The table is built at the first call and shared by every heat exchanger form, so it must hold
  // nothing of one instance. The getters therefore take the form as a parameter, and their
  // static_cast requires that it really is a THeatExchangerform. The returned pointer stays valid
  // for the rest of the run.
  static const TPublishedProperties Props = [this] {
    TPublishedProperties P = TPublishedProperties::Inherit(TGasioductform::PublishedProperties());
    P.AddField("_dPrel2", [](const TVyncompform& F) -> TNumFld& {
      return static_cast<const THeatExchangerform&>(F).Dprel2();
    });
    P.AddField("__dPrel2des", [](const TVyncompform& F) -> TNumFld& {
      return static_cast<const THeatExchangerform&>(F).dprel2des();
    });
    return P;
  }();
  return &Props;
}

}  // namespace vyn
