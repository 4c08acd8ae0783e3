// The model's option forms: their stored fields, the option record the solver reads, control
// states, the general options' reset-to-design rule, the project options' markings, passphrases
// and table files.
#include <fstream>

#include "kernel/xml/passphrase.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/outputservices.h"
#include "model/options/passphrasedlg.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"
#include "model/output/outpdmod.h"
#include "model/vynctrl.h"
#include "numfields/storedvalues.h"
#include "optionsfixture.h"
#include "outputfixture.h"

namespace vyn::optionstest {
namespace {

// ---- every option set: stored under its field names, read back, reverted -------------------------

struct TOptionSet {
  const char* Name;
  // Takes the model as a parameter so that one row of the table can reach the same form in three
  // separate models: the changed one, the one read back and a fresh one.
  TFieldForm* (*Form)(TModelform&);
  std::vector<const char*> StoredIDs;  // a few names projects hold
};

// Each Name does double duty: it is the element the set is written under and the label on a
// failing check. A new option set needs a row here to be covered by the round trip.
const TOptionSet OptionSets[] = {
    {"IterOptions", [](TModelform& M) -> TFieldForm* { return M.IterOptions.get(); },
     {"Acrcy", "JACdev", "NBroydenmax", "HalvedTimestepmaintaintime", "cfShowProgrBox"}},
    {"TransOptions", [](TModelform& M) -> TFieldForm* { return M.TransOptions.get(); },
     {"dtdef", "Tmax", "ContinueOnError", "ShowStartTimeDlgCheckFld", "DPstateResetCheckFld"}},
    {"ThermoDynOptions", [](TModelform& M) -> TFieldForm* { return M.ThermoDynOptions.get(); }, {"RealGas"}},
    {"GenOptions", [](TModelform& M) -> TFieldForm* { return M.GenOptions.get(); },
     {"UnitSystemRGrpFld", "AutoDesReset", "ReadOnlyCheckFld", "ShowVynReportEditorSaveDlg"}},
    {"OutpOptions", [](TModelform& M) -> TFieldForm* { return M.OutpOptions.get(); },
     {"Optin", "Omn", "StStOutput", "FormatsNumGrid", "GCoutputlist", "CalcColGrid", "ChemEqCalcCheckFld"}},
    {"Options", [](TModelform& M) -> TFieldForm* { return M.ProjectOptions.get(); },
     {"ShowNodeIndexCheckFld", "SaveStStOutpTableNameStringFld", "SecClassifComboBoxFld", "UseDefPassCheckFld"}},
    {"AmbConditions", [](TModelform& M) -> TFieldForm* { return M.FlightConditionsForm.get(); },
     {"AtmosModelTypedes", "Zpdes", "dTsdes", "Dts", "rho", "DesHumRelPerc", "MassPercLiqNumFld", "TransGrid",
      "Omach", "UnitsCBoxFld"}},
};

// Three models keep the steps apart. Changed has its fields altered and written, Read starts at
// its defaults and must end up equal to Changed after reading, and Fresh is left alone to supply
// the values a reset has to restore.
TEST(OptionSets, EveryFieldRoundTripsThroughTheProjectAndRevertsToItsDesignedValue) {
  TScopedHeadlessMessages Msgs;
  for (const TOptionSet& Set : OptionSets) {
    SCOPED_TRACE(Set.Name);
    TModelform Changed, Fresh, Read;
    TFieldForm& Form = *Set.Form(Changed);
    ChangeEveryField(Form);
    const auto Expected = FieldValues(Form);

    TXmlDocument Doc;
    Doc.LoadFromString("<Options/>");
    TXmlNode Node = Doc.Root().NodeNew(Set.Name);
    Form.WriteToXML(Node);
    // StoredIDs pins the stored names themselves. The round trip alone would still pass if a field
    // were renamed, because writing and reading would change together, yet projects that hold the
    // old name would no longer match.
    for (const char* ID : Set.StoredIDs) EXPECT_TRUE(Node.NodeByAttributeValue("INumFld", "ID", ID)) << ID;

    TFieldForm& Target = *Set.Form(Read);
    ASSERT_TRUE(Target.ReadFromXML(Node, true));
    // The return value and the result code are checked apart: a read may finish and still report
    // something other than rrcOk.
    EXPECT_EQ(Target.ReadResultCode, TReadResultCode::rrcOk);
    EXPECT_EQ(FieldValues(Target), Expected);

    Target.ResetToCreateFormState(true);
    // A copy and not a const one, because the expected AutoDesReset is replaced below before the
    // comparison.
    auto Designed = FieldValues(*Set.Form(Fresh));
    if (std::string(Set.Name) == "GenOptions")
      for (auto& [ID, Value] : Designed)
        if (ID == "AutoDesReset") Value = "checked";  // designed on; the environment turned it off at creation
    EXPECT_EQ(FieldValues(Target), Designed);
  }
  SetStdFormats();  // the output options read last decide the program's formats
  // The streamed text is evaluated only when the check fails, and then the list has at least one
  // entry, so Messages()[0] does not index an empty list on the passing path.
  EXPECT_TRUE(Msgs->Messages().empty()) << Msgs->Messages()[0].Text;
}

TEST(OptionSets, FormsProjectsNameAreKnownByClassName) {
  RegisterModelClasses();
  // A form class has to be creatable from its name alone, and the object made must report the same
  // name. A class missing from RegisterModelClasses gives a null pointer here, which the ASSERT
  // catches before it is dereferenced.
  for (const char* Name : {"TFormFlyCon", "TIteroptions", "TTransoptions"}) {
    std::unique_ptr<TWindowClass> W = WindowClassRegistry().Create(Name);
    ASSERT_TRUE(W) << Name;
    EXPECT_EQ(W->ClassName(), Name);
  }
}

// ---- the record the solver reads -----------------------------------------------------------------

TEST(OptionRecord, DefaultsAndEveryKindOfChangeReachTheRecord) {
  TModelform M;
  // A reference, not a copy: every later check reads the live record, so a change has to arrive
  // there without the test asking for an update.
  const TModelCoreOptions& O = M.Options;
  // The defaults are checked first, since the changes below prove something only if the record
  // started from different values, such as 0.001 before 0.0001 and NBroydenmax 0 before 5.
  EXPECT_EQ(O.IterOptions.Acrcy, 0.001);
  EXPECT_EQ(O.IterOptions.Njacmax, 50);
  EXPECT_EQ(O.IterOptions.NBroydenmax, 0);
  EXPECT_EQ(O.IterOptions.HalvedTimestepmaintaintime, 0.1);
  EXPECT_EQ(O.dtdef, 0.05);
  EXPECT_EQ(O.Tmax, 1e20);
  EXPECT_TRUE(O.RealGas);
  EXPECT_TRUE(O.Report.ChemEqCalc);
  EXPECT_EQ(O.ModelUnitSystem, usSI);

  // A value set by code.
  M.IterOptions->Acrcy->SetValue(0.0001);
  EXPECT_EQ(O.IterOptions.Acrcy, 0.0001);
  M.TransOptions->ContinueOnError->SetChecked(true);
  EXPECT_TRUE(O.ContinueOnError);
  // Item 0 of the radio group stands for SI and item 1 for Imperial; other tests here rely on the
  // same order.
  M.GenOptions->UnitSystemRGrpFld->SetItemIndex(1);
  EXPECT_EQ(M.ModelUnitSystem(), usImperial);

  // A value typed and confirmed in the dialog.
  THeadlessFormPresenter Presenter;
  // The presenter is installed for the whole program and is a local object, so it must be taken
  // out again before it goes out of scope. OnShow plays the part of the user while ShowModal runs.
  SetFormPresenter(&Presenter);
  Presenter.OnShow = [](TFieldForm& F) {
    auto& It = static_cast<TIteroptions&>(F);
    It.NBroydenmax->SetText("5");
    // The edited field stays the active control, as when someone types and confirms without moving
    // to another field. The 5 must reach the record even so.
    It.SetActiveControl(It.NBroydenmax);
  };
  EXPECT_EQ(M.IterOptions->ShowModal(), mrOk);
  SetFormPresenter(nullptr);
  EXPECT_EQ(O.IterOptions.NBroydenmax, 5);

  // Read from a project.
  TXmlDocument Doc;
  Doc.LoadFromString(
      "<ThermoDynOptions><INumFld ID=\"RealGas\" ClassName=\"TCheckFld\"><Value>False</Value>"
      "</INumFld></ThermoDynOptions>");
  ASSERT_TRUE(M.ThermoDynOptions->ReadFromXML(Doc.Root(), true));
  // The field and the record are checked separately, because a read could set the check box
  // without passing the value on to the solver's record.
  EXPECT_FALSE(M.ThermoDynOptions->RealGas->Checked());
  EXPECT_FALSE(O.RealGas);
}

// The two bad values lie on either side of the range 0.000001 to 0.5. A refused value is not
// clamped to the nearest bound: the field keeps its former 0.001 and so does the record.
TEST(OptionRecord, AccuracyOutsideItsBoundsIsRefused) {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  for (double Bad : {1e-7, 0.6}) {
    M.IterOptions->Acrcy->SetValue(Bad);
    EXPECT_EQ(M.IterOptions->Acrcy->Value(), 0.001) << Bad;
  }
  EXPECT_EQ(M.Options.IterOptions.Acrcy, 0.001);
  // One message for each refused value. This is an ASSERT because the checks after it index the
  // list.
  ASSERT_EQ(Msgs->Messages().size(), 2u);
  // Below its least value the accuracy is shown with its digits, not as its format rounds it
  // ("0.0"); the bounds as displayed.
  EXPECT_EQ(Msgs->Messages()[0].Text.rfind("Value of Accuracy (max. relative error) (=1E-7), form ", 0), 0u) << Msgs->Messages()[0].Text;
  EXPECT_NE(Msgs->Messages()[0].Text.find("must be between 0.000001 and 0.5"), std::string::npos)
      << Msgs->Messages()[0].Text;
}

// ---- control states ------------------------------------------------------------------------------

TEST(ControlStates, StartDialogFollowsAlwaysStartAtDefault) {
  // "Show start time dialog" is a free choice only while "always start at default" is on.
  // Otherwise it is forced to checked and disabled, and the record must follow the forced value as
  // well as a click.
  TModelform M;
  TTransoptions& T = *M.TransOptions;
  EXPECT_FALSE(T.ShowStartTimeDlgCheckFld->Enabled());
  T.AlwaysDefStartTimeCheckFld->SetChecked(true);
  EXPECT_TRUE(T.ShowStartTimeDlgCheckFld->Enabled());
  // Cleared while it is enabled, so that switching the other box off below has something to undo:
  // the record goes from false back to true.
  T.ShowStartTimeDlgCheckFld->SetChecked(false);
  EXPECT_FALSE(M.Options.ShowStartTimeDlg);
  T.AlwaysDefStartTimeCheckFld->SetChecked(false);  // re-checked and disabled
  EXPECT_TRUE(T.ShowStartTimeDlgCheckFld->Checked());
  EXPECT_FALSE(T.ShowStartTimeDlgCheckFld->Enabled());
  EXPECT_TRUE(M.Options.ShowStartTimeDlg);

  TIteroptions& I = *M.IterOptions;
  // The second field depends on the OscilCtrl check box alone, and its enabled state must follow
  // at once, without a call to InitializeControlStates.
  EXPECT_FALSE(I.OscilCtrlMS->Enabled());
  I.OscilCtrl->SetChecked(true);
  EXPECT_TRUE(I.OscilCtrlMS->Enabled());
}

TEST(ControlStates, GeneralOptions) {
  TModelform M;
  TGenOptions& G = *M.GenOptions;
  // The confirmation of a design-point reset only with the reset, and checked while disabled.
  G.DPresetConfirmCheckFld->SetChecked(false);
  EXPECT_FALSE(G.DPresetConfirmCheckFld->Enabled());
  // The box was cleared by code while disabled, which a user could not do. InitializeControlStates
  // has to bring it back to checked, so a disabled box does not keep a hidden "no".
  G.InitializeControlStates();
  EXPECT_TRUE(G.DPresetConfirmCheckFld->Checked());
  G.DPresetCheckFld->SetChecked(true);
  EXPECT_TRUE(G.DPresetConfirmCheckFld->Enabled());

  // The transient-input group's texts by case type and the model's answer.
  TXmlDocument Doc;
  Doc.LoadFromString("<Project><Case ID=\"1\" Mode=\"Transient\"/><Case ID=\"2\" Mode=\"St.St. Series\"/></Project>");
  // The model's answer is 0 for all off, 1 for all on and 2 for a mixture. Starting at 2 gives the
  // "PARTLY" text first, a state neither button can produce.
  int State = 2;
  // One callback serves both for asking and for setting. With DoSet false it returns State
  // unchanged; with DoSet true it stores 1 or 0 according to To and returns the new state. The
  // Activate button thus turns 2 into 1, and Deactivate later turns 1 into 0.
  M.OnCheckOrSetTransInputState = [&](bool DoSet, bool To) { return DoSet ? (State = To ? 1 : 0) : State; };
  // The focused case decides the wording: Mode "Transient" gives "Transient" texts, and the series
  // mode focused further down gives "Series" texts for the same controls.
  M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
  G.InitializeControlStates();
  EXPECT_EQ(G.TransInputGroup->Caption(), "Transient Input Data");
  EXPECT_EQ(G.ActivateTransInputsButton->Caption(), "Activate all transient inputs");
  EXPECT_EQ(G.TransInputStatusLabel->Caption(), "Transient input PARTLY activated");
  G.ActivateTransInputsButton->Click();
  EXPECT_EQ(G.TransInputStatusLabel->Caption(), "All Transient input ACTIVATED");
  M.SetFocusedXmlNode(Doc.Root().Elements()[1]);
  // There is no InitializeControlStates call between the change of focus and these checks, so the
  // group caption as well as the status must be right after the click alone.
  G.DeactivateTransInputsButton->Click();
  EXPECT_EQ(G.TransInputGroup->Caption(), "Steady State Series Input Data");
  EXPECT_EQ(G.TransInputStatusLabel->Caption(), "All Series input DE-activated");
}

// A case control that drives nothing.
class TCaseCtrlStandIn : public TCtrlForm, public ICaseControlForm {
 public:
  using TCtrlForm::TCtrlForm;
  std::string ClassName() const override { return "TCaseCtrlStandIn"; }
  int ComponentCaseControlIndex(const std::string&) const override { return 0; }
  bool CaseCtrlParActive(int) const override { return false; }
  std::string CtrlNumFldName(int) const override { return {}; }
  // Stays true even after the test below unchecks ActiveCheckFld, so the change seen there comes
  // from that check box and not from this answer.
  bool CaseControlActiveCheck() override { return true; }
  int NpointIntervals() const override { return 0; }
};

TEST(ControlStates, AnActiveCaseControlHidesTheSeriesInput) {
  modeltest::TModelBuilder B;
  // The class is registered first, because the component is added by its class name and not by its
  // type.
  VyncompformRegistry().RegisterClass<TCaseCtrlStandIn>("TCaseCtrlStandIn");
  TCaseCtrlStandIn& Cases = B.Form<TCaseCtrlStandIn>(B.Add("Cases", "TCaseCtrlStandIn", {}, ctNoLink));
  Cases.ActiveCheckFld().SetChecked(true);
  TXmlDocument Doc;
  Doc.LoadFromString("<Project><Case ID=\"1\" Mode=\"Transient\"/></Project>");
  // The same "Transient" mode gives the caption "Transient Input Data" in the test above. Here the
  // active case control takes precedence over the case type.
  B.M.SetFocusedXmlNode(Doc.Root().Elements()[0]);
  TGenOptions& G = *B.M.GenOptions;
  G.InitializeControlStates();
  EXPECT_EQ(G.TransInputGroup->Caption(), "(Hidden) Series Input Data");
  EXPECT_FALSE(G.ActivateTransInputsButton->Enabled());
  TFormFlyCon& F = *B.M.FlightConditionsForm;
  F.InitializeControlStates();
  EXPECT_FALSE(F.TransTabSheet->TabVisible());
  EXPECT_FALSE(F.TransEnable->Enabled());
  // The reverse direction: with the case control off, the page has to come back with the caption
  // that fits the focused case, so hiding it must not be permanent.
  Cases.ActiveCheckFld().SetChecked(false);
  F.InitializeControlStates();
  EXPECT_TRUE(F.TransTabSheet->TabVisible());
  EXPECT_EQ(F.TransTabSheet->Caption(), "Transient");
}

// The two changed settings sit on different pages. With the units page active, RevertToDefault may
// touch only the unit system; RevertAll then has to reach the other page too.
TEST(ControlStates, RevertToDefaultResetsOnlyTheVisiblePage) {
  TModelform M;
  TGenOptions& G = *M.GenOptions;
  G.UnitSystemRGrpFld->SetItemIndex(1);
  G.ConfirmGridRowDel->SetChecked(true);
  G.PageControl1->SetActivePage(G.UnitsTSheet);
  G.RevertToDefaultButton->Click();
  EXPECT_EQ(G.UnitSystemRGrpFld->ItemIndex(), 0);
  EXPECT_TRUE(G.ConfirmGridRowDel->Checked());
  G.RevertAllButton->Click();
  EXPECT_FALSE(G.ConfirmGridRowDel->Checked());
}

TEST(GeneralOptions, EveryConfigurationKeepsItsOwnReadOnlyLock) {
  TModelform M;
  TXmlDocument Doc;
  Doc.LoadFromString("<GenOptions/>");
  M.GenOptions->WriteToXML(Doc.Root());
  TXmlNode Lock = Doc.Root().NodeByAttributeValue("INumFld", "ID", "ReadOnlyCheckFld");
  ASSERT_TRUE(Lock);
  // ReadOnlyCheckFld carries the NoMND mark in the stored XML, while AutoDesReset, checked at the
  // end as the counterexample, must not. Only the presence of the attribute is tested, not its
  // value.
  EXPECT_TRUE(Lock.HasAttribute("NoMND"));
  EXPECT_EQ(M.GenOptions->ReadOnlyCheckFld->TagXML(), 101);
  EXPECT_FALSE(Doc.Root().NodeByAttributeValue("INumFld", "ID", "AutoDesReset").HasAttribute("NoMND"));
}

// The question depends on two things: a unit system that differs and result tables that exist. The
// first round changes SI to Imperial without tables, the second changes back to SI with them, and
// only the second may raise a message.
TEST(GeneralOptions, AChangedUnitSystemAsksTheModelAndCancelKeepsTheDialogOpen) {
  modeltest::TTableFolders Folders;
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TGenOptions& G = *M.GenOptions;
  // Without result tables nothing is asked.
  G.FormShow();
  G.UnitSystemRGrpFld->SetItemIndex(1);
  EXPECT_TRUE(G.CloseWith(mrOk));
  EXPECT_TRUE(Msgs->Messages().empty());
  M.DefineModelOutputTables("", "");
  // Guards the second half: without tables no question would come, and the queued Cancel would
  // stay unused.
  ASSERT_TRUE(M.OutputTableServices->HasOutputTables());
  G.FormShow();
  G.UnitSystemRGrpFld->SetItemIndex(0);
  // Answers are queued before CloseWith, since the question is asked and answered inside that
  // call.
  Msgs->QueueAnswer(mrCancel);
  EXPECT_FALSE(G.CloseWith(mrOk));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("go back to General Options window"), std::string::npos);
  // CloseWith is called again without a new FormShow, because Cancel left the dialog open with the
  // user's edit still in it. Ignore lets the same change through.
  Msgs->QueueAnswer(mrIgnore);
  EXPECT_TRUE(G.CloseWith(mrOk));
  EXPECT_EQ(M.ModelUnitSystem(), usSI);
}

// ---- reset to design -----------------------------------------------------------------------------

TEST(ModelAutoResetToDesign, TruthTable) {
  TXmlDocument Doc;
  Doc.LoadFromString(
      "<Project><Config ID=\"c\"/><Case Mode=\"Design\"/><Case Mode=\"Design Series\"/>"
      "<Case Mode=\"Steady-State\"/><Case Mode=\"St.St. Series\"/><Case Mode=\"Transient\"/></Project>");
  const std::vector<TXmlNode> Nodes = Doc.Root().Elements();
  // Node, enforced, AutoDesReset -> expected.
  struct TRow {
    // Index into the children of Project: 0 is the Config, 1 Design, 2 Design Series, 3
    // Steady-State, 4 St.St. Series and 5 Transient.
    int Node;
    bool Enforce, AutoDesReset, Expected;
  };
  const TRow Rows[] = {
      {0, false, true, true},  {0, false, false, false}, {1, false, true, true},   {2, false, true, true},
      {3, false, true, false}, {4, false, true, false},  {5, false, true, false},  {3, true, false, true},
      {5, true, false, true},  {1, true, false, true},   {2, false, false, false},
  };
  TModelform M;
  for (const TRow& R : Rows) {
    // All three inputs are set anew for each row, since one model serves the whole table and would
    // otherwise carry values over from the row before.
    M.SetFocusedXmlNode(Nodes[std::size_t(R.Node)]);
    M.EnforceResetODtoDP = R.Enforce;
    M.GenOptions->AutoDesReset->SetChecked(R.AutoDesReset);
    EXPECT_EQ(M.ModelAutoResetToDesign(), R.Expected)
        << "node " << R.Node << " enforced " << R.Enforce << " AutoDesReset " << R.AutoDesReset;
  }
}

TEST(ModelAutoResetToDesign, CreationFollowsTheEnvironment) {
  TEnvironmentOptions Env;
  Env.UseCaseMgmnT = false;
  Env.PD_CalcMapSFsinDPcases = true;
  // The environment is read while a model is being created, so it must be in place before M is
  // declared. It is held by pointer to a local, hence the reset to null as soon as M exists; M
  // keeps the values it took.
  SetEnvironmentOptions(&Env);
  TModelform M;
  SetEnvironmentOptions(nullptr);
  EXPECT_TRUE(M.GenOptions->AutoDesReset->Checked());
  EXPECT_TRUE(M.GenOptions->CalcMapSFsinDPcases->Checked());
  // A second model created after the reset shows the other side: it gets the standard environment,
  // not the one M was created with.
  TModelform Default;
  EXPECT_FALSE(Default.GenOptions->AutoDesReset->Checked());  // case management on
  EXPECT_FALSE(Default.Options.ModelAutoResetToDesign);
}

// ---- security markings ---------------------------------------------------------------------------

TEST(ProjectOptions, SecurityMarkings) {
  // The parts are trimmed and joined with single blanks, and blank parts leave no gap, so "Secret"
  // with two blank entries gives just "Secret". The classification governs the whole: if it is
  // blank or contains "<None>" anywhere, the marking is empty whatever the other two say.
  const struct {
    const char *Classif, *Caveat, *Codeword, *Marking;
  } Rows[] = {
      {"Restricted", "", "Blue", "Restricted Blue"},
      {"Restricted", "Internal", "Blue", "Restricted Internal Blue"},
      {"Secret", "Eyes Only", "", "Secret Eyes Only"},
      {"Secret", "  ", " ", "Secret"},
      {"<None>", "Internal", "Blue", ""},
      {"Class <None> set", "Internal", "", ""},
      {"", "Internal", "Blue", ""},
      {"   ", "", "", ""},
  };
  TModelform M;
  std::string Caption;
  M.OnSecurityMarkingChanged = [&](const std::string& S) { Caption = S; };
  TProjectOptions& P = *M.ProjectOptions;
  for (const auto& R : Rows) {
    P.SecClassifComboBoxFld->SetText(R.Classif);
    P.SecCaveatComboBoxFld->SetText(R.Caveat);
    P.SecCodewordComboBoxFld->SetText(R.Codeword);
    EXPECT_EQ(P.SecurityMarkingString(), R.Marking) << R.Classif << "|" << R.Caveat << "|" << R.Codeword;
    // The string above is computed straight from the boxes; the caption and the record are updated
    // by confirming the dialog. The row after "Secret" expects an empty caption, so an empty
    // marking has to be passed on too, or the old one would stay.
    P.FormShow();
    ASSERT_TRUE(P.CloseWith(mrOk));
    EXPECT_EQ(Caption, R.Marking);
    EXPECT_EQ(M.Options.SecurityMarking, R.Marking);
  }
}

TEST(ProjectOptions, EnforcedMarkingsKeepOkDisabledUntilAllThreeAreFilled) {
  TEnvironmentOptions Env;
  // "Restricted" is listed twice on purpose: the combo box must offer it once, with the order of
  // the first appearances kept.
  Env.SecClassifPhrases = {"Restricted", "Secret", "Restricted"};
  Env.SecCaveatPhrases = {"Internal"};
  Env.SecCodewordPhrases = {"Blue", "Green"};
  SetEnvironmentOptions(&Env);
  TModelform M;
  // Set before FormShow, which has to open on the security page with OK disabled while the flag is
  // on.
  M.DoEnforceSecureMarkings = true;
  TProjectOptions& P = *M.ProjectOptions;
  P.FormShow();
  EXPECT_EQ(P.PageControl1->ActivePage(), P.SecurityTSheet);
  EXPECT_EQ(P.SecClassifComboBoxFld->Items(), (std::vector<std::string>{"Restricted", "Secret"}));
  EXPECT_FALSE(P.OKbtn->Enabled());
  // A disabled button is not the only barrier: closing with mrOk directly is refused as well.
  EXPECT_FALSE(P.CloseWith(mrOk));
  P.SecClassifComboBoxFld->SetItemIndex(0);
  // Selecting an item by code is followed by an explicit Change, which stands for the event of a
  // user's choice. The state of OK is checked after two boxes and again after the third.
  P.SecClassifComboBoxFld->Change();
  P.SecCaveatComboBoxFld->SetItemIndex(0);
  P.SecCaveatComboBoxFld->Change();
  EXPECT_FALSE(P.OKbtn->Enabled());
  P.SecCodewordComboBoxFld->SetItemIndex(1);
  P.SecCodewordComboBoxFld->Change();
  EXPECT_TRUE(P.OKbtn->Enabled());
  EXPECT_TRUE(P.CloseWith(mrOk));
  // The demand is met once a marking is confirmed, so the flag goes off and a later visit to the
  // form is not held to it.
  EXPECT_FALSE(M.DoEnforceSecureMarkings);
  EXPECT_EQ(M.Options.SecurityMarking, "Restricted Internal Green");
  SetEnvironmentOptions(nullptr);
}

TEST(ProjectOptions, EncryptionControlStates) {
  // Gives the test settings of its own, so "No password set!" does not depend on a default
  // password stored by whoever runs it.
  TScopedSettings S;
  TModelform M;
  TProjectOptions& P = *M.ProjectOptions;
  P.InitializeControlStates();
  EXPECT_FALSE(P.UseDefPassCheckFld->Enabled());
  EXPECT_FALSE(P.SetPassWordButton->Enabled());
  EXPECT_FALSE(P.UnSetPassWordButton->Enabled());
  EXPECT_EQ(P.PasswordStatusLabel->Caption(), "No password set!");
  P.EncryptOnSaveCheckFld->SetChecked(true);
  EXPECT_TRUE(P.UseDefPassCheckFld->Enabled());
  // The password buttons need both boxes: encryption on save and use of the default password.
  // Encryption alone enables only the second box.
  EXPECT_FALSE(P.SetPassWordButton->Enabled());
  P.UseDefPassCheckFld->SetChecked(true);
  EXPECT_TRUE(P.SetPassWordButton->Enabled());
  EXPECT_TRUE(P.UnSetPassWordButton->Enabled());
  P.EncryptOnSaveCheckFld->SetChecked(false);  // "Use default password" stays checked, but disabled
  EXPECT_FALSE(P.SetPassWordButton->Enabled());
  P.PropChangesToChildsCheckFld->SetChecked(false);
  EXPECT_FALSE(P.ConfirmPropChangesCheckFld->Enabled());
}

// ---- passphrases ---------------------------------------------------------------------------------

// Typing into the two boxes in any order: OK only while both hold the same non-empty text.
TEST(PassphraseDialog, OkOnlyWhileBothEntriesMatchInEveryTypingOrder) {
  // One edit of one box, giving the box's full new text and the state of OK expected right after
  // it.
  struct TStep {
    int Box;  // 0 passphrase, 1 confirmation
    const char* Text;
    bool OkAfter;
  };
  // The third order shows OK being withdrawn: "se" twice enables it, extending one box to "sea"
  // disables it, and matching the other enables it again. The fourth ends with two equal but empty
  // boxes, which is not enough, and the fifth shows that case counts.
  const std::vector<std::vector<TStep>> Orders = {
      {{0, "s", false}, {0, "se", false}, {1, "s", false}, {1, "se", true}},
      {{1, "se", false}, {0, "s", false}, {0, "se", true}},
      {{0, "se", false}, {1, "se", true}, {0, "sea", false}, {1, "sea", true}},
      {{0, "se", false}, {1, "se", true}, {1, "", false}, {0, "", false}},
      {{1, "ab", false}, {0, "ab", true}, {1, "aB", false}},
  };
  for (std::size_t i = 0; i < Orders.size(); ++i) {
    // A new form for each order, so no text or button state is left from the one before.
    TProjectPassphraseDialogForm D;
    D.FormCreate();
    EXPECT_FALSE(D.OKbtn->Enabled());
    D.FormShow();
    EXPECT_FALSE(D.OKbtn->Enabled());
    for (const TStep& S : Orders[i]) {
      (S.Box == 0 ? D.boxPassphrase : D.boxConfirmPassphrase)->SetText(S.Text);
      EXPECT_EQ(D.OKbtn->Enabled(), S.OkAfter) << "order " << i << " after " << S.Box << "=" << S.Text;
    }
  }
}

TEST(PassphraseDialog, HandsThePassphraseOnEncipheredAndNothingOnCancel) {
  TProjectPassphraseDialogForm D;
  D.FormCreate();
  D.FormShow();
  D.boxPassphrase->SetText("correct horse");
  D.boxConfirmPassphrase->SetText("correct horse");
  ASSERT_TRUE(D.CloseWith(mrOk));
  // The result is not the typed text, but it can be turned back into it: DecipherPassphrase is the
  // counterpart the receiver of EncPassWord uses.
  EXPECT_EQ(D.EncPassWord.find("correct"), std::string::npos);
  EXPECT_EQ(DecipherPassphrase(D.EncPassWord), "correct horse");
  EXPECT_TRUE(D.boxPassphrase->Text().empty());  // the typed text does not stay behind
  EXPECT_TRUE(D.boxConfirmPassphrase->Text().empty());

  D.FormShow();
  D.boxPassphrase->SetText("half typed");
  D.boxConfirmPassphrase->SetText("half typed");
  ASSERT_TRUE(D.CloseWith(mrCancel));
  // The same form still held "correct horse" from the confirmed round, so Cancel must clear the
  // old result as well as ignore the new text.
  EXPECT_TRUE(D.EncPassWord.empty());

  // Opening a project: no confirmation, OK at once, the single box is what counts.
  D.boxConfirmPassphrase->SetEnabled(false);
  // The disabled state of the confirmation box is what selects the single-box mode, so it has to
  // be set before FormShow, which then hides the box and its label.
  D.FormShow();
  EXPECT_FALSE(D.boxConfirmPassphrase->Visible());
  EXPECT_FALSE(D.lblConfirmPassphrase->Visible());
  // Enabled even before anything is typed, unlike the two-box mode, where an empty entry keeps OK
  // off.
  EXPECT_TRUE(D.OKbtn->Enabled());
  D.boxPassphrase->SetText("open sesame");
  ASSERT_TRUE(D.CloseWith(mrOk));
  EXPECT_EQ(DecipherPassphrase(D.EncPassWord), "open sesame");
  EXPECT_TRUE(D.boxPassphrase->GetNoSaveWrite());
  EXPECT_EQ(D.boxPassphrase->PasswordChar(), '*');
}

TEST(DefaultPassphrase, SettingsHoldOnlyTheProjectKey) {
  TScopedSettings S;
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  // The click on the password button opens the passphrase dialog, and this fills it in as a user
  // would. The cast relies on no other form being shown, which the count of shown forms confirms
  // afterwards.
  Presenter.OnShow = [](TFieldForm& F) {
    auto& D = static_cast<TProjectPassphraseDialogForm&>(F);
    D.boxPassphrase->SetText("our shared secret");
    D.boxConfirmPassphrase->SetText("our shared secret");
  };
  TModelform M;
  TProjectOptions& P = *M.ProjectOptions;
  P.EncryptOnSaveCheckFld->SetChecked(true);
  P.UseDefPassCheckFld->SetChecked(true);
  P.SetPassWordButton->Click();
  SetFormPresenter(nullptr);
  ASSERT_EQ(Presenter.Shown().size(), 1u);
  EXPECT_EQ(Presenter.Shown()[0], "Enter default passphrase to encrypt model file");
  EXPECT_EQ(P.PasswordStatusLabel->Caption(), "Password set!");

  const std::string Stored = S.Settings.ReadString(DefaultPasswordSetting, "");
  // What is stored is the key derived from the passphrase, not the enciphered passphrase. The next
  // check makes the difference plain: deciphering the stored value does not give the words back.
  EXPECT_EQ(Stored, ProjectKeyOfPassphrase("our shared secret"));
  EXPECT_NE(DecipherPassphrase(Stored), "our shared secret");
  std::ifstream File(TJzRegistry::UserSettingsFile());
  // The file is read raw, past the settings interface, to see what is really on disk. The extra
  // parentheses around the first iterator keep the compiler from taking the line as a function
  // declaration.
  const std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Text.find("our shared secret"), std::string::npos);
  // What a save needs: the project enciphered with the stored key opens with the passphrase.
  std::string Project;
  // Enciphering uses the stored key, deciphering the passphrase itself. Both ways must lead to the
  // same key, or a project saved with the default password could not be opened by typing it.
  EXPECT_TRUE(TryDecipherProjectText(EncipherProjectTextWithKey("<Project/>", DefaultProjectKey(S.Settings)),
                                     "our shared secret", Project));

  P.UnSetPassWordButton->Click();
  // Unsetting removes the stored key and also clears "Use default password", so the option cannot
  // stay on with no password behind it.
  EXPECT_FALSE(DefaultPassphraseIsSet(S.Settings));
  EXPECT_FALSE(P.UseDefPassCheckFld->Checked());
  EXPECT_EQ(P.PasswordStatusLabel->Caption(), "No password set!");
}

TEST(DefaultPassphrase, AValueOfAnOlderVersionBecomesItsKey) {
  TScopedSettings S;
  // The older form of the setting is the enciphered passphrase, which could be turned back into
  // words.
  S.Settings.WriteString(DefaultPasswordSetting, EncipherPassphrase("old secret"));
  // Asking for the key converts the setting as a side effect: the return value is the key, and the
  // next line finds the same key written in place of the old value.
  EXPECT_EQ(DefaultProjectKey(S.Settings), ProjectKeyOfPassphrase("old secret"));
  EXPECT_EQ(S.Settings.ReadString(DefaultPasswordSetting, ""), ProjectKeyOfPassphrase("old secret"));
  // The second call meets a value that is already a key and must return it as it is. Deriving a
  // key from the key would give a different result.
  EXPECT_TRUE(DefaultProjectKey(S.Settings) == ProjectKeyOfPassphrase("old secret"));
}

// ---- result table files --------------------------------------------------------------------------

TEST(TableFiles, NamesStayInsideTheTablesFolder) {
  TScopedSettings S;  // a fresh folder
  const std::string Tables = (S.Dir / "tables").string() + "/";
  std::filesystem::create_directories(S.Dir / "tables" / "sub");
  // A link inside the folder that leads out of it. "away/run.DB" looks harmless as text, so the
  // check has to follow links and not just compare the beginnings of paths.
  std::filesystem::create_symlink("/tmp", S.Dir / "tables" / "away");
  std::string Error;
  // The file need not exist: the name is only resolved, relative to the folder.
  EXPECT_EQ(TableFileInTablesFolder(Tables, "run1.DB", Error), (S.Dir / "tables" / "run1.DB").string());
  // Backslashes count as separators, which matters in both directions: this name finds its
  // subfolder, and "..\\..\\run.DB" below is recognised as climbing out.
  EXPECT_EQ(TableFileInTablesFolder(Tables, "sub\\run2.DB", Error), (S.Dir / "tables" / "sub" / "run2.DB").string());
  // A full path is accepted when it lies in the folder, so what is tested is where the file ends
  // up and not how the name is written.
  EXPECT_EQ(TableFileInTablesFolder(Tables, Tables + "run3.DB", Error), (S.Dir / "tables" / "run3.DB").string());
  for (const std::string& Outside :
       {std::string("../run.DB"), std::string("sub/../../run.DB"), std::string("/etc/passwd"),
        std::string("away/run.DB"), std::string("..\\..\\run.DB"), std::string("")}) {
    // An empty result means refused, and Error then holds the reason. "sub/../../run.DB" starts
    // inside but goes down one level and up two, which ends beside the tables folder.
    EXPECT_EQ(TableFileInTablesFolder(Tables, Outside, Error), "") << Outside;
    EXPECT_FALSE(Error.empty()) << Outside;
  }
  // Without a tables folder there is nothing a name could be relative to, so even a plain file
  // name is refused.
  EXPECT_EQ(TableFileInTablesFolder("", "run.DB", Error), "");
}

// Result tables that record what the project options do with them.
struct TRecordingTables : IOutputTableServices {
  // Indexed by the table type. Both named files lie outside the tables folder at first, so
  // confirming the options has a reason to move them.
  std::string Files[3] = {"/tmp/dbtemp/St1.DB", "/tmp/dbtemp/Tr1.DB", ""};
  std::vector<std::string> Renamed;
  bool RenameOk = true;
  int Renewed = 0, Refreshed = 0;
  bool HasOutputTables() const override { return true; }
  std::string TableFileName(TVynOutputTableType K) const override { return Files[K]; }
  std::string TableName(TVynOutputTableType K) const override { return K == ttSteadyState ? "StSt" : "Trans"; }
  bool RenameTable(TVynOutputTableType K, const std::string& F) override {
    // Recorded before the outcome is decided, so a refused rename shows up as an attempt, while
    // Files changes only on success.
    Renamed.push_back(F);
    if (RenameOk) Files[K] = F;
    return RenameOk;
  }
  // Counts the call and reports success in one step: the count is at least 1 after the increment
  // and so converts to true.
  bool RenewOutputTables() override { return ++Renewed; }
  void RefreshCaptionsAndFormats() override { ++Refreshed; }
  bool SelectTableFile(std::string&) override { return false; }
  bool AddCalcField(const std::string&, const std::string&, const std::string&) override { return true; }
  void DeleteFields_not_in_CalcColGrid() override {}
  void CalculateAllCalcFieldsAllTables() override {}
  void ResetFieldCombos() override {}
  std::vector<std::string> OutputParameterNames() const override { return {}; }
};

TEST(TableFiles, OkMovesTheTablesToTheNamedFilesInTheTablesFolder) {
  TScopedSettings S;
  TScopedHeadlessMessages Msgs;
  // The tables folder is a global of the program. It is pointed at the test's own folder here and
  // put back at the end.
  const std::string SavedFolder = MyVynDocTablesPath;
  MyVynDocTablesPath = (S.Dir / "tables").string() + "/";
  std::filesystem::create_directories(S.Dir / "tables");
  TModelform M;
  TRecordingTables T;
  M.OutputTableServices = &T;
  TProjectOptions& P = *M.ProjectOptions;

  // A backslash and a subfolder that has not been created: the path handed to RenameTable uses a
  // forward slash, and the field shows the same spelling afterwards.
  P.SaveStStOutpTableNameStringFld->SetText("engine\\steady.DB");
  P.SaveTransOutpTableNameStringFld->SetText("");  // a new file named after the table
  P.FormShow();
  ASSERT_TRUE(P.CloseWith(mrOk));
  // The steady-state table is handled first, then the transient one. "Trans0.DB" is the TableName
  // "Trans" with a number and the extension added.
  ASSERT_EQ(T.Renamed.size(), 2u);
  EXPECT_EQ(T.Renamed[0], MyVynDocTablesPath + "engine/steady.DB");
  EXPECT_EQ(T.Renamed[1], MyVynDocTablesPath + "Trans0.DB");
  EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "engine/steady.DB");
  EXPECT_EQ(P.SaveTransOutpTableNameStringFld->Text(), "Trans0.DB");
  // One refresh for the whole confirmation, not one for each table moved.
  EXPECT_EQ(T.Refreshed, 1);
  EXPECT_TRUE(Msgs->Messages().empty());

  // A name leading out of the folder is refused, named in an error, and the question follows;
  // No leaves the tables where they are.
  T.Renamed.clear();
  P.SaveStStOutpTableNameStringFld->SetText("../../elsewhere.DB");
  // Two answers because two messages come: the first closes the error that names the file, the
  // second declines to re-create the tables.
  Msgs->QueueAnswer(mrOk);
  Msgs->QueueAnswer(mrNo);
  P.FormShow();
  ASSERT_TRUE(P.CloseWith(mrOk));
  EXPECT_TRUE(T.Renamed.empty());  // the transient table is in its named file already
  ASSERT_EQ(Msgs->Messages().size(), 2u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("../../elsewhere.DB"), std::string::npos);
  EXPECT_EQ(Msgs->Messages()[1].Text, "Errors opening output table. Re-create output tables?");
  EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "engine/steady.DB");  // where the table still is
  EXPECT_EQ(T.Renewed, 0);

  // A rename that fails, answered Yes: new tables, empty names.
  T.RenameOk = false;
  // This name is inside the folder, so it passes the check and the rename itself fails. Yes then
  // renews the tables once, and the names are emptied because they no longer belong to any table.
  P.SaveStStOutpTableNameStringFld->SetText("engine/other.DB");
  Msgs->QueueAnswer(mrYes);
  P.FormShow();
  ASSERT_TRUE(P.CloseWith(mrOk));
  EXPECT_EQ(T.Renewed, 1);
  EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "");
  EXPECT_EQ(P.SaveTransOutpTableNameStringFld->Text(), "");
  MyVynDocTablesPath = SavedFolder;
}

// Messages answered as queued, by a person at the keyboard or, unattended, by nobody.
class TAttendedMessages {
  struct TService : THeadlessMessageService {
    bool Person = false;
    // The one thing that differs from the headless service: whether someone is there to answer.
    // The queue and the message list work as before.
    bool Unattended() const override { return !Person; }
  } FService;
  // Initialised before the constructor body runs, so it catches the service in use before this one
  // replaces it. The destructor puts that one back, which lets the class be used inside the scope
  // of another message service.
  IMessageService* FPrevious = &MessageService();

 public:
  explicit TAttendedMessages(bool Person) {
    FService.Person = Person;
    SetMessageService(&FService);
  }
  ~TAttendedMessages() { SetMessageService(FPrevious); }
  THeadlessMessageService* operator->() { return &FService; }
};

// The model's tables start out temporary, in this session's private folder: no name the user
// chose, so none shows and the project keeps none.
TEST(TableFiles, TheModelsResultTablesMoveWhereTheOptionsNameThem) {
  modeltest::TTableFolders Folders;
  TScopedHeadlessMessages Msgs;
  TModelform M;
  M.DefineModelOutputTables("", "");
  TOutpDmod& D = *M.OutputDataModule;
  const std::string Temp = D.StStOutputTable.FileName(), TempTrans = D.TransOutputTable.FileName();
  ASSERT_TRUE(std::filesystem::exists(Temp));
  TProjectOptions& P = *M.ProjectOptions;
  // Run with the save option off and on, because the temporary names must stay out of the form and
  // the project in both cases.
  for (const bool SaveTables : {false, true}) {
    SCOPED_TRACE(SaveTables ? "tables saved" : "tables not saved");
    P.SaveOutpTablesCheckFld->SetChecked(SaveTables);
    const std::string Before = StoredValuesText(P);
    // Cleared after the check box was set, so that a true value afterwards can only come from
    // editing the form.
    M.Modified = false;
    ASSERT_EQ(M.EditOptionsForm(P, ""), mrOk);  // the user left the form as it was
    EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "");
    EXPECT_EQ(P.SaveTransOutpTableNameStringFld->Text(), "");
    EXPECT_EQ(StoredValuesText(P), Before);
    EXPECT_FALSE(M.Modified);
    EXPECT_EQ(D.StStOutputTable.FileName(), Temp);
    EXPECT_EQ(D.TransOutputTable.FileName(), TempTrans);
  }

  // A name typed: the table moves there, and the name is stored relative to the tables folder.
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  Presenter.OnShow = [&](TFieldForm&) { P.SaveStStOutpTableNameStringFld->SetText("runs/steady.DB"); };
  bool Changed = false;
  EXPECT_EQ(M.EditOptionsForm(P, "", &Changed), mrOk);
  SetFormPresenter(nullptr);
  EXPECT_TRUE(Changed);
  const std::string Moved = MyVynDocTablesPath + "runs/steady.DB";
  // Both sides are resolved before comparing, since the same file may be spelled differently, for
  // instance through a link in the temporary folder.
  EXPECT_EQ(std::filesystem::weakly_canonical(D.StStOutputTable.FileName()),
            std::filesystem::weakly_canonical(Moved));
  EXPECT_TRUE(std::filesystem::exists(Moved));
  // The file is moved, not copied: the temporary one is gone, and the table must be open again at
  // its new place.
  EXPECT_FALSE(std::filesystem::exists(Temp));
  EXPECT_TRUE(D.StStOutputTable.Active());
  EXPECT_EQ(D.TransOutputTable.FileName(), TempTrans);  // no name given: it stays temporary
  EXPECT_EQ(M.Options.Output.SaveStStOutpTableName, "runs/steady.DB");
  TXmlDocument Doc;
  Doc.LoadFromString("<Options/>");
  P.WriteToXML(Doc.Root());
  // Tells a missing field from an empty one. Expecting "" for the transient name below therefore
  // means that the field was written with no name, and not that it was left out.
  const auto Stored = [&](const char* ID) {
    const TXmlNode F = Doc.Root().NodeByAttributeValue("INumFld", "ID", ID);
    return F ? F.ReadString("Value") : std::string("(none)");
  };
  EXPECT_EQ(Stored("SaveStStOutpTableNameStringFld"), "runs/steady.DB");
  EXPECT_EQ(Stored("SaveTransOutpTableNameStringFld"), "");

  // Opened again untouched, the form shows the name as it was stored.
  const std::string Before = StoredValuesText(P);
  M.Modified = false;
  ASSERT_EQ(M.EditOptionsForm(P, ""), mrOk);
  EXPECT_EQ(StoredValuesText(P), Before);
  EXPECT_FALSE(M.Modified);
  EXPECT_TRUE(Msgs->Messages().empty());

  // The name of another file: it is replaced only when the user agrees; nobody to ask keeps it.
  const std::string Other = MyVynDocTablesPath + "runs/other.DB";
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before a table looks at it.
  std::ofstream(Other, std::ios::binary) << "another tool's table";
  // The order matters: the unattended pass must leave the file whole, and the attended pass then
  // replaces it. The other way round there would be no foreign file left to protect.
  for (const bool Attended : {false, true}) {
    SCOPED_TRACE(Attended ? "the user agrees" : "nobody to ask");
    TAttendedMessages Person(Attended);
    if (Attended) Person->QueueAnswer(mrYes);
    P.FormShow();
    P.SaveTransOutpTableNameStringFld->SetText("runs/other.DB");
    ASSERT_TRUE(P.CloseWith(mrOk));
    // One comparison covers both passes. With nobody to ask, the table keeps its temporary name
    // and the file its text; with a Yes, both must have changed.
    EXPECT_EQ(D.TransOutputTable.FileName() == TempTrans, !Attended);
    std::ifstream In(Other, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}) == "another tool's table", !Attended);
  }
}

// A project that keeps its tables names them; a run defines them again under those names, which
// neither changes the project nor what the form stores.
TEST(TableFiles, TablesDefinedUnderTheKeptNamesChangeNothing) {
  modeltest::TTableFolders Folders;
  TScopedHeadlessMessages Msgs;
  TModelform M;
  TProjectOptions& P = *M.ProjectOptions;
  P.SaveOutpTablesCheckFld->SetChecked(true);
  P.SaveStStOutpTableNameStringFld->SetText("runs/steady.DB");
  P.SaveTransOutpTableNameStringFld->SetText("trans.DB");
  const TOutputCoreOptions& O = M.Options.Output;
  ASSERT_EQ(O.SaveStStOutpTableName, "runs/steady.DB");
  // Cleared after the names were set by code, so only defining the tables can set it again.
  M.ProjectModified = false;
  M.DefineModelOutputTables(O.SaveStStOutpTableName, O.SaveTransOutpTableName);
  // The tables are created at the kept names, including the subfolder "runs", which the test has
  // not made.
  EXPECT_TRUE(std::filesystem::exists(MyVynDocTablesPath + "runs/steady.DB"));
  EXPECT_FALSE(M.ProjectModified);
  const std::string Before = StoredValuesText(P);
  ASSERT_EQ(M.EditOptionsForm(P, ""), mrOk);
  EXPECT_EQ(StoredValuesText(P), Before);
  EXPECT_FALSE(M.Modified);
  EXPECT_EQ(P.SaveStStOutpTableNameStringFld->Text(), "runs/steady.DB");
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST(CalculatedColumns, WhatTheOutputModuleAddsShowsInTheOptionsAndIsSaved) {
  modeltest::TTableFolders Folders;
  TScopedHeadlessMessages Msgs;
  TModelform M;
  M.DefineModelOutputTables("", "");
  // The name comes first, then the expression, and the unit last. These are the values looked for
  // in the grid and in the second model.
  M.OutputDataModule->AddNewCalcField("FN2", "FN*2", "0.0", "kN");
  TOutputOptions& O = *M.OutpOptions;
  TXmlDocument Doc;
  Doc.LoadFromString("<OutpOptions/>");
  O.WriteToXML(Doc.Root());
  // The first index is the column and the second the row: name in column 1, expression in column
  // 2. The grid is filled although the form was never shown, so writing the options cannot lose a
  // column added elsewhere.
  EXPECT_EQ(O.CalcColGrid->Cells(1, 1), "FN2");
  EXPECT_EQ(O.CalcColGrid->Cells(2, 1), "FN*2");
  // A model with no columns of its own, so the single entry found in its record can only have come
  // from the stored XML.
  TModelform Other;
  ASSERT_TRUE(Other.OutpOptions->ReadFromXML(Doc.Root(), true));
  ASSERT_EQ(Other.Options.CalcColumns.size(), 1u);
  EXPECT_EQ(Other.Options.CalcColumns[0].Expression, "FN*2");
  EXPECT_EQ(Other.Options.CalcColumns[0].Unit, "kN");
  // A row typed into the grid goes to the model.
  O.FormShow();
  O.AddCalcColToGrid("FN3", "FN*3", "", "");
  // The new row joins the one added by the output module and does not replace it, and the record
  // keeps the order of the grid.
  ASSERT_EQ(M.Options.CalcColumns.size(), 2u);
  EXPECT_EQ(M.Options.CalcColumns[1].Name, "FN3");
}

}  // namespace
}  // namespace vyn::optionstest
