/*
 * Ties a graph to the settings form that holds its scales, line styles, titles and legend offsets,
 * and carries out the user's actions on it. Values travel both ways: SetGraph_from_GraphSettings
 * fills the graph, GraphBeforeGraph adds the labels and the y axis of the plot about to be drawn,
 * and GraphAfterGraph writes the scales back to the form. The form is either the frame's own or
 * the model's, bound by InitializeGraphFrame and let go by FinalizeGraphFrame. The auto-refresh
 * state that counts lives in the form; the action's check mark is kept in step with it.
 */
#include "model/graphframes/graphframe.h"

#include <cmath>
#include <filesystem>

#include "model/modelform.h"
#include "model/options/envoptions.h"
#include "numfields/numfld.h"
#include "support/messages.h"
#include "support/registry.h"
#include "support/strutils.h"

namespace vyn {

// ---- actions ----------------------------------------------------------------------------------------

void TGraphAction::SetChecked(bool Value) {
  // An unchanged value stops here without OnViewChange, so a view that writes the state back from
  // its handler does not go round in a loop.
  if (Value == FChecked) return;
  FChecked = Value;
  if (OnViewChange) OnViewChange();
}

void TGraphAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (OnViewChange) OnViewChange();
}

void TGraphAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (OnViewChange) OnViewChange();
}

void TGraphAction::SetCaption(const std::string& Value) {
  if (Value == Caption) return;
  Caption = Value;
  if (OnViewChange) OnViewChange();
}

void TGraphAction::Execute() {
  if (!FEnabled) return;
  // The check is flipped before OnExecute, because handlers such as AutorefreshExecute read the
  // new state.
  if (AutoCheck) SetChecked(!FChecked);
  if (OnExecute) OnExecute();
}

namespace {

// Restores repainting as automatic refresh asks, also when the options dialog fails.
class TRepaintAfterDialog {
 public:
  explicit TRepaintAfterDialog(TGraphFrame& F) : FFrame(F) {}
  // The switch is read when the scope ends, so a change of auto-refresh made in the dialog already
  // counts.
  ~TRepaintAfterDialog() { FFrame.Graph.SetNoInvalidate(!FFrame.AutorefreshOn()); }
  TRepaintAfterDialog(const TRepaintAfterDialog&) = delete;
  TRepaintAfterDialog& operator=(const TRepaintAfterDialog&) = delete;

 private:
  TGraphFrame& FFrame;
};

// Marks scale fields as written from the graph for a scope.
class TFromGraph {
 public:
  explicit TFromGraph(TGraphSetsForm& F) : FForm(F), FOld(F.WritingFromGraph) { F.WritingFromGraph = true; }
  ~TFromGraph() { FForm.WritingFromGraph = FOld; }
  TFromGraph(const TFromGraph&) = delete;
  TFromGraph& operator=(const TFromGraph&) = delete;

 private:
  TGraphSetsForm& FForm;
  bool FOld;
};

// The clamp comes before the conversion, so a huge value cannot overflow the int: 2.5 gives 3, 1e9
// gives 1000000. Infinity and NaN are refused, not clamped.
int Rounded(TNumFld* F) {
  const double V = F->Value();
  if (!std::isfinite(V)) throw EGraphError("Graph settings: " + F->Name() + " is no finite number");
  return int(std::lround(std::clamp(V, -1e6, 1e6)));
}

// A scale value of the settings; one that is no finite number is refused by name.
double Finite(TNumFld* F) {
  const double V = F->Value();
  if (!std::isfinite(V)) throw EGraphError("Graph settings: " + F->Name() + " is no finite number");
  return V;
}

// A file name without extension gets the one its filter stands for.
std::string WithExtension(const std::string& FileName, const char* Ext) {
  // Whatever follows the last dot counts as an extension: plot gets .png, but plot.v2 stays as it
  // is.
  if (std::filesystem::path(FileName).has_extension()) return FileName;
  return FileName + Ext;
}

}  // namespace

// ---- frame --------------------------------------------------------------------------------------------

TGraphFrame::TGraphFrame(std::string AName)
    : TFrame(std::move(AName)),
      SaveBMP("SaveBMP", "Save &bitmap to file", "Ctrl+B", "BMP"),
      CopyBMPtoClipBoard1("CopyBMPtoClipBoard1", "&Copy bitmap to clipboard", "Ctrl+O", "BMP"),
      SaveMetaFile("SaveMetaFile", "Save to &Meta file", "Ctrl+M", "MetaFile"),
      CopyMetaToClipboard("CopyMetaToClipboard", "&Copy metafile to clipboard", "Ctrl+C", "MetaFile"),
      Print("Print", "Print", "", "Print"),
      PrintSetup("PrintSetup", "Printer Setup", "", "Print"),
      Options("Options", "&Options...", "", "Tools"),
      Autorefresh("Autorefresh", "Auto-&refresh", "Ctrl+A", "Tools", true),
      Help("Help", "Help", "F1"),
      RefreshAction("RefreshAction", "Refresh", "F5") {
  Autorefresh.SetChecked(true);
  SaveBMP.OnExecute = [this] { SaveBMPExecute(); };
  CopyBMPtoClipBoard1.OnExecute = [this] { CopyBMPtoClipBoard1Execute(); };
  SaveMetaFile.OnExecute = [this] { SaveMetaFileExecute(); };
  CopyMetaToClipboard.OnExecute = [this] { CopyMetaToClipboardExecute(); };
  Print.OnExecute = [this] { PrintExecute(); };
  PrintSetup.OnExecute = [this] { PrintSetupExecute(); };
  Options.OnExecute = [this] { OptionsExecute(); };
  Autorefresh.OnExecute = [this] { AutorefreshExecute(); };
  Help.OnExecute = [this] { HelpExecute(); };
  RefreshAction.OnExecute = [this] { RefreshGraph(); };

  // Design values of the frame's graph.
  for (int i = 1; i <= 8; ++i) {
    const TDefaultLineStyle& S = DefaultLineStyles[std::size_t(i - 1)];
    if (i != 6) Graph.SetPen(i, {S.Color, S.Width, S.Style});
  }
  Graph.SetLinenames(1, "X Y");
  Graph.SetClip(true);
  Graph.SetXDec(0);
  Graph.SetYDec(0);
  Graph.SetYFieldw(5);
  Graph.SetXLMAjtic(5);
  Graph.SetYLMAjtic(5);
  Graph.SetCurveSymbols(true);
  Graph.SetZformat("#0.000E+00");
  Graph.SetZ2format("#0.000E+00");
  Graph.SetZleghor(-5);
  Graph.SetZ2legver(-5);
  Graph.SetZlabhor(-10);
  Graph.SetZlabver(-10);
  Graph.SetZ2labhor(1);
  Graph.SetZ2labver(-10);
  Graph.BeforeGraph = [this](TDBGraph*, int igraph) { GraphBeforeGraph(igraph); };
  Graph.AfterGraph = [this](TDBGraph*, int igraph) { GraphAfterGraph(igraph); };
  Graph.OnDataRowValidate = [this](TDBGraph*, TDataSet& D, bool& Accept) { GraphDataRowValidate(D, Accept); };
  FDataLink.OnDataChange = [this] {
    if (AutorefreshOn()) Graph.Invalidate();
  };
}

TGraphFrame::~TGraphFrame() {
  // Taken off first, so that a data change reported while the members are being destroyed cannot
  // reach the graph.
  FDataLink.OnDataChange = nullptr;
  // A shared settings form may since have been bound to another frame, whose claim must stay; the
  // same test stands in FinalizeGraphFrame.
  if (GraphSetsForm && GraphSetsForm->OwnerFrame == this) GraphSetsForm->OwnerFrame = nullptr;
}

std::vector<TGraphAction*> TGraphFrame::Actions() {
  return {&SaveBMP, &SaveMetaFile, &CopyBMPtoClipBoard1, &CopyMetaToClipboard, &Print, &PrintSetup,
          &Options, &Autorefresh, &RefreshAction, &Help};
}

bool TGraphFrame::AutorefreshOn() const { return GraphSetsForm ? GraphSetsForm->Autorefresh->Checked() : true; }

// ---- life -----------------------------------------------------------------------------------------------

void TGraphFrame::InitializeGraphFrame(TModelform* AOwningModelForm) {
  // The frame's name decides which part of the configuration the form belongs to: StSt anywhere in
  // it, in that exact case, selects crcStStGraphSets, anything else crcTransGraphSets.
  const TCfgReadComponent Part = Name().find("StSt") != std::string::npos ? crcStStGraphSets : crcTransGraphSets;
  FOwnGraphSets = NewForm<TGraphSetsForm>("GraphSetsForm", AOwningModelForm, Part, false);
  BindSettings(AOwningModelForm, *FOwnGraphSets);
  GraphSetsFormCreated();
  if (OwningModelForm) OwningModelForm->SetFldFormNumFldChangedHandler(*GraphSetsForm);
  // A newly made form takes the scales the graph has, whereas the other overload fills the graph
  // from the model's form.
  GetGraphSettings_from_Graph();
  FrameActivate();
}

void TGraphFrame::InitializeGraphFrame(TModelform* AOwningModelForm, TGraphSetsForm& ModelGraphSets) {
  // GraphSetsForm may still point to the form released here, so nothing may use it before
  // BindSettings replaces it.
  FOwnGraphSets.reset();
  BindSettings(AOwningModelForm, ModelGraphSets);
  // The model's settings may hold a loaded configuration: they are what the graph starts with.
  SetGraph_from_GraphSettings();
  FrameActivate();
}

void TGraphFrame::BindSettings(TModelform* AOwningModelForm, TGraphSetsForm& Sets) {
  OwningModelForm = AOwningModelForm;
  GraphSetsForm = &Sets;
  Sets.OwnerFrame = this;
  MetaFileFilterIndex = 1;
  BMPFileFilterIndex = 1;
  Graph.SetTitle(5, ApplicTitle_and_Version);
}

void TGraphFrame::FinalizeGraphFrame() {
  if (!GraphSetsForm) return;
  // The scales are saved while the form is still bound. The pointer is cleared before an own form
  // is destroyed, so it does not dangle meanwhile.
  GetGraphSettings_from_Graph();
  if (GraphSetsForm->OwnerFrame == this) GraphSetsForm->OwnerFrame = nullptr;
  GraphSetsForm = nullptr;
  FOwnGraphSets.reset();
}

// ---- activation -------------------------------------------------------------------------------------------

void TGraphFrame::FrameActivate() {
  TCanvasFont Font = Graph.Font();
  if (const TJzRegistry* S = ApplicationSettings()) {
    Font.Name = S->ReadString("GraphFont", Font.Name);
    Font.Size = S->ReadInteger("GraphFontSize", Font.Size);
    if (Font.Size < 1 || Font.Size > 200) Font.Size = Graph.Font().Size;  // a damaged setting
  }
  Graph.SetFont(Font);
  if (!GraphSetsForm) return;
  GetLineStyles(*GraphSetsForm->LineStylesNumGrid);
  Autorefresh.SetChecked(GraphSetsForm->Autorefresh->Checked());
  if (AutorefreshOn()) {
    Graph.SetNoInvalidate(false);
    RepaintGraph();
  } else {
    Graph.SetNoInvalidate(true);
  }
}

void TGraphFrame::FrameDeactivate() {
  if (Visible() && GraphSetsForm) Graph.SetNoInvalidate(!AutorefreshOn());
}

void TGraphFrame::FormResize() { FrameDeactivate(); }

void TGraphFrame::RepaintGraph() {
  if (OnRepaint)
    OnRepaint();
  else
    Graph.Invalidate();
}

// ---- settings into the graph ----------------------------------------------------------------------------------

void TGraphFrame::GetLineStyles(TNumGrid& ANumGrid) {
  // Row 0 is skipped, so grid rows and pen numbers agree, and a grid with fewer rows leaves the
  // remaining pens alone.
  for (int r = 1; r <= 8 && r < ANumGrid.RowCount(); ++r) {
    TPen P = Graph.Pen(r);
    // SetAPen wants style, width, colour, which is the reverse of the column order: 0 colour, 1
    // width, 2 style.
    SetAPen(P, ANumGrid.CValues(2, r), ANumGrid.CValues(1, r), ANumGrid.CValues(0, r));
    Graph.SetPen(r, P);
    const std::string& Cell = ANumGrid.Cells(3, r);
    Graph.SetSymbol(r, Cell.empty() ? std::string(" ") : Cell);
  }
}

void TGraphFrame::SetAPen(TPen& Pen, double Style, double Width, double Color) {
  // Cells that are no number (a damaged style row) keep what the pen had.
  if (std::isfinite(Style)) Pen.Style = TPenStyle(std::clamp(int(std::lround(std::clamp(Style, -1.0, 99.0))), 0, int(psInsideFrame)));
  if (std::isfinite(Width)) Pen.Width = int(std::lround(std::clamp(Width, 0.0, 100.0)));
  // A colour outside 24 bits is not clamped, which would yield an unrelated colour, but leaves the
  // old one.
  if (std::isfinite(Color) && Color >= 0 && Color <= double(0xFFFFFF)) Pen.Color = TColor(std::lround(Color));
}

// Finite and Rounded throw at a field that is no finite number, so what was set before it stays in
// the graph and the rest is not reached. Callers must expect the exception.
void TGraphFrame::SetGraph_from_GraphSettings() {
  if (!GraphSetsForm) return;
  // The graph may have been given another data source since the last call; the link follows it so
  // that OnDataChange hears of the right data.
  if (FDataLink.DataSource() != Graph.DataSource()) FDataLink.SetDataSource(Graph.DataSource());
  TGraphSetsForm& S = *GraphSetsForm;
  GetLineStyles(*S.LineStylesNumGrid);
  Graph.SetTitle(3, S.Title3->Text());
  const std::string Marking = S.SecurityMarkingString();
  // Has to follow the line that sets Title3, since a marking that is not blank replaces it.
  if (!Trim(Marking).empty()) Graph.SetTitle(3, Marking);
  Graph.SetTitle(4, S.Title4->Text());
  Graph.SetCurveNrs(S.NumberCurves->Checked());
  Graph.XAutoscaled = false;
  Graph.YAutoscaled = false;
  Graph.SetXautoScale(S.XAxis.autosc->Checked());
  Graph.SetXmin(Finite(S.XAxis.min));
  Graph.SetXmax(Finite(S.XAxis.max));
  Graph.SetXMtic(Finite(S.XAxis.maj));
  Graph.SetXExp10(Rounded(S.XAxis.exp));
  Graph.SetXminpmajtics(Rounded(S.XAxis.minmaj));
  // An index outside the options, such as -1, becomes the nearest valid one, so the cast gets 0 to
  // 2.
  Graph.SetXGridopt(TDBGraph::TGridOption(std::clamp(S.Xgridopt->ItemIndex(), 0, 2)));
  Graph.SetXDec(Rounded(S.XAxis.dec));
  // Only the first y axis is set here, and without its label; GraphBeforeGraph sets axis and label
  // for plots 1 to 4.
  YAxisToGraph(S.YAxis(1), false);
  Graph.SetYGridopt(TDBGraph::TGridOption(std::clamp(S.Ygridopt->ItemIndex(), 0, 2)));
  // Lives to the end of the function, so it covers the legend and label setters below but not the
  // axis setters above.
  TQuietGraph Quiet(Graph);
  Graph.SetZleghor(Finite(S.Xoff_legpar));
  Graph.SetZlegver(Finite(S.Yoff_legpar));
  Graph.SetZlabhor(Finite(S.Xoff_leglab));
  Graph.SetZlabver(Finite(S.Yoff_leglab));
  Graph.SetZ2leghor(Finite(S.Xoff_carpetpar));
  Graph.SetZ2legver(Finite(S.Yoff_carpetpar));
  Graph.SetZ2labhor(Finite(S.Xoff_carpetlab));
  Graph.SetZ2labver(Finite(S.Yoff_carpetlab));
  Graph.SetLegGroupRepeat(S.LegGroupRepeatCheckFld->Checked());
  Graph.SetLabelGroupRepeat(S.LabelGroupRepeatCheckFld->Checked());
  Graph.SetZlegtrimzeroes(S.ZremoveTrailingZerosCheckFld->Checked());
  Graph.SetZ2legtrimzeroes(S.Z2removeTrailingZerosCheckFld->Checked());
}

void TGraphFrame::YAxisToGraph(TGraphSetsForm::TAxisFields& Y, bool WithLabel) {
  Graph.SetYautoScale(Y.autosc->Checked());
  Graph.SetYmin(Finite(Y.min));
  Graph.SetYmax(Finite(Y.max));
  Graph.SetYMtic(Finite(Y.maj));
  Graph.SetYExp10(Rounded(Y.exp));
  Graph.SetYminpmajtics(Rounded(Y.minmaj));
  if (WithLabel) Graph.SetYlabel(Y.lbl->Text());
  Graph.SetYDec(Rounded(Y.dec));
}

void TGraphFrame::GraphBeforeGraph(int igraph) {
  if (!GraphSetsForm) return;
  TGraphSetsForm& S = *GraphSetsForm;
  // These setters run in the middle of drawing; blocked invalidation keeps them from asking for
  // another draw.
  Graph.SetNoInvalidate(true);
  Graph.SetXlabel(S.XAxis.lbl->Text());
  Graph.SetXDec(Rounded(S.XAxis.dec));
  if (igraph >= 1 && igraph <= 4) YAxisToGraph(S.YAxis(igraph), true);
  Graph.SetNoInvalidate(false);
}

// Writing back after each plot lets the form show the scales in force, also those autoscaling has
// found.
void TGraphFrame::GraphAfterGraph(int /*igraph*/) { GetScaleSettings_from_Graph(); }

void TGraphFrame::GetScaleSettings_from_Graph() {
  if (!GraphSetsForm) return;
  TGraphSetsForm& S = *GraphSetsForm;
  TFromGraph Scope(S);
  const auto Back = [](TGraphSetsForm::TAxisFields& A, double Min, double Max, double MTic, int MinPMaj, int Exp,
                       int Dec, const std::string& Label) {
    A.min->SetValue(Min);
    A.max->SetValue(Max);
    A.maj->SetValue(MTic);
    A.minmaj->SetValue(MinPMaj);
    A.exp->SetValue(Exp);
    A.dec->SetValue(Dec);
    A.lbl->SetText(Label);
  };
  const TDBGraph& G = Graph;
  Back(S.XAxis, G.Xmin(), G.Xmax(), G.XMtic(), G.Xminpmajtics(), G.XExp10(), G.XDec(), G.Xlabel());
  // The graph holds the y scale of one plot at a time, so it belongs only in the fields of plot
  // i_ypar; a number outside 1 to 4 leaves the y fields alone.
  if (const int i = G.i_ypar; i >= 1 && i <= 4)
    Back(S.YAxis(i), G.Ymin(), G.Ymax(), G.YMtic(), G.Yminpmajtics(), G.YExp10(), G.YDec(), G.Ylabel());
}

// Only scales and axis labels travel back; line styles, titles and legend offsets go from form to
// graph.
void TGraphFrame::GetGraphSettings_from_Graph() { GetScaleSettings_from_Graph(); }

void TGraphFrame::GraphDataRowValidate(TDataSet& ADataSet, bool& Accept) {
  Accept = true;
  // Rows are filtered only while the frame is visible and the option to plot invalid rows is off;
  // data without a Comment field is plotted in full.
  if (!Visible() || !GraphSetsForm || GraphSetsForm->PlotInvalidRowsCheckFld->Checked()) return;
  const int F = ADataSet.FindField("Comment");
  if (F < 0) return;
  // Upper case and a search at any position make the test loose: "Run aborted at 3 s" contains
  // ABORTED and is left out.
  const std::string C = UpperCase(ADataSet.AsString(F));
  for (const char* Word : {"INVALID", "ABORTED", "ERROR"})
    if (C.find(Word) != std::string::npos) Accept = false;
}

void TGraphFrame::NamesChanged() {
  Guarded([this] {
    // The scales are read back first, because the next call would otherwise replace those in the
    // graph with older ones from the form.
    GetGraphSettings_from_Graph();
    SetGraph_from_GraphSettings();
  });
  if (AutorefreshOn()) Graph.Invalidate();
  if (OwningModelForm) OwningModelForm->SetChangeStatus(true, ctInput);
}

void TGraphFrame::RefreshGraph() {
  Graph.SetNoInvalidate(false);
  SetGraph_from_GraphSettings();
  RepaintGraph();
}

void TGraphFrame::Unzoom() {
  Graph.Zooming = false;
  Graph.Invalidate();
}

// ---- actions ------------------------------------------------------------------------------------------------

void TGraphFrame::Guarded(const std::function<void()>& Work) {
  // Turns an exception derived from std::exception into a message box, so the caller goes on after
  // it; other types pass through.
  try {
    Work();
  } catch (const std::exception& E) {
    MessageDlg(E.what(), TMsgDlgType::mtError, mbOK, 0);
  }
}

void TGraphFrame::OptionsExecute() {
  if (!GraphSetsForm) return;
  TGraphSetsForm& S = *GraphSetsForm;
  Graph.SetNoInvalidate(true);
  {
    // The inner block ends this scope before the Invalidate that follows it, so that repainting is
    // already allowed then.
    TRepaintAfterDialog Restore(*this);
    S.SetCaption(Caption() + "   Graph Options");
    S.FontDialogFont = Graph.Font();
    // The model's node is changed only by an OK that changed a setting it stores (the font is the
    // program's); its edit marks it so.
    if ((OwningModelForm ? OwningModelForm->EditOptionsForm(S, "") : S.ShowModal()) == mrOk) {
      Graph.SetFont(S.FontDialogFont);
      if (TJzRegistry* R = ApplicationSettings()) {
        R->WriteString("GraphFont", S.FontDialogFont.Name);
        R->WriteInteger("GraphFontSize", S.FontDialogFont.Size);
      }
      SetGraph_from_GraphSettings();
    }
  }
  if (AutorefreshOn()) Graph.Invalidate();
  // The form's state is taken after cancel as well as OK; SetChecked moves the mark without
  // running AutorefreshExecute.
  Autorefresh.SetChecked(S.Autorefresh->Checked());
}

void TGraphFrame::AutorefreshExecute() {
  if (!GraphSetsForm) return;
  // Execute has already flipped the mark. The form must get it too, because AutorefreshOn reads
  // the form, not the action.
  GraphSetsForm->Autorefresh->SetChecked(Autorefresh.Checked());
  Graph.SetNoInvalidate(!Autorefresh.Checked());
  if (Autorefresh.Checked()) RepaintGraph();
}

void TGraphFrame::SaveBMPExecute() {
  TGraphFrameServices& Svc = GraphFrameServices();
  if (!Svc.ExecuteSaveDialog) return;
  TSaveDialogRequest R;
  R.Title = "Save bitmap";
  R.Filter = "PNG files (*.PNG)|*.PNG|Bitmap files (*.BMP)|*.BMP|Any file (*.*)|*.*";
  R.FilterIndex = BMPFileFilterIndex;
  R.DefaultExt = "PNG";
  if (!Svc.ExecuteSaveDialog(R)) return;
  BMPFileFilterIndex = R.FilterIndex;
  // The format follows the filter, or the extension a name of "Any file" has.
  const std::string Ext = LowerCase(std::filesystem::path(R.FileName).extension().string());
  // Filter 2 gives BMP and filter 1 PNG. Under "Any file" the name Plot.BMP gives BMP, while plot
  // becomes plot.png.
  const bool Bmp = R.FilterIndex == 2 || (R.FilterIndex != 1 && Ext == ".bmp");
  const std::string Name = WithExtension(R.FileName, Bmp ? ".bmp" : ".png");
  Guarded([&] {
    if (OnSaveBitmapToFile) OnSaveBitmapToFile(Name, Bmp);
  });
}

void TGraphFrame::SaveMetaFileExecute() {
  TGraphFrameServices& Svc = GraphFrameServices();
  if (!Svc.ExecuteSaveDialog) return;
  const TJzRegistry* Settings = ApplicationSettings();
  // The dialog opens on the filter the EnhMeta setting asks for: 1 (SVG) if it is true, 2 (PDF) if
  // it is false or missing.
  MetaFileFilterIndex = Settings && Settings->ReadBool("EnhMeta", false) ? 1 : 2;
  TSaveDialogRequest R;
  R.Title = "Save picture";
  R.Filter = "SVG pictures (*.SVG)|*.SVG|PDF documents (*.PDF)|*.PDF|Any file (*.*)|*.*";
  R.FilterIndex = MetaFileFilterIndex;
  R.DefaultExt = MetaFileFilterIndex == 1 ? "SVG" : "PDF";
  if (!Svc.ExecuteSaveDialog(R)) return;
  const bool Enhanced = R.FilterIndex == 1;
  const std::string Name = WithExtension(R.FileName, Enhanced ? ".svg" : ".pdf");
  Guarded([&] {
    if (Svc.CopyMetaFileToFile) Svc.CopyMetaFileToFile(Graph, Name, Enhanced);
  });
  MetaFileFilterIndex = R.FilterIndex;
}

void TGraphFrame::CopyBMPtoClipBoard1Execute() {
  if (GraphFrameServices().ProcessMessages) GraphFrameServices().ProcessMessages();
  Guarded([&] {
    if (OnCopyBitmapToClipBoard) OnCopyBitmapToClipBoard();
  });
}

void TGraphFrame::CopyMetaToClipboardExecute() {
  TGraphFrameServices& Svc = GraphFrameServices();
  if (Svc.ProcessMessages) Svc.ProcessMessages();
  Guarded([&] {
    if (Svc.CopyMetaFileToClipBoard) Svc.CopyMetaFileToClipBoard(Graph);
  });
}

void TGraphFrame::PrintExecute() {
  const TJzRegistry* Settings = ApplicationSettings();
  // Read anew for each print, so a changed setting takes effect at once; without the setting the
  // flag is false.
  Graph.BWprint = Settings && Settings->ReadBool("BlackWhitePrint", false);
  Guarded([&] {
    if (GraphFrameServices().PrintGraph) GraphFrameServices().PrintGraph(Graph);
  });
}

void TGraphFrame::PrintSetupExecute() {
  if (GraphFrameServices().PrinterSetup) GraphFrameServices().PrinterSetup();
}

void TGraphFrame::HelpExecute() { FormPresenter().ShowHelp(GraphFrameHelpContext); }

}  // namespace vyn
