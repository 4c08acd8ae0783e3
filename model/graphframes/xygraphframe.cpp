/*
 * Plots fields of a dataset against each other, with selectors that choose one X, up to four Y and
 * two label parameters. ShowGraphForm opens the table, fills the selectors when X has no choice
 * yet, gives the graph its data source and then applies the settings. Names and options travel
 * both ways: SetGraph_from_GraphSettings takes them from the settings form to selectors, actions
 * and graph, GetGraphSettings_from_Graph takes them back, so a change made on one side must reach
 * the other or the next transfer undoes it. Templates are rows of a table in the model's output
 * options, read into and written from the same selectors and actions.
 */
#include "model/graphframes/xygraphframe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "model/modelform.h"
#include "model/options/outpopt.h"
#include "model/output/vyntable.h"
#include "numfields/units.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr const char* CRLF = "\r\n";
// Serves both as the item put into the Y and Z lists and as the text compared exactly when line
// names and axis names are made, so all uses must share this constant.
constexpr const char* None = "None";
// The templates table keeps names of at most this many characters.
constexpr std::size_t TemplateNameLength = 31;

// Sorted as the selectors show their lists: without regard to letter case.
void SortItems(std::vector<std::string>& Items) {
  // The stable sort leaves names that differ only in letter case in the order they came in.
  std::stable_sort(Items.begin(), Items.end(),
                   [](const std::string& A, const std::string& B) { return UpperCase(A) < UpperCase(B); });
}

// The quotes keep a name that contains blanks together, since blanks also separate the parts of a
// line name.
std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// Keeps a dataset's current row for a scope.
class TRowScope {
 public:
  // A negative record number means there is no row to return to, and the destructor then leaves
  // the table where it is.
  explicit TRowScope(TVynTable& T) : FT(T), FPos(T.RecNo()) {}
  ~TRowScope() {
    if (FPos >= 0) FT.MoveTo(FPos);
  }
  // A copy would move the table back a second time, at the end of its own life, so copying is
  // ruled out.
  TRowScope(const TRowScope&) = delete;
  TRowScope& operator=(const TRowScope&) = delete;

 private:
  TVynTable& FT;
  int FPos;
};

// Copies a selector's list and choice into a name field of the settings form.
void CopySelector(const TComboBoxFld& From, TComboBoxFld& To) {
  // The items go first because the index refers to them. Without a chosen item the text is copied
  // instead, which carries over a free text typed into Z or Z2.
  To.SetItems(From.Items());
  if (From.ItemIndex() >= 0)
    To.SetItemIndex(From.ItemIndex());
  else
    To.SetText(From.Text());
}

}  // namespace

TXYGraphFrame::TXYGraphFrame(std::string AName)
    : TGraphFrame(std::move(AName)),
      AllCurvesInSingleGraphAction("AllCurvesInSingleGraphAction", "&All curves in single graph", "", "Tools", true),
      CarpetAction("CarpetAction", "&Carpet", "", "Tools", true),
      StoreTemplateAction("SaveTemplateTBItem", "&Store graph as template", "", "Tools"),
      AddNewTemplateAction("AddNewTemplTBItem", "Add new...") {
  // The handlers capture this, so the frame must stay at its address for as long as an action, a
  // selector or the graph can call them.
  AllCurvesInSingleGraphAction.OnExecute = [this] { AllCurvesInSingleGraphExecute(); };
  CarpetAction.OnExecute = [this] { CarpetExecute(); };
  StoreTemplateAction.OnExecute = [this] { SaveTemplateTBItemClick(); };
  AddNewTemplateAction.OnExecute = [this] { AddNewTemplTBItemClick(); };
  AddNewTemplateAction.Hint = "Create template from current graph settings";

  Xname = &AddSelector("Xname", TComboBoxStyle::csDropDownList, "Select X axis parameter");
  Yname1 = &AddSelector("Yname1", TComboBoxStyle::csDropDownList, std::string("Select Y axis parameter ") + CRLF);
  Yname2 = &AddSelector("Yname2", TComboBoxStyle::csDropDownList, "Select Y axis parameter");
  Yname3 = &AddSelector("Yname3", TComboBoxStyle::csDropDownList, "Select Y axis parameter");
  Yname4 = &AddSelector("Yname4", TComboBoxStyle::csDropDownList, "Select Y axis parameter");
  // Z and Z2 are editable, unlike X and the Y selectors, so they can hold a text that is not in
  // their list.
  Zname = &AddSelector("Zname", TComboBoxStyle::csDropDown,
                       std::string("Select 'Z' parameter for legend ") + CRLF + "for multiple curves or carpet plot");
  Z2name = &AddSelector("Z2name", TComboBoxStyle::csDropDown, "Select 'Z2' parameter for carpet plot");
  // Not made through AddSelector: its handler would call NamesChanged, which clears the template
  // choice, whereas a choice here has to load the template.
  TemplateComboBox = &Add<TComboBoxFld>(this, "TemplateComboBox");
  TemplateComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  TemplateComboBox->SetHint("Load graph template");
  TemplateComboBox->OnChange = [this](TControlBase*) { TemplateComboBoxClick(); };

  // Design values of the result graph.
  Graph.SetLegOption(loBelow);
  Graph.SetLegColors(true);
  Graph.SetLegFrame(true);
  Graph.SetMultiGraph(true);
  Graph.SetZformat("#0.###");
  Graph.SetZ2format("#0.###");
  Graph.SetZleghor(1.5);
  Graph.SetZ2legver(-1.5);
  Graph.SetZlabhor(3);
  Graph.SetZlabver(0);
  Graph.SetZ2labhor(0);
  Graph.SetZ2labver(-4);
  Graph.SetZlegtrimzeroes(true);
  Graph.SetZ2legtrimzeroes(true);
  Graph.BeforePaint = [this](TDBGraph*) { GraphBeforePaint(); };
  Graph.AfterPaint = [this](TDBGraph*) { GraphAfterPaint(); };
  Graph.AfterSetDisplayNames = [this](TDBGraph*, int igraph) { GraphAfterSetDisplayNames(igraph); };
  Graph.OnDrawSymbol = [this](TDBXYGraph*, TDataSet& D, std::string& S) { GraphDrawSymbol(D, S); };
}

TComboBoxFld& TXYGraphFrame::AddSelector(const std::string& AName, TComboBoxStyle Style, const std::string& Hint) {
  TComboBoxFld& B = Add<TComboBoxFld>(this, AName);
  B.SetStyle(Style);
  B.SetHint(Hint);
  B.OnChange = [this](TControlBase*) { NamesChanged(); };
  return B;
}

std::vector<TGraphAction*> TXYGraphFrame::Actions() {
  std::vector<TGraphAction*> A = TGraphFrame::Actions();
  for (TGraphAction* X : {&AllCurvesInSingleGraphAction, &CarpetAction, &StoreTemplateAction, &AddNewTemplateAction})
    A.push_back(X);
  return A;
}

// Gives the first match without regard to letter case, or -1, which SetItemIndex takes as no
// choice.
int TXYGraphFrame::FindItem(const TComboBoxFld& Box, const std::string& Name) {
  const std::vector<std::string>& Items = Box.Items();
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (SameText(Items[i], Name)) return int(i);
  return -1;
}

std::string TXYGraphFrame::FieldText(const TComboBoxFld& Box) const { return Box.Text(); }

// ---- showing a table ----------------------------------------------------------------------------------

bool TXYGraphFrame::ShowGraphForm(TDataSource* DS, const std::string& IDstr, const std::string& Cap,
                                  const std::string& T1, const std::string& T2, TVynOutputTableType ATableType,
                                  bool Warn) {
  // Caption, titles and table type are set before the table is checked, so they have changed even
  // when the result is false. Without a data source the checks are skipped and the frame is shown
  // with what it has.
  TableType = ATableType;
  SetCaption(Cap + "  " + T2);
  Graph.SetTitle(1, T1);
  Graph.SetTitle(2, T2);
  if (DS) {
    TDataSet* D = DS->DataSet();
    bool Open = false;
    // Only a TVynTable is opened here, using IDstr; any other dataset must already be active.
    if (auto* T = dynamic_cast<TVynTable*>(D))
      Open = OpenTable(*T, IDstr);
    else
      Open = D && D->Active();
    if (!Open) {
      if (Warn) MessageDlg("No data / empty table", TMsgDlgType::mtError, mbOK | mbHelp, 0);
      return false;
    }
    if (D->FieldCount() < 2) {
      if (Warn) MessageDlg("Need at least 2 parameters in output file!", TMsgDlgType::mtError, mbOK | mbHelp, 81313);
      return false;
    }
    // The lists are built only while X has no choice, so showing a further table keeps the lists
    // and choices. A caller that needs the lists of a new table has to use ResetFieldComboBoxes.
    if (Xname->ItemIndex() < 0) ResetFieldComboBoxes(DS);
    Graph.SetDataSource(DS);
    if (GraphSetsForm && (GraphSetsForm->AutoLegendParListRefreshCheckFld->Checked() ||
                          GraphSetsForm->AutoCarpetParListRefreshCheckFld->Checked()))
      GraphSetsForm->RefreshFieldLists(GraphSetsForm->Zname, GraphSetsForm->Z2name);
    SetGraph_from_GraphSettings();
  }
  SetVisible(true);
  if (OnShowFrame) OnShowFrame();
  FrameActivate();
  return true;
}

void TXYGraphFrame::ResetFieldComboBoxes(TDataSource* DS) {
  // With no dataset, or a closed one, X ends up with an empty list and the other selectors with
  // None as their single item.
  for (TComboBoxFld* B : {Xname, Yname1, Yname2, Yname3, Yname4, Zname, Z2name}) B->SetItems({});
  TDataSet* D = DS ? DS->DataSet() : nullptr;
  std::vector<std::string> Fields;
  if (D && D->Active())
    for (int i = 0; i < D->FieldCount(); ++i)
      if (D->IsNumericField(i)) Fields.push_back(D->FieldName(i));
  std::vector<std::string> WithNone = Fields;
  // None goes in at the front, but the sort below moves it to its alphabetical place: N1, Wf and
  // None become N1, None, Wf. Look it up with FindItem and never assume index 0.
  WithNone.insert(WithNone.begin(), None);
  SortItems(Fields);
  SortItems(WithNone);
  Xname->SetItems(Fields);
  for (TComboBoxFld* B : {Yname1, Yname2, Yname3, Yname4, Zname, Z2name}) B->SetItems(WithNone);
  // The order matters: the settings form still holds the chosen names, so they are looked up in
  // the new lists first. Copying back first would replace them with the selectors just emptied.
  // The second call then gives the form the new lists and the choices that were found.
  SetGraph_from_GraphSettings();
  GetGraphSettings_from_Graph();
}

void TXYGraphFrame::SetItemIndices(const std::string& Xs, const std::string& Ys1, const std::string& Ys2,
                                   const std::string& Ys3, const std::string& Ys4, const std::string& Zs,
                                   const std::string& Z2s) {
  // X is never left without a choice while its list has items: the wanted name is tried first,
  // then Point, then Time, then the first item. For example, with the list Time, Wf and the wanted
  // name N1, Point fails as well and Time gives index 0.
  int i = FindItem(*Xname, Xs);
  for (const char* Fallback : {"Point", "Time"})
    if (i < 0) i = FindItem(*Xname, Fallback);
  if (i < 0 && !Xname->Items().empty()) i = 0;
  Xname->SetItemIndex(i);
  const std::array<const std::string*, 4> Ys = {&Ys1, &Ys2, &Ys3, &Ys4};
  // A Y name that the list lacks turns into None, so its curve is dropped instead of failing. With
  // an empty list None is not found either and the index stays -1.
  for (int k = 1; k <= 4; ++k) {
    int j = FindItem(Yname(k), *Ys[std::size_t(k - 1)]);
    if (j < 0) j = FindItem(Yname(k), None);
    Yname(k).SetItemIndex(j);
  }
  // Z and Z2 take any text; a text that names no field draws no labels.
  for (auto [Box, Text] : {std::pair{Zname, &Zs}, std::pair{Z2name, &Z2s}}) {
    const int k = FindItem(*Box, *Text);
    if (k >= 0)
      Box->SetItemIndex(k);
    else
      Box->SetText(*Text);
  }
  // Only Z and Z2 are written back here; the X and Y names reach the settings form through
  // GetGraphSettings_from_Graph.
  if (GraphSetsForm) {
    GraphSetsForm->Zname->SetText(Zname->Text());
    GraphSetsForm->Z2name->SetText(Z2name->Text());
  }
}

// ---- settings and graph ------------------------------------------------------------------------------

void TXYGraphFrame::SetGraph_from_GraphSettings() {
  TGraphFrame::SetGraph_from_GraphSettings();
  if (!GraphSetsForm) return;
  TGraphSetsForm& S = *GraphSetsForm;
  TQuietGraph Quiet(Graph);
  // This must come before the formats and line names below, which read the selectors and so use
  // the names left after the fallbacks, not those the form asked for.
  SetItemIndices(S.XAxis.name->Text(), S.YAxis(1).name->Text(), S.YAxis(2).name->Text(), S.YAxis(3).name->Text(),
                 S.YAxis(4).name->Text(), S.Zname->Text(), S.Z2name->Text());
  CarpetAction.SetChecked(S.CarpetLinesCBox->Checked());
  AllCurvesInSingleGraphAction.SetChecked(S.AllCurvesInSingleGraphCheckFld->Checked());
  if (OwningModelForm) {
    // A name the model does not know, or one without an entry in the formats, gets the exponential
    // format. Without a model form the formats are not touched here.
    const auto Format = [this](const std::string& Name) {
      const int i = OwningModelForm->OutputDataArrayIndex(Name);
      return i >= 0 && i < int(OwningModelForm->OutputDataFormats.size())
                 ? std::string(OwningModelForm->OutputDataFormats[std::size_t(i)])
                 : std::string("#0.000E+00");
    };
    Graph.SetZformat(Format(Zname->Text()));
    Graph.SetZ2format(Format(Z2name->Text()));
  }
  // Each Y in use yields a line name of four quoted parts in the order X, Y, Z, Z2. With X Time, Y
  // N1 and both labels None the result is "Time" "N1" "None" "None"; an unused Y yields an empty
  // line name.
  for (int i = 1; i <= 4; ++i) {
    const std::string& Y = Yname(i).Text();
    // An empty selector (no table shown yet) plots nothing either.
    if (Y.empty() || Y == None)
      Graph.SetLinenames(i, "");
    else
      Graph.SetLinenames(i, Quoted(Xname->Text()) + " " + Quoted(Y) + " " + Quoted(Zname->Text()) + " " +
                                Quoted(Z2name->Text()));
  }
  // Clamping before rounding keeps the conversion to int in range: -5 gives 0, 12.6 gives 13 and
  // 5000 gives 1000.
  const auto Position = [](TNumFld* F) { return int(std::lround(std::clamp(F->Value(), 0.0, 1000.0))); };
  Graph.SetZlegpos(Position(S.ZlegposFld));
  Graph.SetZlabpos(Position(S.ZlabposFld));
  Graph.SetZ2legpos(Position(S.Z2legposFld));
  Graph.SetZ2labpos(Position(S.Z2labposFld));
  Graph.SetCarpetCrossLinesNextColor(S.CarpetLinesNextColorCheckFld->Checked());
  Graph.SetCarpet(CarpetAction.Checked());
  // The graph's flag is the inverse of the action: checked means one graph for all curves.
  Graph.SetMultiGraph(!AllCurvesInSingleGraphAction.Checked());
  // Quiet ends: back to what automatic refresh asks (the settings step alone does not switch
  // repainting on).
}

void TXYGraphFrame::GetGraphSettings_from_Graph() {
  TGraphFrame::GetGraphSettings_from_Graph();
  // Until a table was shown the selectors are empty: the names the settings hold (a configuration
  // just read) stay.
  if (!GraphSetsForm || Xname->Items().empty()) return;
  TGraphSetsForm& S = *GraphSetsForm;
  // Lists are copied along with the choices, so the settings form offers the same parameters as
  // the frame.
  CopySelector(*Xname, *S.XAxis.name);
  for (int i = 1; i <= 4; ++i) CopySelector(Yname(i), *S.YAxis(i).name);
  CopySelector(*Zname, *S.Zname);
  CopySelector(*Z2name, *S.Z2name);
  S.CarpetLinesCBox->SetChecked(CarpetAction.Checked());
  S.AllCurvesInSingleGraphCheckFld->SetChecked(AllCurvesInSingleGraphAction.Checked());
}

void TXYGraphFrame::FrameActivate() {
  // The actions decide, not what the graph last held; both flags are set before the base class
  // activates the frame.
  Graph.SetCarpet(CarpetAction.Checked());
  Graph.SetMultiGraph(!AllCurvesInSingleGraphAction.Checked());
  TGraphFrame::FrameActivate();
}

void TXYGraphFrame::NamesChanged() {
  TemplateComboBox->SetItemIndex(-1);  // the graph no longer matches a template
  TGraphFrame::NamesChanged();
}

void TXYGraphFrame::Yname1KeyDown(TComboBoxFld& Sender, TSelectorKey /*Key*/) {
  // The key is not examined, so a caller must pass on only those keys that should clear a
  // selector. A selector whose list lacks None is left without a choice.
  Sender.SetItemIndex(FindItem(Sender, None));
  NamesChanged();
}

void TXYGraphFrame::CarpetExecute() {
  Graph.SetCarpet(CarpetAction.Checked());
  // The form must follow, because SetGraph_from_GraphSettings sets the action from this check box
  // and would otherwise undo the click.
  if (GraphSetsForm) GraphSetsForm->CarpetLinesCBox->SetChecked(CarpetAction.Checked());
  if (AutorefreshOn()) RepaintGraph();
}

void TXYGraphFrame::AllCurvesInSingleGraphExecute() {
  Graph.SetMultiGraph(!AllCurvesInSingleGraphAction.Checked());
  if (GraphSetsForm) GraphSetsForm->AllCurvesInSingleGraphCheckFld->SetChecked(AllCurvesInSingleGraphAction.Checked());
  if (AutorefreshOn()) RepaintGraph();
}

// ---- drawing events -----------------------------------------------------------------------------------

void TXYGraphFrame::GraphBeforePaint() {
  TQuietGraph Quiet(Graph);
  // A legend appears only when two or more curves share one graph; separate graphs, or a single
  // curve, go without.
  if (Graph.MultiGraph())
    Graph.SetLegOption(loNone);
  else
    Graph.SetLegOption(Graph.Nr_of_Curves() >= 2 ? loBelow : loNone);
}

void TXYGraphFrame::GraphAfterPaint() { ShowZoomHint = Graph.Ngraphs < 2; }

void TXYGraphFrame::GraphAfterSetDisplayNames(int /*igraph*/) {
  if (!GraphSetsForm) return;
  TGraphSetsForm& S = *GraphSetsForm;
  TQuietGraph Quiet(Graph);
  if (!S.XAxis.lbl->Text().empty()) Graph.Xdisplayname = S.XAxis.lbl->Text();
  for (int i = 1; i <= 4; ++i) {
    // None clears the name, a label typed in the settings form replaces it, and otherwise the
    // graph's own name stays. The legend then takes the same text, so changing a label changes
    // both.
    if (Yname(i).Text() == None)
      Graph.Ydisplayname[i].clear();
    else if (!S.YAxis(i).lbl->Text().empty())
      Graph.Ydisplayname[i] = S.YAxis(i).lbl->Text();
    Graph.SetLeg(i, Graph.Ydisplayname[i]);
  }
}

void TXYGraphFrame::GraphDrawSymbol(TDataSet& ADataSet, std::string& SymbolString) {
  PointNumberSymbol(OwningModelForm, ADataSet, SymbolString);
}

void TXYGraphFrame::PointNumberSymbol(const TModelform* Model, TDataSet& ADataSet, std::string& SymbolString) {
  // Only the symbol "#" stands for a point number; other symbols pass through unchanged. The "#"
  // itself also remains when the dataset has neither Point nor Time, or when the value is null.
  if (SymbolString != "#") return;
  int F = ADataSet.FindField("Point");
  if (F < 0) F = ADataSet.FindField("Time");
  if (F < 0 || ADataSet.IsNull(F)) return;
  // A table window of its own shows the points in SI units.
  const TUnitSystem Units = Model ? Model->ModelUnitSystem() : usSI;
  SymbolString = ParToStr(ptTime, Units, "", true, ADataSet.AsFloat(F));
}

// ---- templates ----------------------------------------------------------------------------------------

TVynTable* TXYGraphFrame::TemplateTable() const {
  // Null without a model form or its output options. The table returned may still be closed, so
  // callers test Active as well.
  return OwningModelForm && OwningModelForm->OutpOptions ? &OwningModelForm->OutpOptions->GraphTemplTable : nullptr;
}

void TXYGraphFrame::TemplateComboBoxDropDown() {
  if (!OwningModelForm) return;
  std::vector<std::string> Names;
  TVynTable* T = TemplateTable();
  if (T && T->Active()) {
    // The loop moves the table's current row, which the scope puts back afterwards.
    TRowScope Keep(*T);
    const int Id = T->FindField("ID");
    for (int r = 0; Id >= 0 && r < T->RecordCount(); ++r) {
      T->MoveTo(r);
      Names.push_back(T->AsString(Id));
    }
  }
  SortItems(Names);
  // The text is kept over the exchange of the items, so that opening the list does not lose the
  // name shown. With no open table the list becomes empty.
  const std::string Shown = TemplateComboBox->Text();
  TemplateComboBox->SetItems(Names);
  TemplateComboBox->SetText(Shown);
}

void TXYGraphFrame::TemplateComboBoxClick() {
  TVynTable* T = TemplateTable();
  if (!T || !T->Active()) return;
  const std::string Wanted = TemplateComboBox->Text();
  // The scope also covers the return inside the loop. Until then the table must stay on the
  // matching row, since Text and Check read from the current row.
  TRowScope Keep(*T);
  const int Id = T->FindField("ID");
  for (int r = 0; Id >= 0 && r < T->RecordCount(); ++r) {
    T->MoveTo(r);
    if (T->AsString(Id) != Wanted) continue;  // the names compare exactly, letter case too
    // A field the table lacks reads as an empty text, which SetItemIndices turns into its
    // fallbacks: None for a Y, Point, Time or the first item for X. Check likewise gives false.
    const auto Text = [T](const char* Field) {
      const int f = T->FindField(Field);
      return f >= 0 ? T->AsString(f) : std::string();
    };
    const auto Check = [T](const char* Field) {
      const int f = T->FindField(Field);
      return f >= 0 && T->AsBoolean(f);
    };
    SetItemIndices(Text("X"), Text("Y1"), Text("Y2"), Text("Y3"), Text("Y4"), Text("Z1"), Text("Z2"));
    AllCurvesInSingleGraphAction.SetChecked(Check("OneGraph"));
    CarpetAction.SetChecked(Check("CarpetPlot"));
    // Stores the loaded names and options in the settings form before the refresh; otherwise the
    // next transfer from the form would bring back the previous ones.
    GetGraphSettings_from_Graph();
    if (AutorefreshOn()) RefreshGraph();
    return;
  }
}

void TXYGraphFrame::SaveTemplateTBItemClick() {
  // Declared outside the loop so that a refused name is offered again for editing. The loop ends
  // when a template is stored, the input is cancelled or the table fails.
  std::string Name = "Graph Template";
  std::string Refused;
  for (;;) {
    if (!InputQuery("Save graph settings", "Input template name ", Name)) return;
    // The table keeps 31 characters: the duplicate check looks at what would be stored.
    Name = std::string(Utf8Prefix(Name, TemplateNameLength));
    TVynTable* T = TemplateTable();
    if (!T || !T->Active()) {
      MessageDlg("Failed to add template to database", TMsgDlgType::mtError, mbOK, 0);
      return;
    }
    bool Exists = false;
    {
      // The inner block ends the row scope before Append, so the move back cannot disturb the new
      // row while it is filled.
      TRowScope Keep(*T);
      const int Id = T->FindField("ID");
      for (int r = 0; Id >= 0 && r < T->RecordCount() && !Exists; ++r) {
        T->MoveTo(r);
        // The comparison is exact, as in TemplateComboBoxClick, so two names that differ only in
        // letter case are separate templates.
        Exists = T->AsString(Id) == Name;
      }
    }
    if (Exists) {
      // Nobody can type another name (the library, batch use): the same answer again ends it.
      if (Name == Refused && MessageService().Unattended()) return;
      Refused = Name;
      MessageDlg("Graph template \"" + Name + "\" exits, " + CRLF + "please enter a new name!",
                 TMsgDlgType::mtWarning, mbOK, 0);
      continue;
    }
    T->Append();
    // A field that the table lacks is skipped, and the rest of the template is still stored.
    const auto Put = [T](const char* Field, const std::string& V) {
      if (const int f = T->FindField(Field); f >= 0) T->SetString(f, V);
    };
    Put("ID", Name);
    Put("X", Xname->Text());
    Put("Y1", Yname1->Text());
    Put("Y2", Yname2->Text());
    Put("Y3", Yname3->Text());
    Put("Y4", Yname4->Text());
    Put("Z1", Zname->Text());
    Put("Z2", Z2name->Text());
    if (const int f = T->FindField("OneGraph"); f >= 0) T->SetBoolean(f, AllCurvesInSingleGraphAction.Checked());
    if (const int f = T->FindField("CarpetPlot"); f >= 0) T->SetBoolean(f, CarpetAction.Checked());
    std::string Error;
    if (!T->Post(Error)) {
      // Drops the appended row that could not be posted, so the table is not left in the middle of
      // an insert.
      T->Cancel();
      MessageDlg("Failed to add template to database" + std::string(CRLF) + Error, TMsgDlgType::mtError, mbOK, 0);
      return;
    }
    break;
  }
  // Rebuilds the list with the new name in it, while the selector keeps the text it showed before.
  TemplateComboBoxDropDown();
}

}  // namespace vyn
