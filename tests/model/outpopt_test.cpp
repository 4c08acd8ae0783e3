// The output options: the components' output settings shown and applied from one page, the flight
// conditions' outputs, clearing, dependent check boxes, parameter formats and calculated columns.
#include "model/options/flycon.h"
#include "model/options/outpopt.h"
#include "model/options/outputservices.h"
#include "modelfixture.h"
#include "outpoptfixture.h"
#include "optionsfixture.h"

namespace vyn::optionstest {
namespace {

using modeltest::TModelBuilder;

// Each test gets its own model with two gas path components, HPC and LPT, and a Control that is
// neither gas path nor turbo. HPC starts with Optin and the hidden Odp checked, while only LPT
// counts as turbomachinery. A selection over both therefore meets a differing Optin, and a turbo
// selection reaches LPT alone. The tests change these starting states, so they depend on the model
// being rebuilt each time.
class OutputOptionsTest : public ::testing::Test {
 protected:
  OutputOptionsTest() {
    // The class has to be registered before the Add calls below, which ask for it by its name.
    VyncompformRegistry().RegisterClass<TOutTestForm>("TOutTestForm");
    Hpc = &B.Form<TOutTestForm>(B.Add("HPC", "TOutTestForm", {}));
    Lpt = &B.Form<TOutTestForm>(B.Add("LPT", "TOutTestForm", {}));
    B.Add("Control", "TTestForm", {});
    Lpt->Turbo = true;
    Hpc->Optin->SetChecked(true);
    Hpc->Odp->SetChecked(true);
  }
  // B must stay declared above O: members are initialised in declaration order, and O is bound to
  // a form owned by B's model.
  TModelBuilder B;
  TOutputOptions& O = *B.M.OutpOptions;
  TOutTestForm *Hpc, *Lpt;
  // Reaches a component page by direct calls instead of the combo box's change handler. The list
  // is set up first, then the name is entered, and only then are the boxes gathered from the
  // components that the name stands for.
  void Select(const std::string& Name) {
    O.InitializeControlStates();
    O.ComponentsComboBoxFld->SetText(Name);
    O.InitializeControlStates();
    O.GetCentralizedControlStates(Name, false);
  }
};

TEST_F(OutputOptionsTest, ComponentPageShowsOneComponentOrMarksWhereASetDiffers) {
  O.InitializeControlStates();
  // Single components come first, in the order they were added, followed by the two collective
  // entries. Control is offered too, although it is no gas path component.
  EXPECT_EQ(O.ComponentsComboBoxFld->Items(), (std::vector<std::string>{"HPC", "LPT", "Control",
                                                                        "All Gas Path Components",
                                                                        "All Turbo Components"}));
  Select("HPC");
  EXPECT_TRUE(O.Optin->Checked());
  EXPECT_FALSE(O.Ottin->Checked());
  EXPECT_FALSE(O.Odp->Checked());  // the component does not show its box
  // The fixture counts these calls: one selection asks the component once to fetch the options of
  // its linked components.
  EXPECT_EQ(Hpc->FromLinked, 1);
  EXPECT_FALSE(O.ApplyParamSettingButton->Enabled());
  EXPECT_TRUE(O.EditCompButton->Enabled());

  Select("All Gas Path Components");
  // Optin is checked in HPC and unchecked in LPT, which gives the grayed state. Optout is
  // unchecked in both, so it shows plainly as unchecked.
  EXPECT_EQ(O.Optin->State(), TCheckBoxState::cbGrayed);
  EXPECT_EQ(O.Optout->State(), TCheckBoxState::cbUnchecked);
  EXPECT_FALSE(O.EditCompButton->Enabled());

  // Applying leaves a grayed box alone in every component and sets the others.
  O.Ottin->SetChecked(true);
  O.ApplyParamSettingButtonClick();
  // Applying turns the page into "Name=True" lines that each component reads. A grayed box must
  // add no line at all, since any value would overwrite either HPC's True or LPT's False.
  EXPECT_EQ(B.M.CentralOutputOptions.end(),
            std::find_if(B.M.CentralOutputOptions.begin(), B.M.CentralOutputOptions.end(),
                         [](const std::string& S) { return S.rfind("Optin=", 0) == 0; }));
  EXPECT_NE(B.M.CentralOutputOptions.end(),
            std::find(B.M.CentralOutputOptions.begin(), B.M.CentralOutputOptions.end(), "Ottin=True"));
  EXPECT_TRUE(Hpc->Optin->Checked());
  EXPECT_FALSE(Lpt->Optin->Checked());
  EXPECT_TRUE(Hpc->Ottin->Checked());
  EXPECT_TRUE(Lpt->Ottin->Checked());
  EXPECT_TRUE(Hpc->Odp->Checked());  // not shown by the component: never set from the list
  EXPECT_EQ(Hpc->ToLinked, 1);
  EXPECT_EQ(Lpt->ToLinked, 1);
  // LPT adds its shaft to the list it is handed during the apply, so an empty list here shows that
  // no shafts are left over for a later apply.
  EXPECT_TRUE(O.ShaftIDList.empty());

  // Only turbomachinery.
  Select("All Turbo Components");
  // Optout was unchecked in both components, so the difference seen below can only come from LPT
  // being the one with Turbo set.
  O.Optout->SetChecked(true);
  O.ApplyParamSettingButtonClick();
  EXPECT_TRUE(Lpt->Optout->Checked());
  EXPECT_FALSE(Hpc->Optout->Checked());

  O.ComponentsComboBoxFld->SetText("");
  O.ApplyParamSettingButtonClick();
  ASSERT_FALSE(B.Msgs->Messages().empty());
  EXPECT_EQ(B.Msgs->Messages().back().Text, "No component has been set!");
}

TEST_F(OutputOptionsTest, OkOffersToApplyWhatWasClickedOnTheComponentPage) {
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  // OnShow runs inside ShowModal and plays the user: it picks the component, calls the change
  // handler that loads its boxes, and only then clicks one.
  Presenter.OnShow = [&](TFieldForm&) {
    O.ComponentsComboBoxFld->SetText("LPT");
    O.ComponentsComboBoxFldChange();
    O.Optout->SetChecked(true);  // a person's click
  };
  // The answer has to be queued before ShowModal, because the question comes up while that call is
  // still running.
  B.Msgs->QueueAnswer(mrYes);
  EXPECT_EQ(O.ShowModal(), mrOk);
  // The presenter is a local object, so its pointer must be withdrawn before the test returns.
  SetFormPresenter(nullptr);
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(B.Msgs->Messages()[0].Text, "Apply output option changes to \r\ncomponent 'LPT'?");
  EXPECT_TRUE(Lpt->Optout->Checked());
  EXPECT_TRUE(Lpt->LastDoSetMapParms);
  EXPECT_FALSE(Hpc->Optout->Checked());
}

TEST_F(OutputOptionsTest, FlightConditionOutputsAndClearing) {
  TFormFlyCon& Fly = *B.M.FlightConditionsForm;
  Fly.Omach->SetChecked(true);
  // Refresh copies from the flight conditions form to this page; the apply further down goes the
  // other way and also resets the changed flag.
  O.RefreshBitBtnClick();
  EXPECT_TRUE(O.Omn->Checked());  // "Omn" here is "Omach" there
  O.Ozp->SetChecked(true);
  O.ApplyFlAmbCondButtonClick();
  EXPECT_TRUE(Fly.Ozp->Checked());
  EXPECT_FALSE(O.FlAmbOutputOptionsChanged);

  // Clearing the flight conditions' outputs leaves their transient input active.
  ASSERT_TRUE(Fly.TransEnable->Checked());
  // One clear button serves several targets, and the radio buttons choose which: here the flight
  // conditions, then the global outputs, then all components.
  O.FlAmbCondRadioButtonFld->SetChecked(true);
  O.ClearOutpParamButton->Click();
  EXPECT_FALSE(Fly.Ozp->Checked());
  EXPECT_FALSE(Fly.Omach->Checked());
  EXPECT_FALSE(O.Omn->Checked());
  EXPECT_TRUE(Fly.TransEnable->Checked());

  O.Owf->SetChecked(true);
  O.GlobalRadioButtonFld->SetChecked(true);
  O.ClearOutpParamButton->Click();
  EXPECT_FALSE(O.Owf->Checked());
  // Clearing has to reach the model's stored options as well as the box on the page.
  EXPECT_FALSE(B.M.Options.Output.Owf);

  Hpc->Ottin->SetChecked(true);
  O.AllMdlCompsRadioButtonFld->SetChecked(true);
  O.ClearOutpParamButton->Click();
  EXPECT_FALSE(Hpc->Ottin->Checked());
  EXPECT_FALSE(Hpc->Optin->Checked());  // inside a group box too
  EXPECT_TRUE(B.Msgs->Messages().empty());
}

TEST_F(OutputOptionsTest, DependentCheckBoxes) {
  O.StStOutput->SetChecked(false);
  // Switching the main output off both unchecks and disables the automatic table, and the model's
  // option follows without the form being closed.
  EXPECT_FALSE(O.SStableAuto->Checked());
  EXPECT_FALSE(O.SStableAuto->Enabled());
  EXPECT_FALSE(O.SSTabOutConfirm->Enabled());
  EXPECT_FALSE(B.M.Options.StStOutput);
  O.DesignOutput->SetChecked(false);
  EXPECT_FALSE(O.DtableAuto->Checked());
  EXPECT_FALSE(O.DtableAuto->Enabled());
  EXPECT_FALSE(O.InitDPTableOutConfirm->Enabled());
  EXPECT_FALSE(O.ODspill->Enabled());
  // DesignOutput is still off at this point, so Oinstalled is enough to enable these boxes.
  O.Oinstalled->SetChecked(true);
  EXPECT_TRUE(O.ODspill->Enabled());
  EXPECT_TRUE(O.ODaftbody->Enabled());
  EXPECT_FALSE(O.UserSpecCommentStringFld->Enabled());
  O.UserdefinedTextToCommentCheckFld->SetChecked(true);
  EXPECT_TRUE(O.UserSpecCommentRadioGrpFld->Enabled());
  EXPECT_TRUE(O.UserSpecCommentStringFld->Enabled());
  // The text field needs two things: the check box on and a radio choice other than index 1. The
  // check box stays on here, yet the field is disabled.
  O.UserSpecCommentRadioGrpFld->SetItemIndex(1);
  EXPECT_FALSE(O.UserSpecCommentStringFld->Enabled());
  O.DebugOutput->SetChecked(true);
  EXPECT_TRUE(O.DebugOutputConfirm->Enabled());
}

TEST_F(OutputOptionsTest, AChangedDesignPointSettingChangesTheModel) {
  std::vector<TChangetype> Changes;
  B.M.OnChangeStatus = [&](bool, TChangetype T) { Changes.push_back(T); };
  O.FormShow();
  // This setting is not a design point one, so closing with OK reports no change. The DtableAuto
  // round below must report exactly one, of type ctModel.
  O.TransTableAuto->SetChecked(false);
  ASSERT_TRUE(O.CloseWith(mrOk));
  EXPECT_TRUE(Changes.empty());
  O.FormShow();
  O.DtableAuto->SetChecked(false);
  ASSERT_TRUE(O.CloseWith(mrOk));
  EXPECT_EQ(Changes, std::vector<TChangetype>{ctModel});
}

TEST_F(OutputOptionsTest, SpeciesSelectedForCompositionOutput) {
  EXPECT_FALSE(O.SpecieSelected(gtCO2));
  O.GCoutputlist->SetChecked(gtNO, true);
  O.GCoutputlist->ClickCheck();
  EXPECT_TRUE(O.SpecieSelected(gtNO));
  EXPECT_TRUE(B.M.Options.Output.SpecieSelected[gtNO]);
  EXPECT_FALSE(B.M.Options.Output.SpecieSelected[gtCO2]);
  // Gas constants serve directly as list indexes, so the items must keep the order of those
  // constants.
  EXPECT_EQ(O.GCoutputlist->Items()[gtH2Og], "H2Og");
}

// ---- parameter formats ---------------------------------------------------------------------------

TEST_F(OutputOptionsTest, CustomFormatsBecomeTheProgramsFormats) {
  TNumGrid& G = *O.FormatsNumGrid;
  // Row 0 is the header, so a parameter type sits in the row of its number plus one. For SI,
  // columns 1, 2 and 3 hold format, scale and unit.
  ASSERT_EQ(G.RowCount(), ParTypeCount + 1);
  const int Row = int(ptPress) + 1;
  EXPECT_EQ(G.Cells(0, Row), "Press");
  EXPECT_EQ(G.Cells(1, Row), std::string(ParformatStd[ParIndex(ptPress, usSI)]));
  G.SetCells(1, Row, "0.0");
  G.SetCells(3, Row, "[kPa]");
  G.SetCells(2, Row, "1000");
  O.UseCustomFormatsCheckFld->SetChecked(true);
  O.UpdateParFormats();
  EXPECT_EQ(ParFormat(ptPress, usSI), "0.0");
  EXPECT_EQ(ParUnitStr(ptPress, usSI), "[kPa]");
  EXPECT_EQ(ParScale(ptPress, usSI), 1000);
  // A row nobody edited keeps its standard scale. The comparison is exact, so a factor rounded to
  // 0.5556 on its way through the grid would fail.
  EXPECT_EQ(ParScale(ptTemp, usImperial), 5 / 9.0);

  // A scale that would turn values into infinities stays standard, with a message.
  G.SetCells(2, Row, "0");
  O.UpdateParFormats();
  EXPECT_EQ(ParScale(ptPress, usSI), ParscaleStd[ParIndex(ptPress, usSI)]);
  ASSERT_EQ(B.Msgs->Messages().size(), 1u);
  EXPECT_NE(B.Msgs->Messages()[0].Text.find("Press"), std::string::npos);

  // Formats read with the options apply at once; without custom formats the standard ones do.
  G.SetCells(2, Row, "1000");
  TXmlDocument Doc;
  Doc.LoadFromString("<OutpOptions/>");
  O.WriteToXML(Doc.Root());
  // The formats belong to the whole program, not to one model. They go back to standard first, so
  // that the 1000 found afterwards can only come from reading the options.
  SetStdFormats();
  TModelform Other;
  ASSERT_TRUE(Other.OutpOptions->ReadFromXML(Doc.Root(), true));
  EXPECT_EQ(ParScale(ptPress, usSI), 1000);
  // The grid still holds 1000 here; with the check box off, that text must have no effect.
  O.UseCustomFormatsCheckFld->SetChecked(false);
  O.UpdateParFormats();
  EXPECT_EQ(ParFormat(ptPress, usSI), std::string(ParformatStd[ParIndex(ptPress, usSI)]));
  EXPECT_EQ(ParScale(ptPress, usSI), ParscaleStd[ParIndex(ptPress, usSI)]);
  // "Reset to standard" and a reset of the page give the standard rows back.
  O.ResetStdFormatsButton->Click();
  EXPECT_EQ(G.Cells(1, Row), std::string(ParformatStd[ParIndex(ptPress, usSI)]));
  // Program-wide formats outlive this test, so they are put back for the tests that follow in the
  // same process.
  SetStdFormats();
}

// The "Linear Model" page is what a run reads for the linear state-space model, and it travels
// with the option set; the power setting is chosen from the model's controls.
TEST_F(OutputOptionsTest, LinearModelPageFeedsTheRunAndIsStored) {
  RegisterModelClasses();
  B.Add("Throttle", "TCtrlForm", {});
  O.FormShow();
  const std::vector<std::string>& Offered = O.ABCDPowerSettingComboBoxFld->Items();
  // Only the TCtrlForm component is offered, after a blank entry; HPC, LPT and Control are left
  // out.
  EXPECT_EQ(Offered, (std::vector<std::string>{"", "Throttle"}));
  EXPECT_FALSE(B.M.Options.ABCD.Generate);
  O.ABCDGenerateCheckFld->SetChecked(true);
  O.ABCDCentralCheckFld->SetChecked(true);
  O.ABCDfdxdotNumFld->SetValue(0.02);
  O.ABCDfduNumFld->SetValue(0.005);
  O.ABCDPowerSettingComboBoxFld->SetText("Throttle");
  // Carries the page's values into Options.ABCD, the set that is checked next.
  O.CoreOptionsChanged();
  const TABCDOptions& A = B.M.Options.ABCD;
  EXPECT_TRUE(A.Generate);
  EXPECT_TRUE(A.CentralDifferences);
  EXPECT_EQ(A.fdxdot, 0.02);
  EXPECT_EQ(A.fdu, 0.005);
  EXPECT_EQ(A.PowerSettingComp, "Throttle");

  TXmlDocument Doc;
  Doc.LoadFromString("<OutpOptions/>");
  O.WriteToXML(Doc.Root());
  TModelform Other;
  ASSERT_TRUE(Other.OutpOptions->ReadFromXML(Doc.Root(), true));
  const TABCDOptions& R = Other.Options.ABCD;
  EXPECT_TRUE(R.Generate);
  EXPECT_TRUE(R.CentralDifferences);
  EXPECT_EQ(R.fdxdot, 0.02);
  EXPECT_EQ(R.fdu, 0.005);
  // The other model has no component called Throttle, yet the name survives: reading must not drop
  // a name just because it finds no match.
  EXPECT_EQ(R.PowerSettingComp, "Throttle");
}

// ---- calculated columns --------------------------------------------------------------------------

class CalcColumnsTest : public OutputOptionsTest {
 protected:
  // Puts the recording tables behind the model, so the tests can see what the options ask of the
  // output module.
  CalcColumnsTest() { B.M.OutputTableServices = &Tables; }
  TCalcTables Tables;
  // Shifts by one both ways, past the header row and the mark in column 0: R[1][1], the second
  // expression, lands in column 2, row 2.
  void Rows(const std::vector<std::array<const char*, 4>>& R) {  // name, expression, unit, format
    TNumGrid& G = *O.CalcColGrid;
    G.SetRowCount(int(R.size()) + 1);
    for (std::size_t i = 0; i < R.size(); ++i)
      for (int c = 0; c < 4; ++c) G.SetCells(c + 1, int(i) + 1, R[i][std::size_t(c)]);
  }
  // Empties the message store as it reads, so each call returns only what has come up since the
  // previous one.
  std::vector<std::string> Messages() {
    std::vector<std::string> R;
    for (const auto& M : B.Msgs->Messages()) R.push_back(M.Text);
    B.Msgs->Clear();
    return R;
  }
};

TEST_F(CalcColumnsTest, ACircularReferenceIsRefused) {
  // The name counts only as a whole identifier, in either case: "(name+1)/2" is refused, while
  // NAMEX, X_NAME and NAMENAME pass. In "FN*NAMEX+NAME" the search must go on past the harmless
  // NAMEX to find the real reference.
  const struct {
    const char* Expression;
    bool Accepted;
  } Cases[] = {{"NAME", false},      {"2*NAME", false},    {"2 * NAME", false}, {"(name+1)/2", false},
               {"NAME^2-1", false},  {"NAMEX*2", true},    {"X_NAME*2", true},  {"FN/W2", true},
               {"NAMENAME+1", true}, {"FN*NAMEX+NAME", false}};
  for (const auto& C : Cases) {
    EXPECT_EQ(O.ValidParName_and_Expression("NAME", C.Expression), C.Accepted) << C.Expression;
    const auto M = Messages();
    if (!C.Accepted) {
      EXPECT_EQ(M, std::vector<std::string>{"Parameter name NAME not allowed in expression\r\n(circular reference)"});
    }
  }
}

TEST_F(CalcColumnsTest, GridChecks) {
  // A column used above its own row.
  Rows({{"SFC", "WF/FN2", "", ""}, {"FN2", "FN*2", "", ""}});
  // Columns are calculated from the top row down, so SFC in row 1 cannot use FN2 from row 2.
  EXPECT_FALSE(O.ValidateCalcColGrid());
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Parameter FN2 is used in the expression of parameter SFC, which is calculated earlier than "
                            "FN2.\r\n\r\nPlease move parameter SFC below parameter FN2. (right click on table or "
                            "Ctrl-U/D)."});
  // Duplicate names, without regard to case and blanks.
  Rows({{"A", "1", "", ""}, {" a ", "2", "", ""}});
  EXPECT_FALSE(O.ValidateCalcColGrid());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Duplicate Calculated Parameter name\r\nA"});
  // A name with a blank inside could never be used; a row with an expression but no name would
  // define nothing. Both are refused, the row kept.
  for (const char* Name : {"A B", " "}) {
    Tables.Added.clear();
    Rows({{"X", "1", "", ""}, {Name, "X*2", "", ""}});
    EXPECT_FALSE(O.ValidateCalcColGrid()) << Name;
    EXPECT_EQ(Messages(), std::vector<std::string>{"Parameter name " + std::string(Name) +
                                                   " cannot be blank or contain blanks"});
    // A refused row keeps its expression, so the user can correct the name without typing it
    // again.
    EXPECT_EQ(O.CalcColGrid->Cells(2, 2), "X*2");
  }
  // No tables yet.
  Tables.Tables = false;
  Rows({{"A", "1", "", ""}});
  // The single row is valid in itself; it is refused only because the services report no output
  // tables.
  EXPECT_FALSE(O.ValidateCalcColGrid());
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "No Tables defined yet at this time,\r\nRun Design Calc. and open output table with results "
                            "first."});
}

TEST_F(CalcColumnsTest, ValidColumnsReachTheTablesAndBlankRowsGo) {
  std::vector<TChangetype> Changes;
  B.M.OnChangeStatus = [&](bool, TChangetype T) { Changes.push_back(T); };
  Rows({{"FN2", "FN*2", "kN", "0.00"}, {"", "", "", ""}, {"SFC", "Wf/FN2", "", "0.0000"}, {"", "", "", ""}});
  // Column 0 carries a row's mark. A stale one is planted here to show that a successful check
  // wipes it.
  O.CalcColGrid->SetCells(0, 1, "invalid");
  EXPECT_TRUE(O.ValidateCalcColGrid());
  // Wholly blank rows go silently; the trailing one stays as the grid's empty row.
  EXPECT_TRUE(Messages().empty());
  // Four rows become three: the blank one between the columns goes and the last one stays.
  EXPECT_EQ(O.CalcColGrid->DataRowCount(), 3);
  EXPECT_EQ(Tables.Added, (std::vector<std::string>{"FN2|kN|0.00", "SFC||0.0000"}));
  EXPECT_EQ(O.CalcColGrid->Cells(0, 1), "");
  // The tables are recalculated once for the whole grid, not once for each column.
  EXPECT_EQ(Tables.Recalculated, 1);
  EXPECT_EQ(Changes, std::vector<TChangetype>{ctInput});
  // The model's columns are the grid's rows, numbered alike.
  ASSERT_EQ(B.M.Options.CalcColumns.size(), 3u);
  EXPECT_EQ(B.M.Options.CalcColumns[1].Name, "SFC");
  EXPECT_EQ(B.M.Options.CalcColumns[1].Expression, "Wf/FN2");
  EXPECT_EQ(B.M.Options.CalcColumns[0].Unit, "kN");
  EXPECT_EQ(B.M.Options.CalcColumns[2].Name, "");
}

TEST_F(CalcColumnsTest, OkChecksTheGridOnlyAfterItWasEntered) {
  Rows({{"X", "X+1", "", ""}});
  O.FormShow();
  // The expression refers to its own name and would be refused if checked, so a successful close
  // proves that the check was skipped.
  ASSERT_TRUE(O.CloseWith(mrOk));  // not entered: not checked
  O.FormShow();
  O.CalcColGridModified = true;
  EXPECT_FALSE(O.CloseWith(mrOk));
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CalcColumnsTest, AddingDeletingAndComposing) {
  // Returns the row used. The format comes before the unit in this call, but in the grid the unit
  // is in column 3 and the format in column 4.
  EXPECT_EQ(O.AddCalcColToGrid("FN2", "FN*2", "0.0", "kN"), 1);
  EXPECT_EQ(O.AddCalcColToGrid("FN3", "FN*3", "", ""), 2);
  EXPECT_EQ(O.CalcColGrid->Cells(3, 1), "kN");
  ASSERT_EQ(B.M.Options.CalcColumns.size(), 2u);
  // The name is matched without regard to case. The remaining row moves up, so FN3 is then found
  // in row 1.
  O.DeleteCalcColFromGrid("fn2");
  EXPECT_EQ(O.CalcColGrid->DataRowCount(), 1);
  EXPECT_EQ(O.CalcColGrid->Cells(1, 1), "FN3");
  O.DeleteCalcColFromGrid("FN3");  // the only row is emptied
  EXPECT_EQ(O.CalcColGrid->DataRowCount(), 1);
  EXPECT_EQ(O.CalcColGrid->Cells(1, 1), "");
  // The emptied row still counts as an entry, which keeps the model's list and the grid the same
  // length.
  ASSERT_EQ(B.M.Options.CalcColumns.size(), 1u);
  EXPECT_EQ(B.M.Options.CalcColumns[0].Name, "");

  // Column names go in with "$" for ".", at the caret; operators likewise.
  O.FormShow();
  EXPECT_EQ(O.DataFieldComboBox->Items(), (std::vector<std::string>{"FN", "Tt4.5", "W2"}));
  O.CalcColGrid->FocusCell(2, 1);
  O.DataFieldComboBox->SetItemIndex(1);
  O.DataFieldComboBox->Change();
  O.AddBtnClick("/");
  O.DataFieldComboBox->SetItemIndex(2);
  O.DataFieldComboBox->Change();
  // Each insertion leaves the caret behind the new text, so the three pieces join in order, and
  // the dot of Tt4.5 has become a dollar sign.
  EXPECT_EQ(O.CalcColGrid->Cells(2, 1), "Tt4$5/W2");
  // Picking a name also works in column 6, not just in the expression column.
  O.CalcColGrid->FocusCell(6, 1);
  O.DataFieldComboBox->SetItemIndex(0);
  O.DataFieldComboBox->Change();
  EXPECT_EQ(O.CalcColGrid->Cells(6, 1), "FN");
  // Composing by button and list counts as entering the grid, so a later OK will check it.
  EXPECT_TRUE(O.CalcColGridModified);
}

}  // namespace
}  // namespace vyn::optionstest
