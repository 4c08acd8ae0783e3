// The graph settings form, the graph frame and the XY frame of result tables, without a display:
// defaults, resets, security marking, row acceptance, the traffic between settings and graph,
// selectors, templates and the settings the model keeps for its graphs.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "graphs/recordcanvas.h"
#include "model/graphframes/xygraphframe.h"
#include "model/options/envoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "numfields/numfld.h"
#include "optionsfixture.h"
#include "outputfixture.h"
#include "support/registry.h"
#include "support/xmlnode.h"

namespace vyn {
namespace {

using modeltest::TTableFolders;

// A result table of its own file: Point, Comment, two results and a Boolean.
struct TResultTable {
  // Members are destroyed in reverse order: the source goes first, then the table it points to,
  // then the folder that holds the table's file. Keep Folders at the top.
  TTableFolders Folders;
  TVynTable T;
  TDataSource Source{&T};
  // FirstField names column 0, so a test can make a table with "Time" instead of "Point". The
  // check is an EXPECT because a constructor cannot hold gtest's ASSERT, which returns from the
  // function.
  explicit TResultTable(const char* FirstField = "Point") {
    T.SetFileName(Folders.File("results.DB"));
    std::string Error;
    // The order of the fields fixes the numbers Row writes by: 0 the first field, 1 Comment, 2 N1,
    // 3 FN. "Converged" is number 4, and Row leaves it unset.
    EXPECT_TRUE(T.CreateTable({{FirstField, TVynFieldKind::fkFloat},
                               {"Comment", TVynFieldKind::fkString, 100},
                               {"N1", TVynFieldKind::fkFloat},
                               {"FN", TVynFieldKind::fkFloat},
                               {"Converged", TVynFieldKind::fkBoolean}},
                              Error))
        << Error;
  }
  // Appends one row and opens the table at the first call. A failed ASSERT here leaves only Row,
  // not the test that called it, so the test goes on with the row missing.
  void Row(double P, const std::string& Comment, double N1, double FN) {
    if (!T.Active()) T.Open();
    T.Append();
    T.SetFloat(0, P);
    T.SetString(1, Comment);
    T.SetFloat(2, N1);
    T.SetFloat(3, FN);
    ASSERT_TRUE(T.Post());
  }
};

// Installs a headless form presenter for a test.
struct TScopedPresenter {
  // The global presenter points to this member. The destructor takes the pointer back before P is
  // destroyed, so no later form can be shown through a dead presenter.
  THeadlessFormPresenter P;
  TScopedPresenter() { SetFormPresenter(&P); }
  ~TScopedPresenter() { SetFormPresenter(nullptr); }
};

// Draws once onto a canvas that is then dropped. Callers want what the drawing leaves behind, such
// as the ranges the graph worked out or the calls to AfterGraph.
void Draw(TDBGraph& G, int W = 800, int H = 600) {
  TRecordingCanvas C(W, H);
  G.SetWidth(W);
  G.SetHeight(H);
  ASSERT_TRUE(G.DrawToTheMetaFile(C));
}

TEST(GraphSettings, AFreshFormGivesTheGraphItsDefaults) {
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  // With nullptr the frame belongs to no model and works with a settings form of its own, so the
  // values checked below are the form's defaults.
  F.InitializeGraphFrame(nullptr);
  F.SetGraph_from_GraphSettings();
  // The eight pens: colour (red, green, blue), 2 wide, in these styles.
  const std::array<TPen, 8> Pens = {{{RGBColor(0, 0, 255), 2, psSolid},
                                     {RGBColor(128, 0, 0), 2, psDash},
                                     {RGBColor(0, 128, 0), 2, psDashDot},
                                     {RGBColor(255, 0, 0), 2, psDashDotDot},
                                     {RGBColor(128, 0, 128), 2, psDot},
                                     {RGBColor(0, 0, 0), 2, psSolid},
                                     {RGBColor(128, 128, 0), 2, psDashDot},
                                     {RGBColor(0, 128, 128), 2, psDash}}};
  // Curves are numbered from 1 and the array from 0, so pen 1 is compared with Pens[0] and pen 8
  // with Pens[7]. A marker of one blank stands for no marker.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(F.Graph.Pen(i), Pens[std::size_t(i - 1)]) << "pen " << i;
    EXPECT_EQ(F.Graph.GetSymbol(i), " ") << "marker " << i;
  }
  EXPECT_EQ(F.Graph.XGridopt(), TDBGraph::goMajor);
  EXPECT_EQ(F.Graph.YGridopt(), TDBGraph::goMajor);
  TGraphSetsForm& S = *F.GraphSetsForm;
  EXPECT_TRUE(S.XAxis.autosc->Checked());
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(S.YAxis(i).autosc->Checked()) << "Y" << i;
  EXPECT_TRUE(F.Graph.XautoScale());
  EXPECT_TRUE(F.Graph.YautoScale());
  EXPECT_EQ(F.Graph.Zlegpos(), 1);
  EXPECT_EQ(F.Graph.Zlabpos(), 2);
  EXPECT_EQ(F.Graph.Z2legpos(), 1);
  EXPECT_EQ(F.Graph.Z2labpos(), 2);
  EXPECT_TRUE(F.Graph.Zlegtrimzeroes());
  EXPECT_TRUE(F.Graph.Z2legtrimzeroes());
  EXPECT_TRUE(S.Autorefresh->Checked());
  EXPECT_FALSE(S.PlotInvalidRowsCheckFld->Checked());
}

// Code and user write to the same scale fields. Only a change made while the dialog is open counts
// as typed and clears autoscale, and the revert button resets the page shown plus the line styles.
TEST(GraphSettings, TypingAScaleClearsAutoscaleAndRevertToDefaultWorksOnThePageShown) {
  TScopedHeadlessMessages Msgs;
  TScopedPresenter Presenter;
  auto S = NewForm<TGraphSetsForm>("GraphSetsForm", nullptr, crcStStGraphSets, false);
  // Written by code while the dialog is closed (the frame writing back scales): autoscale stays.
  S->XAxis.max->SetValue(300);
  EXPECT_TRUE(S->XAxis.autosc->Checked());
  S->Title3->SetText("Thrust map");
  S->LineStylesNumGrid->SetCValues(1, 1, 5);  // width of curve 1
  // OnShow runs inside ShowModal, which makes the changes in it happen in an open dialog. No
  // answer is queued, so the presenter closes the form with OK.
  Presenter.P.OnShow = [&](TFieldForm&) {
    S->XAxis.max->SetValue(250);  // typed in the open dialog
    EXPECT_FALSE(S->XAxis.autosc->Checked());
    // The active page decides what the button resets, so it has to be set before the click.
    S->PageControl1->SetActivePage(S->AxesTSheet);
    S->RevertToDefaultButton->Click();
    EXPECT_TRUE(S->XAxis.autosc->Checked());  // the reset of Xmax did not clear it again
    EXPECT_DOUBLE_EQ(S->XAxis.max->Value(), 100);
    EXPECT_EQ(S->Title3->Text(), "Thrust map");  // another page
    EXPECT_DOUBLE_EQ(S->LineStylesNumGrid->CValues(1, 1), 2);  // the styles come back with every revert
  };
  EXPECT_EQ(S->ShowModal(), mrOk);

  // The dialog is closed again. The scale and the width are moved off their defaults so that the
  // next revert shows which of the two it touches: the width goes back to 2 and the scale keeps
  // 400.
  S->XAxis.max->SetValue(400);
  S->LineStylesNumGrid->SetCValues(1, 1, 5);
  S->PageControl1->SetActivePage(S->GeneralTSheet);
  S->RevertToDefaultButtonClick();
  EXPECT_EQ(S->Title3->Text(), "");
  EXPECT_DOUBLE_EQ(S->LineStylesNumGrid->CValues(1, 1), 2);
  EXPECT_DOUBLE_EQ(S->XAxis.max->Value(), 400);  // the axis page was not shown
}

// The edits are made through the same handlers the controls use, one on a scale and one on a line
// style, so that Cancel has to restore the axis field, its autoscale mark and the grid.
TEST(GraphSettings, CancelBringsBackTypedScalesStylesAndAutoscale) {
  TScopedHeadlessMessages Msgs;
  TScopedPresenter Presenter;
  auto S = NewForm<TGraphSetsForm>("GraphSetsForm", nullptr, crcStStGraphSets, false);
  Presenter.P.QueueAnswer(mrCancel);
  Presenter.P.OnShow = [&](TFieldForm&) {
    S->YAxis(2).min->SetValue(-5);
    // The draw grid counts curves from 0 and the number grid keeps them in rows from 1: cell 2 is
    // curve 3, whose style is checked below as CValues(2, 3).
    S->LineStylesDrawGridSelectCell(2);  // curve 3
    S->LineStyleComboBox1Change(psDot);
  };
  EXPECT_EQ(S->ShowModal(), mrCancel);
  EXPECT_TRUE(S->YAxis(2).autosc->Checked());
  EXPECT_DOUBLE_EQ(S->YAxis(2).min->Value(), 0);
  // The number grid is addressed column first: 0 colour, 1 width, 2 style, 3 marker. Dash-dot is
  // the default style of curve 3, so the dotted style chosen in the dialog is gone.
  EXPECT_DOUBLE_EQ(S->LineStylesNumGrid->CValues(2, 3), double(psDashDot));
}

TEST(GraphSettings, LineStyleEditors) {
  TScopedHeadlessMessages Msgs;
  auto S = NewForm<TGraphSetsForm>("GraphSetsForm", nullptr, crcStStGraphSets, false);
  // Selecting a cell loads that curve into the editors. Cell 3 is row 4 of the number grid, which
  // is why the colour and marker checks below read row 4.
  S->LineStylesDrawGridSelectCell(3);  // curve 4: red, dash-dot-dot
  EXPECT_EQ(S->LineStyles.Color, RGBColor(255, 0, 0));
  EXPECT_EQ(S->LineStyles.Style, int(psDashDotDot));
  EXPECT_EQ(S->ColorButton->FontColor(), RGBColor(255, 0, 0));
  // A cancelled colour dialog keeps the colour; a chosen one goes into the row.
  GraphFrameServices().ExecuteColorDialog = [](TColor&) { return false; };
  // The dialog function returns false, which means cancelled, so the handler must leave the colour
  // in the grid as it was.
  S->ColorButtonClick();
  EXPECT_DOUBLE_EQ(S->LineStylesNumGrid->CValues(0, 4), double(RGBColor(255, 0, 0)));
  GraphFrameServices().ExecuteColorDialog = [](TColor& C) {
    C = RGBColor(10, 20, 30);
    return true;
  };
  S->ColorButtonClick();
  // The services are shared by the whole program. Without this reset, later tests would get this
  // test's colour dialog.
  GraphFrameServices().ExecuteColorDialog = nullptr;
  EXPECT_DOUBLE_EQ(S->LineStylesNumGrid->CValues(0, 4), double(RGBColor(10, 20, 30)));
  EXPECT_EQ(S->Symbol->FontColor(), RGBColor(10, 20, 30));
  // The marker: one character at most; cleared, no marker.
  S->SetActiveControl(S->Symbol);
  S->Symbol->SetText("xy");
  EXPECT_EQ(S->Symbol->Text(), "x");
  EXPECT_EQ(S->LineStylesNumGrid->Cells(3, 4), "x");
  S->Symbol->SetText("");
  EXPECT_EQ(S->LineStylesNumGrid->Cells(3, 4), "");
  // The frame is not initialized here: GetLineStyles alone carries the grid into the graph. The
  // empty marker cell becomes the blank that the graph uses for no marker.
  TXYGraphFrame F;
  F.GetLineStyles(*S->LineStylesNumGrid);
  EXPECT_EQ(F.Graph.GetSymbol(4), " ");
  EXPECT_EQ(F.Graph.Pen(4).Color, RGBColor(10, 20, 30));
}

TEST(GraphSettings, SecurityMarkingReplacesTitleOne) {
  TScopedHeadlessMessages Msgs;
  TEnvironmentOptions Env;
  // "SECRET" stands in the list twice on purpose: the combo box must offer it once.
  Env.SecClassifPhrases = {"<None>", "SECRET", "SECRET"};
  Env.SecCaveatPhrases = {"EYES ONLY"};
  // The phrases are taken from the global options while the frame is initialized, so the options
  // must be set before that call. They are withdrawn right after it, and the combo box still holds
  // its items.
  SetEnvironmentOptions(&Env);
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  SetEnvironmentOptions(nullptr);
  TGraphSetsForm& S = *F.GraphSetsForm;
  EXPECT_EQ(S.SecClassifComboBoxFld->Items(), (std::vector<std::string>{"<None>", "SECRET"}));

  // The marking is the classification followed by a blank and the caveat. "<None>" adds no text,
  // so only the blank and the caveat are left, hence the leading blank in " EYES ONLY".
  S.SecCaveatComboBoxFld->SetText("EYES ONLY");
  S.SecClassifComboBoxFld->SetText("<None>");
  S.SecClassifComboBoxFldChange();
  EXPECT_EQ(S.SecurityMarkingString(), " EYES ONLY");
  EXPECT_EQ(S.Title3->Text(), " EYES ONLY");
  // While a marking is set, the title field shows it and is locked, so the user cannot overwrite
  // it.
  EXPECT_FALSE(S.Title3->Enabled());
  F.SetGraph_from_GraphSettings();
  EXPECT_EQ(F.Graph.Title(3), " EYES ONLY");

  // With both fields empty there is no marking. The change handler unlocks the title, and the text
  // typed next reaches the graph like any other title.
  S.SecCaveatComboBoxFld->SetText("");
  S.SecClassifComboBoxFld->SetText("");
  S.SecClassifComboBoxFldChange();
  EXPECT_TRUE(S.Title3->Enabled());
  S.Title3->SetText("Take-off");
  F.SetGraph_from_GraphSettings();
  EXPECT_EQ(F.Graph.Title(3), "Take-off");
}

// A graph that belongs to a model takes its marking from the project options. Its own security
// page is hidden, so there is one place to set it.
TEST(GraphSettings, ResultGraphsOfAModelFollowTheProjectMarking) {
  modeltest::TModelBuilder B;
  TGraphSetsForm& S = *B.M.StStGraphSets;
  EXPECT_FALSE(S.SecurityTSheet->TabVisible());
  B.M.ProjectOptions->SecClassifComboBoxFld->SetText("SECRET");
  EXPECT_EQ(S.SecurityMarkingString(), B.M.ProjectOptions->SecurityMarkingString());
  EXPECT_EQ(S.SecurityMarkingString(), "SECRET");
}

TEST(GraphFrame, RowsOfFailedCalculationsAreLeftOutUnlessAsked) {
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  TMemDataSet D;
  D.AddField("Comment", TFieldType::ftString);
  D.Open();
  // Each case gives a comment, the state of the check box and the expected verdict. "Invalid
  // result" comes twice to show that the check box alone changes the verdict, and an empty comment
  // counts as a good row.
  struct {
    const char* Comment;
    bool PlotInvalid;
    bool Accepted;
  } const Cases[] = {
      {"Steady State", false, true},
      {"Point 3: iteration error (max. iterations)", false, false},  // "error" in lower case
      {"Invalid result", false, false},
      {"run ABORTED by user", false, false},
      {"Invalid result", true, true},
      {"", false, true},
  };
  for (const auto& C : Cases) {
    // GraphDataRowValidate looks at the record the data set stands on, which is the one just
    // appended.
    D.AppendRecord({std::string(C.Comment)});
    F.GraphSetsForm->PlotInvalidRowsCheckFld->SetChecked(C.PlotInvalid);
    // Starts as false, so an accepted row proves that the handler set it.
    bool Accept = false;
    F.GraphDataRowValidate(D, Accept);
    EXPECT_EQ(Accept, C.Accepted) << C.Comment;
  }
  // A table without a comment is plotted whole.
  TMemDataSet NoComment;
  NoComment.AddField("X", TFieldType::ftFloat);
  NoComment.Open();
  NoComment.AppendRecord({1.0});
  F.GraphSetsForm->PlotInvalidRowsCheckFld->SetChecked(false);
  bool Accept = false;
  F.GraphDataRowValidate(NoComment, Accept);
  EXPECT_TRUE(Accept);
}

// The settings form has Y settings for four graphs, while a multi graph can have up to eight. Six
// curves are drawn here to see what graphs 5 and 6 do.
TEST(GraphFrame, GraphsFiveToEightKeepTheYSettingsOfTheGraphBefore) {
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  TMemDataSet D;
  for (const char* N : {"X", "A", "B"}) D.AddField(N, TFieldType::ftFloat);
  D.Open();
  for (int i = 0; i < 5; ++i) D.AppendRecord({double(i), double(i), 2.0 * i});
  TDataSource Src(&D);
  F.Graph.SetDataSource(&Src);
  // In a multi graph each curve gets a graph of its own, so the six line names below give six
  // graphs and six calls of AfterGraph.
  F.Graph.SetMultiGraph(true);
  TGraphSetsForm& S = *F.GraphSetsForm;
  // Each axis gets a range that differs from the others: -10 to 10 for Y1, -20 to 20 for Y2, up to
  // -40 to 40 for Y4. A range recorded below therefore tells which settings were used.
  for (int i = 1; i <= 4; ++i) {
    S.YAxis(i).autosc->SetChecked(false);
    S.YAxis(i).min->SetValue(-10.0 * i);
    S.YAxis(i).max->SetValue(10.0 * i);
  }
  for (int i = 1; i <= 6; ++i) F.Graph.SetLinenames(i, i % 2 ? "X A" : "X B");
  std::vector<std::pair<double, double>> Ranges;
  // This replaces the handler of the graph, so it has to call GraphAfterGraph itself. The range is
  // recorded before that call, so it is still the one of the graph just drawn.
  F.Graph.AfterGraph = [&](TDBGraph*, int igraph) {
    Ranges.emplace_back(F.Graph.Ymin(), F.Graph.Ymax());
    F.GraphAfterGraph(igraph);
  };
  Draw(F.Graph);
  ASSERT_EQ(Ranges.size(), 6u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Ranges[std::size_t(i - 1)], std::make_pair(-10.0 * i, 10.0 * i)) << i;
  // There is no fifth set of Y settings, so graphs 5 and 6 still have the range of Y4.
  EXPECT_EQ(Ranges[4], std::make_pair(-40.0, 40.0));
  EXPECT_EQ(Ranges[5], std::make_pair(-40.0, 40.0));
}

TEST(GraphFrame, AutoscaledRangesShowInTheSettingsAndAutoscaleStays) {
  TScopedHeadlessMessages Msgs;
  TResultTable R;
  // Five rows: N1 runs from 0.6 to 1.0 and FN from 20000 to 40000. The autoscaled axes must cover
  // these ranges.
  for (int i = 0; i <= 4; ++i) R.Row(i, "Steady State", 0.6 + 0.1 * i, 20000 + 5000 * i);
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  // ShowGraphForm picks the curve from the names in the settings, so they must be written before
  // it is called.
  F.GraphSetsForm->XAxis.name->SetText("N1");
  F.GraphSetsForm->YAxis(1).name->SetText("FN");
  ASSERT_TRUE(F.ShowGraphForm(&R.Source, "results", "Steady-State performance plot", "Case 1", "run.vyn",
                              ttSteadyState, true));
  // The ranges are worked out while drawing. The settings can only be compared with the graph
  // after this call.
  Draw(F.Graph);
  TGraphSetsForm& S = *F.GraphSetsForm;
  EXPECT_TRUE(S.XAxis.autosc->Checked());
  EXPECT_TRUE(S.YAxis(1).autosc->Checked());
  EXPECT_DOUBLE_EQ(S.XAxis.min->Value(), F.Graph.Xmin());
  EXPECT_DOUBLE_EQ(S.XAxis.max->Value(), F.Graph.Xmax());
  // The tolerance allows for rounding, as 0.6 + 0.1 * 4 need not give exactly 1.0. The axis may
  // reach further than the data but not less far.
  EXPECT_LE(F.Graph.Xmin(), 0.6 + 1e-9);
  EXPECT_GE(F.Graph.Xmax(), 1.0 - 1e-9);
  EXPECT_LE(S.YAxis(1).min->Value(), 20000);
  EXPECT_GE(S.YAxis(1).max->Value(), 40000);
}

TEST(GraphFrame, OptionsOkTakesTheFontForEveryFrameCancelLeavesIt) {
  // Gives the test a settings store to inspect, because the chosen font is written to the
  // program's settings under "GraphFont".
  optionstest::TScopedSettings Settings;
  TScopedHeadlessMessages Msgs;
  TScopedPresenter Presenter;
  TXYGraphFrame A, B;
  A.InitializeGraphFrame(nullptr);
  A.SetCaption("Steady-State performance plot");
  const std::string Before = A.Graph.Font().Name;
  Presenter.P.QueueAnswer(mrCancel);
  // This handler stays in place for both runs of the dialog, so the same font is chosen each time.
  // Only the answer differs: the queued Cancel first, then the presenter's OK.
  Presenter.P.OnShow = [&](TFieldForm& Form) {
    EXPECT_EQ(Form.Caption(), "Steady-State performance plot   Graph Options");
    A.GraphSetsForm->FontDialogFont.Name = "Serif";
    A.GraphSetsForm->FontDialogFont.Size = 11;
  };
  A.OptionsExecute();
  EXPECT_EQ(A.Graph.Font().Name, Before);
  EXPECT_FALSE(Settings.Settings.ValueExists("GraphFont"));

  A.OptionsExecute();  // OK this time
  EXPECT_EQ(A.Graph.Font().Name, "Serif");
  EXPECT_EQ(Settings.Settings.ReadString("GraphFont", ""), "Serif");
  B.InitializeGraphFrame(nullptr);  // activated afterwards
  EXPECT_EQ(B.Graph.Font().Name, "Serif");
  EXPECT_EQ(B.Graph.Font().Size, 11);
}

TEST(GraphFrame, WithoutAutomaticRefreshOnlyRefreshDraws) {
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  int Repaints = 0;
  F.OnRepaint = [&] { ++Repaints; };
  // Executing the action toggles the setting. It is on in a fresh form, so one call turns it off.
  F.Autorefresh.Execute();  // off
  EXPECT_FALSE(F.GraphSetsForm->Autorefresh->Checked());
  TRecordingCanvas C;
  EXPECT_FALSE(F.Graph.Paint(C));
  // A resize would normally call for a new drawing. Without automatic refresh Paint still reports
  // that it drew nothing.
  F.FormResize();
  EXPECT_FALSE(F.Graph.Paint(C));
  F.RefreshAction.Execute();  // F5
  // The count of one also shows that neither the toggle nor the resize asked for a repaint.
  EXPECT_EQ(Repaints, 1);
  EXPECT_TRUE(F.Graph.Paint(C));
}

TEST(GraphFrame, MetafileDialogStartsOnTheFormatTheSettingsAsk) {
  optionstest::TScopedSettings Settings;
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  // A reference to the program-wide services. The functions set below capture locals of this test
  // by reference, so they must be removed before the test ends, which the last line does.
  TGraphFrameServices& Svc = GraphFrameServices();
  int ShownIndex = 0;
  std::string Written;
  bool WrittenEnhanced = true;
  // Plays the user: notes the format the dialog started on, then picks "Any file" and types a name
  // without an extension. The format then comes from the settings, and the plain one adds ".pdf"
  // to the name.
  Svc.ExecuteSaveDialog = [&](TSaveDialogRequest& R) {
    ShownIndex = R.FilterIndex;
    R.FilterIndex = 3;  // "Any file"
    R.FileName = "/tmp/graph";
    return true;
  };
  Svc.CopyMetaFileToFile = [&](TDBGraph&, const std::string& Name, bool Enhanced) {
    Written = Name;
    WrittenEnhanced = Enhanced;
  };
  F.SaveMetaFileExecute();
  EXPECT_EQ(ShownIndex, 2);  // "EnhMeta" not set: the plain format
  EXPECT_FALSE(WrittenEnhanced);
  EXPECT_EQ(Written, "/tmp/graph.pdf");
  // The filters count from 1: the enhanced format is 1, the plain one 2. With the setting on, the
  // dialog must start on 1.
  Settings.Settings.WriteBool("EnhMeta", true);
  F.SaveMetaFileExecute();
  EXPECT_EQ(ShownIndex, 1);
  // Print: black and white as the settings say.
  Settings.Settings.WriteBool("BlackWhitePrint", true);
  bool Printed = false;
  // The flag is read inside the call because it matters only at the moment the graph is printed.
  Svc.PrintGraph = [&](TDBGraph& G) { Printed = G.BWprint; };
  F.PrintExecute();
  EXPECT_TRUE(Printed);
  Svc = TGraphFrameServices{};
}

// ---- the XY frame --------------------------------------------------------------------------------------------

TEST(XYGraphFrame, SelectorsOfferNumericFieldsAndFallBack) {
  TScopedHeadlessMessages Msgs;
  TResultTable R;
  R.Row(1, "Steady State", 0.9, 30000);
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  TGraphSetsForm& S = *F.GraphSetsForm;
  S.XAxis.name->SetText("Wf");     // a field the table lacks
  S.YAxis(1).name->SetText("n1");  // letter case ignored
  ASSERT_TRUE(F.ShowGraphForm(&R.Source, "results", "Plot", "", "", ttSteadyState, true));
  // Neither the text "Comment" nor the Boolean "Converged" is offered.
  EXPECT_EQ(F.Xname->Items(), (std::vector<std::string>{"FN", "N1", "Point"}));
  // The Y selectors also offer "None", sorted in among the fields, because a Y curve can be left
  // out. The X selector has no such entry, as a graph needs an X field.
  EXPECT_EQ(F.Yname1->Items(), (std::vector<std::string>{"FN", "N1", "None", "Point"}));
  EXPECT_EQ(F.Xname->Text(), "Point");
  EXPECT_EQ(F.Yname1->Text(), "N1");
  EXPECT_EQ(F.Yname2->Text(), "None");
  // A line name holds four quoted parts: the X field, the Y field and two more that are "None"
  // here. A Y selector on "None" gives an empty line name, and so no curve.
  EXPECT_EQ(F.Graph.Linenames(1), "\"Point\" \"N1\" \"None\" \"None\"");
  EXPECT_EQ(F.Graph.Linenames(2), "");
  // The settings hold what the selectors show.
  EXPECT_EQ(S.XAxis.name->Text(), "Point");
  EXPECT_EQ(S.YAxis(1).name->Text(), "N1");

  // Delete in Yname2: back to "None", its curve and the template's name go.
  F.Yname2->SetItemIndex(1);  // "N1"
  F.Yname2->Change();
  EXPECT_EQ(F.Graph.Linenames(2), "\"Point\" \"N1\" \"None\" \"None\"");
  // Without a model no templates are listed, so a name is put in by hand to see it vanish when the
  // selection no longer matches it.
  F.TemplateComboBox->SetItems({"Mine"});
  F.TemplateComboBox->SetItemIndex(0);
  F.Yname1KeyDown(*F.Yname2, TXYGraphFrame::TSelectorKey::Delete);
  EXPECT_EQ(F.Yname2->Text(), "None");
  EXPECT_EQ(F.Graph.Linenames(2), "");
  EXPECT_EQ(F.TemplateComboBox->Text(), "");
}

TEST(XYGraphFrame, ATimeTableFallsBackToTimeAndTooFewFieldsAreRefused) {
  TScopedHeadlessMessages Msgs;
  // The first column is called "Time" here, and the settings name no X field, so the fallback has
  // to find "Time" instead of "Point".
  TResultTable R("Time");
  R.Row(0.5, "Transient", 0.9, 30000);
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  ASSERT_TRUE(F.ShowGraphForm(&R.Source, "", "Transient response plot", "", "", ttTransient, true));
  EXPECT_EQ(F.Xname->Text(), "Time");

  TMemDataSet One;
  One.AddField("Point", TFieldType::ftFloat);
  One.Open();
  TDataSource OneSrc(&One);
  TXYGraphFrame G;
  G.InitializeGraphFrame(nullptr);
  // The last argument says whether to warn. The refusal is the same either way; only the message
  // depends on it.
  EXPECT_FALSE(G.ShowGraphForm(&OneSrc, "", "Plot", "", "", ttSteadyState, false));
  EXPECT_TRUE(Msgs->Messages().empty());  // no warning asked for
  EXPECT_FALSE(G.ShowGraphForm(&OneSrc, "", "Plot", "", "", ttSteadyState, true));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Need at least 2 parameters in output file!");
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 81313);
  // This table has no file and was never created, which gives another message than a table with
  // too few fields.
  TVynTable Missing;
  TDataSource MissingSrc(&Missing);
  EXPECT_FALSE(G.ShowGraphForm(&MissingSrc, "", "Plot", "", "", ttSteadyState, true));
  EXPECT_EQ(Msgs->Messages().back().Text, "No data / empty table");
}

TEST(XYGraphFrame, HashMarkerWritesThePointOrTheTime) {
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  // Makes a data set with one field and one row and passes "#" through the handler, which replaces
  // the text in place. A field other than "Point" or "Time" leaves the "#" as it was.
  const auto Marker = [&F](const char* Field, double V) {
    TMemDataSet D;
    D.AddField(Field, TFieldType::ftFloat);
    D.Open();
    D.AppendRecord({V});
    std::string S = "#";
    F.GraphDrawSymbol(D, S);
    return S;
  };
  EXPECT_EQ(Marker("Point", 3), "3.000");
  EXPECT_EQ(Marker("Time", 12.5), "12.500");
  EXPECT_EQ(Marker("N1", 3), "#");
}

TEST(XYGraphFrame, RowsOfAResultTableDrawAndInvalidOnesBreakTheCurve) {
  TScopedHeadlessMessages Msgs;
  TResultTable R;
  R.Row(1, "Steady State", 0.5, 10);
  R.Row(2, "Invalid: no convergence", 0.6, 999);
  R.Row(3, "Steady State", 0.7, 30);
  R.Row(4, "Steady State", 0.8, 40);
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  F.GraphSetsForm->XAxis.name->SetText("Point");
  F.GraphSetsForm->YAxis(1).name->SetText("FN");
  // A colour used by nothing else in the drawing. It lets the loops below tell the pieces of the
  // curve from axes, grid and frame.
  F.GraphSetsForm->LineStylesNumGrid->SetCValues(0, 1, double(RGBColor(1, 2, 3)));
  ASSERT_TRUE(F.ShowGraphForm(&R.Source, "", "Plot", "", "", ttSteadyState, true));
  TRecordingCanvas C;
  F.Graph.SetWidth(C.Width);
  F.Graph.SetHeight(C.Height);
  ASSERT_TRUE(F.Graph.DrawToTheMetaFile(C));
  int CurveLines = 0;
  for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Line))
    if (Op.Pen.Color == RGBColor(1, 2, 3)) ++CurveLines;
  EXPECT_EQ(CurveLines, 1);  // 3 -> 4 only: the invalid row breaks 1 -> 3
  // The left-out row has FN 999, so a top below that shows that the row did not take part in the
  // autoscaling either.
  EXPECT_LT(F.Graph.Ymax(), 999);
  F.GraphSetsForm->PlotInvalidRowsCheckFld->SetChecked(true);
  // Drops the lines of the first drawing. Otherwise the second count would include them.
  C.Clear();
  F.RefreshGraph();
  ASSERT_TRUE(F.Graph.DrawToTheMetaFile(C));
  CurveLines = 0;
  for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Line))
    if (Op.Pen.Color == RGBColor(1, 2, 3)) ++CurveLines;
  // With all four rows accepted the curve has three pieces: 1 to 2, 2 to 3 and 3 to 4.
  EXPECT_EQ(CurveLines, 3);
}

TEST(XYGraphFrame, MultiGraphDrawsNoLegendSingleGraphOnlyWithTwoCurves) {
  TScopedHeadlessMessages Msgs;
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  F.Graph.SetLinenames(1, "X A");
  F.Graph.SetLinenames(2, "X B");
  // GraphBeforePaint chooses the legend anew each time from the number of curves and the single
  // graph setting, so it is called again after each change.
  F.GraphBeforePaint();
  EXPECT_EQ(F.Graph.LegOption(), loNone);
  F.AllCurvesInSingleGraphAction.Execute();
  EXPECT_TRUE(F.GraphSetsForm->AllCurvesInSingleGraphCheckFld->Checked());
  F.GraphBeforePaint();
  EXPECT_EQ(F.Graph.LegOption(), loBelow);
  // An empty line name removes the second curve. A single graph with one curve left needs no
  // legend.
  F.Graph.SetLinenames(2, "");
  F.GraphBeforePaint();
  EXPECT_EQ(F.Graph.LegOption(), loNone);
}

// ---- templates ------------------------------------------------------------------------------------------------

struct TTemplateFixture : ::testing::Test {
  // Declared first, so the model outlives the table and the frame, which is bound to it.
  modeltest::TOutputModel Out;  // its own application folder: its own templates table
  TResultTable R;
  TXYGraphFrame F;
  TVynTable& Templates() { return Out.B.M.OutpOptions->GraphTemplTable; }
  THeadlessMessageService& Msgs() { return *Out.B.Msgs; }
  void SetUp() override {
    R.Row(1, "Steady State", 0.9, 30000);
    // Binds the frame to the model's own settings form instead of a private one. What the frame
    // changes can therefore be checked in StStGraphSets.
    F.InitializeGraphFrame(&Out.B.M, *Out.B.M.StStGraphSets);
    ASSERT_TRUE(F.ShowGraphForm(&R.Source, "", "Plot", "", "", ttSteadyState, true));
    ASSERT_TRUE(Templates().Active());
  }
  // Unbinds the frame while the model still exists.
  void TearDown() override { F.FinalizeGraphFrame(); }
};

TEST_F(TTemplateFixture, StoredTemplatesApplyByExactName) {
  // The first three names are X, Y1 and Y2, as the checks at the end of the test show. The
  // template stores them together with the carpet switch.
  F.SetItemIndices("N1", "FN", "Point", "", "", "None", "None");
  F.CarpetAction.SetChecked(true);
  Msgs().QueueInput(true, "Thrust");
  F.SaveTemplateTBItemClick();
  ASSERT_EQ(Templates().RecordCount(), 1);
  EXPECT_EQ(F.TemplateComboBox->Items(), std::vector<std::string>{"Thrust"});

  // Moves every checked choice away from the stored one, so that the values found later can only
  // come from the template.
  F.SetItemIndices("Point", "None", "None", "", "", "None", "None");
  F.CarpetAction.SetChecked(false);
  F.TemplateComboBox->SetItems({"THRUST", "Thrust"});
  F.TemplateComboBox->SetItemIndex(0);  // other letter case: no template
  F.TemplateComboBoxClick();
  EXPECT_EQ(F.Xname->Text(), "Point");
  F.TemplateComboBox->SetItemIndex(1);
  F.TemplateComboBoxClick();
  EXPECT_EQ(F.Xname->Text(), "N1");
  EXPECT_EQ(F.Yname1->Text(), "FN");
  EXPECT_EQ(F.Yname2->Text(), "Point");
  EXPECT_TRUE(F.CarpetAction.Checked());
  EXPECT_TRUE(Out.B.M.StStGraphSets->CarpetLinesCBox->Checked());
}

TEST_F(TTemplateFixture, ADuplicateNameAsksAgainAndCancelStoresNothing) {
  Msgs().QueueInput(true, "Thrust");
  F.SaveTemplateTBItemClick();
  // Forgets the first round, so that the counts below belong to the second attempt alone.
  Msgs().Clear();
  // Two answers are needed: the first is refused as a duplicate and brings the warning, the second
  // cancels the question that follows.
  Msgs().QueueInput(true, "Thrust");
  Msgs().QueueInput(false, "");
  F.SaveTemplateTBItemClick();
  EXPECT_EQ(Templates().RecordCount(), 1);
  ASSERT_EQ(Msgs().Messages().size(), 1u);
  EXPECT_EQ(Msgs().Messages()[0].Text, "Graph template \"Thrust\" exits, \r\nplease enter a new name!");
  EXPECT_EQ(Msgs().Queries().size(), 2u);
}

TEST_F(TTemplateFixture, NamesAreCutTo31CharactersBeforeTheDuplicateCheck) {
  const std::string Long = "Take-off thrust against spool speed";  // 35 characters
  Msgs().QueueInput(true, Long);
  F.SaveTemplateTBItemClick();
  ASSERT_EQ(Templates().RecordCount(), 1);
  Templates().First();
  EXPECT_EQ(Templates().AsString(0), Long.substr(0, 31));
  // Another name with the same first 31 characters is the same template.
  Msgs().Clear();
  // The typed name has 38 characters and differs from the stored one only after the 31st. Once cut
  // it is equal, so it must bring the duplicate warning and not a second record.
  Msgs().QueueInput(true, Long.substr(0, 31) + " (copy)");
  Msgs().QueueInput(false, "");
  F.SaveTemplateTBItemClick();
  EXPECT_EQ(Templates().RecordCount(), 1);
  ASSERT_EQ(Msgs().Messages().size(), 1u);
  EXPECT_EQ(Msgs().Messages()[0].Kind, TMsgDlgType::mtWarning);
}

TEST_F(TTemplateFixture, AClosedTableSaysTheTemplateWasNotAddedAndAsksNoMore) {
  Templates().Close();
  Msgs().QueueInput(true, "Thrust");
  F.SaveTemplateTBItemClick();
  // A single query: unlike a duplicate, a failure to store cannot be cured by another name, so the
  // loop ends.
  EXPECT_EQ(Msgs().Queries().size(), 1u);
  ASSERT_EQ(Msgs().Messages().size(), 1u);
  EXPECT_EQ(Msgs().Messages()[0].Text, "Failed to add template to database");
  // Without a model nothing is listed or stored either.
  TXYGraphFrame Lone;
  Lone.InitializeGraphFrame(nullptr);
  Msgs().Clear();
  Msgs().QueueInput(true, "Thrust");
  Lone.SaveTemplateTBItemClick();
  EXPECT_EQ(Msgs().Messages().size(), 1u);
}

TEST_F(TTemplateFixture, UnattendedADuplicateEndsInsteadOfAskingForever) {
  Msgs().QueueInput(true, "Graph Template");
  F.SaveTemplateTBItemClick();
  F.SaveTemplateTBItemClick();  // the headless answer repeats the proposal, a duplicate
  EXPECT_EQ(Templates().RecordCount(), 1);
}

TEST(GraphSettings, LegendAndCarpetListsOfferTheFieldsThatSuitThem) {
  modeltest::TOutputModel Out;
  TVynTable T;
  T.SetFileName(Out.Folders.File("series.DB"));
  std::string Error;
  ASSERT_TRUE(T.CreateTable({{"Point", TVynFieldKind::fkFloat},
                             {"Comment", TVynFieldKind::fkString, 100},
                             {"Mach", TVynFieldKind::fkFloat},
                             {"N1", TVynFieldKind::fkFloat},
                             {"FN", TVynFieldKind::fkFloat}},
                            Error));
  ASSERT_TRUE(T.Open(Error));
  int Point = 0;
  // Makes two curves of three points. Mach is constant along a curve, and N1 runs through 80, 90
  // and 100 in both.
  for (double Mach : {0.0, 0.5}) {
    for (double N1 : {80.0, 90.0, 100.0}) {
      T.Append();
      T.SetFloat(0, ++Point);
      T.SetString(1, "St.St. Series");
      T.SetFloat(2, Mach);
      T.SetFloat(3, N1);
      // The term with Point keeps FN from repeating. Without it, N1 80 at Mach 0 and N1 100 at
      // Mach 0.5 would both give 24000; with it they give 24007 and 24042.
      T.SetFloat(4, 300 * N1 * (1 - 0.4 * Mach) + 7 * Point);
      ASSERT_TRUE(T.Post());
    }
    // A row with "<break>" as its comment and no values ends the curve, so the points before and
    // after it are not joined.
    T.Append();
    T.SetString(1, "<break>");
    ASSERT_TRUE(T.Post());
  }
  TDataSource Source(&T);
  // In a window of its own no field carries a mark: only "None" unless all fields are asked for.
  TXYGraphFrame Lone;
  Lone.InitializeGraphFrame(nullptr);
  ASSERT_TRUE(Lone.ShowGraphForm(&Source, "", "Plot", "", "", ttSteadyState, true));
  EXPECT_EQ(Lone.GraphSetsForm->Zname->Items(), std::vector<std::string>{"None"});
  Lone.GraphSetsForm->LegendAllFields->SetChecked(true);
  // The check box is set by code here, so the list is rebuilt explicitly. It then offers every
  // field, the text field "Comment" included.
  Lone.GraphSetsForm->RefreshFieldLists(Lone.GraphSetsForm->Zname, nullptr);
  EXPECT_EQ(Lone.GraphSetsForm->Zname->Items(),
            (std::vector<std::string>{"Comment", "FN", "Mach", "N1", "None", "Point"}));
  Lone.FinalizeGraphFrame();
  // A model's graph: the legend offers what is constant along each curve, the carpet what repeats
  // from curve to curve.
  TXYGraphFrame F("StStGraphFrame");
  F.InitializeGraphFrame(&Out.B.M, *Out.B.M.StStGraphSets);
  ASSERT_TRUE(F.ShowGraphForm(&Source, "", "Plot", "", "", ttSteadyState, true));
  // Only Mach keeps one value along each curve. Point, N1 and FN change from row to row, so they
  // cannot label a curve.
  EXPECT_EQ(F.GraphSetsForm->Zname->Items(), (std::vector<std::string>{"Mach", "None"}));
  // N1 has the same values 80, 90 and 100 on both curves, so carpet lines can join equal values.
  // Mach, Point and FN do not repeat from one curve to the other.
  EXPECT_EQ(F.GraphSetsForm->Z2name->Items(), (std::vector<std::string>{"N1", "None"}));
  F.FinalizeGraphFrame();
}

// ---- the settings the model keeps ------------------------------------------------------------------------------

TEST(ModelGraphSets, SavedAndReadWithoutAWindowAndTheFrameDrawsWithThem) {
  TXmlDocument Doc;
  Doc.LoadFromString("<Options><StStGraphSets/></Options>");
  TXmlNode Node = Doc.Root().NodeByName("StStGraphSets");
  {
    // This model lives only inside the block. The second one starts from defaults, so what it
    // shows after reading must have come through the XML node.
    modeltest::TModelBuilder B;
    TGraphSetsForm& S = *B.M.StStGraphSets;
    S.Title3->SetText("Thrust");
    S.YAxis(1).autosc->SetChecked(false);
    S.YAxis(1).max->SetValue(5e4);
    S.XAxis.name->SetText("N1");
    S.LineStylesNumGrid->SetCells(3, 2, "+");
    S.WriteToXML(Node);
  }
  modeltest::TModelBuilder B;
  TGraphSetsForm& S = *B.M.StStGraphSets;
  ASSERT_TRUE(S.ReadFromXML(Node, true));
  EXPECT_EQ(S.Title3->Text(), "Thrust");
  EXPECT_FALSE(S.YAxis(1).autosc->Checked());
  EXPECT_DOUBLE_EQ(S.YAxis(1).max->Value(), 5e4);
  EXPECT_EQ(S.LineStylesNumGrid->Cells(3, 2), "+");
  // A frame bound later starts from them and leaves the names it has no table for.
  TXYGraphFrame F("StStGraphFrame");
  // Binding copies the settings into the graph, so the title, the fixed scale and the marker are
  // there before any table is shown.
  F.InitializeGraphFrame(&B.M, S);
  EXPECT_EQ(F.Graph.Title(3), "Thrust");
  EXPECT_FALSE(F.Graph.YautoScale());
  EXPECT_EQ(F.Graph.GetSymbol(2), "+");
  F.FinalizeGraphFrame();
  // No table was shown, so the frame could not tell whether "N1" exists. Binding and unbinding
  // must not replace the stored name by a fallback.
  EXPECT_EQ(S.XAxis.name->Text(), "N1");
  EXPECT_EQ(S.Title3->Text(), "Thrust");
}

}  // namespace
}  // namespace vyn
