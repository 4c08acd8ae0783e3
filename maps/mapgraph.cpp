/*
 * Shows a component's map in a graph window, with operating points from the steady-state and
 * transient result tables drawn over it. Activation picks the menu for the map's type; menu
 * actions then adjust each other's check states and refresh the graph when autorefresh is on. The
 * graph's events drive a drawing: titles and scale factors are prepared first, then the map draws
 * itself through the frame it is handed, and the table curves follow. A marker for the design
 * point can be dragged in the standard plot, and only its drop moves the design point of the map.
 */
#include "maps/mapgraph.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "graphs/dataset.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/graphframes/xygraphframe.h"
#include "model/output/outpdmod.h"
#include "model/output/vyntable.h"
#include "numfields/units.h"
#include "support/heldmessages.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr const char* CRLF = "\r\n";
constexpr int MissingFieldHelpContext = 81203;

std::string FileNamePart(const std::string& Path) { return std::filesystem::path(Path).filename().string(); }

// The eight curve pens of the operating point overlays: 2 wide, teal, fuchsia, lime, aqua twice.
void SetOverlayPens(TDBXYGraph& G) {
  const TColor Colors[4] = {RGBColor(0, 128, 128), RGBColor(255, 0, 255), RGBColor(0, 255, 0),
                            RGBColor(0, 255, 255)};
  for (int i = 1; i <= 8; ++i) {
    // P is a copy of the graph's pen, so the changes below count only once SetPen has put it back.
    TPen P = G.Pen(i);
    P.Color = Colors[(i - 1) % 4];
    P.Width = 2;
    // Pens 3 and 6 match neither branch and keep the style they already had.
    if (i == 1 || i == 2 || i == 4)
      P.Style = psDashDot;
    else if (i == 5 || i == 7 || i == 8)
      P.Style = psSolid;
    G.SetPen(i, P);
  }
}

}  // namespace

// ---- messages of a drawing ------------------------------------------------------------------------

// A drawing runs again whenever the window is uncovered: a message it raises is shown the first time
// and not again while the following drawings raise it too.
class TMapGraphFrame::TDrawingMessages {
 public:
  explicit TDrawingMessages(TMapGraphFrame& F) : FFrame(F) {}
  // Holding must end before the messages are shown, or the MessageDlg calls here would be held as
  // well. The comparison uses the frame's FLastMessages, because that list outlives this object
  // and so reaches from one drawing to the next.
  ~TDrawingMessages() {
    FHeld.Release();
    for (const TMessageRecord& M : FHeld.Fresh(FFrame.FLastMessages)) MessageDlg(M.Text, M.Kind, M.Buttons, M.HelpCtx);
  }
  TDrawingMessages(const TDrawingMessages&) = delete;
  TDrawingMessages& operator=(const TDrawingMessages&) = delete;

 private:
  TMapGraphFrame& FFrame;
  THeldMessages FHeld;
};

// ---- settings dialog --------------------------------------------------------------------------------

TMapGraphSetsForm::TMapGraphSetsForm(std::string AName, TModelform* AModel)
    : TGraphSetsForm(std::move(AName), AModel, crcStStGraphSets, false) {
  SetCaption("Map graph options");
  LineStylesTSheet->SetCaption("Steady-state line styles");
  StStLineStylesNote = &Add<TLabel>(LineStylesTSheet, "StStLineStylesNote");
  StStLineStylesNote->SetCaption(
      "Note that these are the linestyle settings of the steady state table graph; changing "
      "these, changes the steady state table line styles.");
  NumberCurves->SetVisible(false);
  CarpetTSheet->SetTabVisible(false);
  TransLineStylesTSheet = AddPage(PageControl1, "TransLineStylesTSheet", "Transient line styles");
  TransLineStylesNote = &Add<TLabel>(TransLineStylesTSheet, "TransLineStylesNote");
  TransLineStylesNote->SetCaption(
      "Note that these are the linestyle settings of the transient table graph; changing these, "
      "changes the transient table line styles.");
  AddLineStylesControls(TransLineStylesTSheet, "Trans", LineStylesTrans);
  // These members are shortcuts into LineStylesTrans and can be taken only after
  // AddLineStylesControls has filled it.
  LineStylesNumGridTrans = LineStylesTrans.Grid;
  LineStylesDrawGridTrans = LineStylesTrans.List;
  SymbolTrans = LineStylesTrans.Symbol;
  ColorButtonTrans = LineStylesTrans.ColorButton;
}

void TMapGraphSetsForm::FormCreate() {
  LineStylesTrans.SetDefaults();
  TGraphSetsForm::FormCreate();
}

// Gives the model whose table graphs lend their line styles, or null when the dialog does not
// belong to a map graph frame. Null also comes back for a frame without a model, so callers test
// the result.
TModelform* TMapGraphSetsForm::StylesModel() const {
  return dynamic_cast<TMapGraphFrame*>(OwnerFrame) ? OwnerFrame->OwningModelForm : nullptr;
}

// The grids are filled with copies of the styles of the model's two table graphs. The user edits
// these copies, and the model's own grids stay as they are until FormClose writes back.
void TMapGraphSetsForm::FormShow() {
  TGraphSetsForm::FormShow();
  if (TModelform* M = StylesModel()) {
    if (M->StStGraphSets) TLineStylesEditing::CopyStyles(*M->StStGraphSets->LineStylesNumGrid, *LineStylesNumGrid);
    if (M->TransGraphSets) TLineStylesEditing::CopyStyles(*M->TransGraphSets->LineStylesNumGrid, *LineStylesNumGridTrans);
  }
  // The controls take a number one higher than the grid's row, so row 0 becomes 1. This runs after
  // the copying so that they show the styles just fetched.
  LineStylesTrans.SetControls(LineStylesDrawGridTrans->Row() + 1);
}

bool TMapGraphSetsForm::FormClose() {
  // The choice is read before the base class handles the close, so nothing done there to the modal
  // result can alter it. A close refused by the base writes nothing, and a close without OK
  // succeeds but leaves the model's styles untouched.
  const bool Ok = ModalResult() == mrOk;
  if (!TGraphSetsForm::FormClose()) return false;
  if (!Ok) return true;
  if (TModelform* M = StylesModel()) {
    if (M->StStGraphSets) TLineStylesEditing::CopyStyles(*LineStylesNumGrid, *M->StStGraphSets->LineStylesNumGrid);
    if (M->TransGraphSets) TLineStylesEditing::CopyStyles(*LineStylesNumGridTrans, *M->TransGraphSets->LineStylesNumGrid);
  }
  return true;
}

void TMapGraphSetsForm::ResetToCreateFormState(bool AlsoIfInvisible) {
  TGraphSetsForm::ResetToCreateFormState(AlsoIfInvisible);
  LineStylesTrans.SetDefaults();
}

// ---- frame -------------------------------------------------------------------------------------------

TMapGraphFrame::TMapGraphFrame(std::string AName)
    : TGraphFrame(std::move(AName)),
      StdMap("StdMap", "Standard map", "", "Map", true),
      Yparameter("Yparameter", "Y parameter", "", "Map"),
      P1plot("P1plot", "Wc", "", "Map"),
      P2plot("P2plot", "Eta", "", "Map"),
      P3plot("P3plot", "PR", "", "Map"),
      SwapXY("SwapXY", "Swap Xin Yin", "", "Map", true),
      DrawBetalines("DrawBetalines", "Beta-lines", "", "Map", true),
      DrawBetaValues("DrawBetaValues", "Beta values", "", "Map", true),
      DrawCurveValues("DrawCurveValues", "Curve values", "", "Map", true),
      DrawEffyCurves("DrawEffyCurves", "Efficiency curves", "", "Map", true),
      DrawLimits("DrawLimits", "Draw Limits", "", "Map", true),
      DrawOutsideLimits("DrawOutsideLimits", "Draw Outside Limits", "", "Map", true),
      ScaleToModel("ScaleToModel", "Scale to model design point", "", "Map", true),
      DrawStStpoints("DrawStStpoints", "Draw St.St. Points", "", "Map", true),
      DrawTransient("DrawTransient", "Draw Transient", "", "Map", true),
      FStStSource(std::make_unique<TDataSource>()),
      FTransSource(std::make_unique<TDataSource>()) {
  StdMap.SetChecked(true);
  P1plot.SetChecked(true);
  DrawCurveValues.SetChecked(true);
  DrawEffyCurves.SetChecked(true);
  DrawLimits.SetChecked(true);
  StdMap.OnExecute = [this] { StdMapExecute(); };
  // P is captured by value because the loop variable is gone when the action runs; each handler
  // thus keeps the item it belongs to.
  for (TGraphAction* P : {&P1plot, &P2plot, &P3plot}) P->OnExecute = [this, P] { YParameterExecute(*P); };
  Yparameter.OnExecute = [this] { YparameterClick(); };
  for (TGraphAction* A : {&SwapXY, &DrawBetalines, &DrawBetaValues, &DrawCurveValues, &DrawEffyCurves,
                          &DrawLimits, &DrawOutsideLimits})
    A->OnExecute = [this] { ToggleExecute(); };
  ScaleToModel.OnExecute = [this] { ScaleToModelExecute(); };
  DrawStStpoints.OnExecute = [this] { PointsExecute(); };
  DrawTransient.OnExecute = [this] { PointsExecute(); };

  // Legend entries 1 and 2 pair with pens and symbols 1 and 2, which GraphBeforeDrawLegend loads
  // in the same order.
  Graph.SetLeg(1, "Steady State");
  Graph.SetLeg(2, "Transient");
  Graph.SetLegFrame(true);
  SetOverlayPens(Graph);
  Graph.BeforePaint = [this](TDBGraph*) { GraphBeforePaint(); };
  Graph.AfterPaint = [this](TDBGraph*) { GraphAfterPaint(); };
  Graph.BeforeDrawLegend = [this](TDBGraph*) { GraphBeforeDrawLegend(); };
  Graph.OnDrawSymbol = [this](TDBXYGraph*, TDataSet& D, std::string& S) { GraphDrawSymbol(D, S); };
  DesignpointShape.Hint = MarkerHint;
}

TMapGraphFrame::~TMapGraphFrame() {
  // The settings die with the frame: the base must not reach them afterwards.
  if (GraphSetsForm == FSets.get()) GraphSetsForm = nullptr;
}

std::vector<TGraphAction*> TMapGraphFrame::Actions() {
  std::vector<TGraphAction*> A = TGraphFrame::Actions();
  // The null entry in the menu list is no action and is left out here.
  for (TGraphAction* M : MapMenuItems())
    if (M) A.push_back(M);
  return A;
}

// Lists the map's items in menu order. The null between DrawOutsideLimits and ScaleToModel stands
// for no action, so whoever walks the list must test each pointer.
std::vector<TGraphAction*> TMapGraphFrame::MapMenuItems() {
  return {&StdMap,         &Yparameter,        &P1plot,        &P2plot,        &P3plot,
          &SwapXY,         &DrawBetalines,     &DrawBetaValues, &DrawCurveValues, &DrawEffyCurves,
          &DrawLimits,     &DrawOutsideLimits, nullptr,        &ScaleToModel,  &DrawStStpoints,
          &DrawTransient};
}

void TMapGraphFrame::InitializeGraphFrame(TModelform* AOwningModelForm) {
  // The dialog has to exist and carry its map defaults before the base class is given a reference
  // to it.
  FSets = NewForm<TMapGraphSetsForm>("MapGraphSetsForm", AOwningModelForm);
  GraphSetsFormCreated();
  TGraphFrame::InitializeGraphFrame(AOwningModelForm, *FSets);
}

void TMapGraphFrame::GraphSetsFormCreated() {
  TMapGraphSetsForm& S = *FSets;
  TGraphSetsForm::TAxisFields& C = S.Contours();
  C.Group->SetCaption("Contours");
  // The defaults run from 0.6 to 0.95 in steps of 0.05: 0.60, 0.65 and so on, eight values with
  // both ends counted.
  C.min->SetValue(0.6);
  C.max->SetValue(0.95);
  C.maj->SetValue(0.05);
  // Levels of efficiency read to two decimals.
  C.dec->SetValue(2);
  C.minmaj->SetVisible(false);
  C.exp->SetVisible(false);
  for (int i : {3, 4}) S.YAxis(i).Group->SetVisible(false);
}

// ---- activation ---------------------------------------------------------------------------------------

bool TMapGraphFrame::ScaleToModelAllowed(bool ODmaps) const {
  // The mode test is an ordering: cmDesign and whatever the enumeration puts after it pass. With
  // ODmaps set, the model must also report that it needs those maps. Without a model the answer is
  // false, and the later terms are not evaluated.
  return OwningModelForm && OwningModelForm->CalcMode >= cmDesign && (!ODmaps || OwningModelForm->NeedODmaps());
}

std::string TMapGraphFrame::MapTitle() const {
  if (!TheMap) return {};
  std::string Title = TheMap->Description;
  // A description of blanks counts as none. Only a map that is not embedded falls back on its file
  // name, so an embedded map without a description has an empty title.
  if (Trim(Title).empty() && !TheMap->Embedded) Title = FileNamePart(TheMap->MapFilename);
  return Title;
}

// A map named "Fan" without a description, read from "maps/fan.map", gives "Fan:   fan.map"; if it
// is embedded instead, the result is "Fan (local embedded)".
std::string TMapGraphFrame::MapCaption() const {
  if (!TheMap) return "Map Graph";
  const std::string Title = MapTitle();
  std::string Cap = TheMap->NameStr;
  if (!Trim(Title).empty()) Cap += ":   " + Title;
  if (TheMap->Embedded) Cap += " (local embedded)";
  return Cap;
}

void TMapGraphFrame::FrameActivate() {
  TGraphFrame::FrameActivate();
  if (TheMap) {
    Graph.SetTitle(1, MapTitle());
    SetCaption(MapCaption());
  }
  ScaleToModel.SetEnabled(ScaleToModelAllowed(false));
  if (!ScaleToModel.Enabled()) ScaleToModel.SetChecked(false);
  // This comes before the choice by map type because the menu setters below may check or uncheck
  // StdMap again and have the last word.
  CheckStandardmapplot();
  if (TheMap) {
    switch (TheMap->Maptype) {
      case TMaptype::mtXY:
        SetStandardXYMenu();
        break;
      case TMaptype::mtCompressor:
        SetTurboMapMenu();
        // SetTurboMapMenu leaves the visibility of the two limit items alone, so the compressor
        // case turns them on itself.
        DrawLimits.SetVisible(true);
        DrawOutsideLimits.SetVisible(true);
        break;
      case TMaptype::mtTurbine:
      case TMaptype::mtPropeller:
        SetTurboMapMenu();
        break;
      case TMaptype::mtCombustor:
      case TMaptype::mtGen2in1out:  // the generic two-input map: its contour map
      case TMaptype::mtSpillCoeffs:
      case TMaptype::mtAftBodyCoeffs:
      case TMaptype::mtMaxRHEff:
        SetStandard2in1outmapMenu();
        break;
      case TMaptype::mtInlet:
      case TMaptype::mtCorrInlet:
      case TMaptype::mtHX:
        SetStandard2in1outmapMenu();
        // The menu setter has just unchecked StdMap, so this must follow it for these types to
        // start as a contour map.
        StdMap.SetChecked(true);
        break;
      case TMaptype::mtGen2in2out:
        SetStandard2in2outmapMenu();
        break;
      default:
        break;
    }
  }
  // Comes last because it reads the check state of StdMap, which the cases above may have changed.
  SetDesignPointShapeProps();
}

// ---- menus --------------------------------------------------------------------------------------------

void TMapGraphFrame::SetTurboMapMenu() {
  for (TGraphAction* A : {&StdMap, &DrawCurveValues}) {
    A->SetVisible(true);
    A->SetChecked(true);
  }
  for (TGraphAction* A : {&Yparameter, &P1plot, &P2plot, &P3plot}) A->SetVisible(true);
  // The enabled states depend on StdMap, so they are derived only after it has been checked above.
  ReSetTurboMapMenu();
}

// Splits the items into two groups of which one is enabled at a time: the standard plot offers
// beta lines, limits and efficiency curves, while any other plot offers swapped axes and a choice
// of Y parameter. Check marks are not touched, so a disabled item keeps its setting.
void TMapGraphFrame::ReSetTurboMapMenu() {
  const bool Std = StdMap.Checked();
  SwapXY.SetEnabled(!Std);
  Yparameter.SetEnabled(!Std);
  for (TGraphAction* A : {&DrawBetalines, &DrawBetaValues, &DrawLimits, &DrawOutsideLimits, &DrawEffyCurves})
    A->SetEnabled(Std);
}

void TMapGraphFrame::SetStandardXYMenu() {
  for (TGraphAction* A : {&SwapXY, &DrawCurveValues, &DrawEffyCurves, &StdMap, &DrawBetalines, &DrawBetaValues,
                          &DrawLimits, &DrawOutsideLimits, &Yparameter, &P1plot, &P2plot, &P3plot})
    A->SetVisible(false);
}

void TMapGraphFrame::SetStandard2in1outmapMenu() {
  for (TGraphAction* A : {&DrawCurveValues, &SwapXY, &StdMap}) A->SetVisible(true);
  // For these maps the StdMap item serves as the switch between contour map and plain curves, and
  // it starts unchecked.
  StdMap.SetCaption("C&ontour map");
  StdMap.SetChecked(false);
  for (TGraphAction* A : {&DrawEffyCurves, &DrawBetalines, &DrawBetaValues, &DrawLimits, &DrawOutsideLimits,
                          &Yparameter, &P1plot, &P2plot, &P3plot})
    A->SetVisible(false);
}

void TMapGraphFrame::SetStandard2in2outmapMenu() {
  StdMap.SetVisible(true);
  StdMap.SetChecked(true);
  SwapXY.SetVisible(true);
  SwapXY.SetChecked(false);
  for (TGraphAction* A : {&Yparameter, &P1plot, &P2plot, &P3plot}) {
    A->SetVisible(true);
    A->SetEnabled(true);
  }
  DrawCurveValues.SetChecked(true);
  for (TGraphAction* A : {&DrawBetalines, &DrawBetaValues, &DrawLimits, &DrawOutsideLimits, &DrawEffyCurves})
    A->SetVisible(false);
  ReSetStandard2in2outmapMenu();
}

// The curve choice follows StdMap: checked selects P3plot, unchecked selects P1plot. SwapXY can
// stay checked only outside the standard plot, as it is disabled within it.
void TMapGraphFrame::ReSetStandard2in2outmapMenu() {
  const bool Std = StdMap.Checked();
  SwapXY.SetEnabled(!Std);
  SwapXY.SetChecked(!Std && SwapXY.Checked());
  Yparameter.SetEnabled(!Std);
  P3plot.SetEnabled(Std);
  P1plot.SetChecked(!Std);
  P2plot.SetChecked(false);
  P3plot.SetChecked(Std);
}

// Operating points are plotted against the fields that FieldsOfMap picks by map type alone,
// without regard to SwapXY or the Y parameter. Showing them therefore forces the standard,
// unswapped plot and locks the three items that could change it.
void TMapGraphFrame::CheckStandardmapplot() {
  const bool Points = DrawStStpoints.Checked() || DrawTransient.Checked();
  if (Points) {
    StdMap.SetChecked(true);
    SwapXY.SetChecked(false);
  }
  StdMap.SetEnabled(!Points);
  Yparameter.SetEnabled(!Points && !StdMap.Checked());
  SwapXY.SetEnabled(!Points && !StdMap.Checked());
}

void TMapGraphFrame::SetDesignPointShapeProps() {
  // Dragging depends on the plot alone here; MarkerMouseDown tests FMoveEnabled as well. The hint
  // needs both conditions.
  DesignpointShape.DragAutomatic = StdMap.Checked();
  ShowGraphHint = StdMap.Checked() && FMoveEnabled;
}

void TMapGraphFrame::MapTBSubmenuItemPopup() {
  const bool Allowed = ScaleToModelAllowed(false);
  ScaleToModel.SetEnabled(Allowed);
  DrawStStpoints.SetEnabled(Allowed);
  DrawTransient.SetEnabled(Allowed);
  // Both point overlays go off when the map is not scaled to the model, the same rule
  // ScaleToModelExecute applies.
  if (!ScaleToModel.Checked()) {
    DrawStStpoints.SetChecked(false);
    DrawTransient.SetChecked(false);
  }
  if (!Allowed) ScaleToModel.SetChecked(false);
  if (!TheMap) return;
  switch (TheMap->Maptype) {
    case TMaptype::mtCompressor:
    case TMaptype::mtTurbine:
    case TMaptype::mtPropeller:
      ReSetTurboMapMenu();
      break;
    case TMaptype::mtGen2in2out:
      ReSetStandard2in2outmapMenu();
      break;
    default:
      break;
  }
}

void TMapGraphFrame::YparameterClick() {
  // A dynamic_cast of a null pointer gives null, so without a map the third parameter is simply
  // hidden.
  P3plot.SetVisible(dynamic_cast<TMap2in_3out*>(TheMap) || dynamic_cast<TTurbineMap*>(TheMap) ||
                    dynamic_cast<TMap2in_2out*>(TheMap));
}

// ---- actions -----------------------------------------------------------------------------------------

void TMapGraphFrame::RefreshAfterMenuAction() {
  if (AutorefreshOn()) Guarded([this] { RefreshGraph(); });
}

void TMapGraphFrame::StdMapExecute() {
  if (dynamic_cast<TTurbCompMap*>(TheMap) || dynamic_cast<TPropellerMap*>(TheMap))
    ReSetTurboMapMenu();
  else if (dynamic_cast<TMap2in_2out*>(TheMap))
    ReSetStandard2in2outmapMenu();
  RefreshAfterMenuAction();
  // Dragging and the hint depend on StdMap, so they are brought up to date even when autorefresh
  // is off and nothing was redrawn.
  SetDesignPointShapeProps();
}

void TMapGraphFrame::YParameterExecute(TGraphAction& Item) {
  // Makes the three items behave as radio buttons: comparing addresses leaves just the chosen one
  // checked, even if it was checked already.
  for (TGraphAction* P : {&P1plot, &P2plot, &P3plot}) P->SetChecked(P == &Item);
  RefreshAfterMenuAction();
}

void TMapGraphFrame::ToggleExecute() { RefreshAfterMenuAction(); }

void TMapGraphFrame::ScaleToModelExecute() {
  // The points are cleared before CheckStandardmapplot runs; otherwise it would still find them
  // checked and keep the standard plot locked.
  if (!ScaleToModel.Checked() && TheMap) {
    DrawStStpoints.SetChecked(false);
    DrawTransient.SetChecked(false);
  }
  CheckStandardmapplot();
  RefreshAfterMenuAction();
}

void TMapGraphFrame::PointsExecute() {
  // Using a points item also sets the scaling: on, unless the map has MapScaleReset set, in which
  // case it goes off.
  if (TheMap) ScaleToModel.SetChecked(!TheMap->MapScaleReset);
  CheckStandardmapplot();
  RefreshAfterMenuAction();
}

// ---- what the maps read ------------------------------------------------------------------------------

bool TMapGraphFrame::Xautosc() const { return GraphSetsForm && GraphSetsForm->XAxis.autosc->Checked(); }
bool TMapGraphFrame::Y1autosc() const { return GraphSetsForm && GraphSetsForm->YAxis(1).autosc->Checked(); }
bool TMapGraphFrame::Y2autosc() const { return GraphSetsForm && GraphSetsForm->YAxis(2).autosc->Checked(); }

// The two scale values are taken at the moment of the call, whereas the functions ask the graph
// each time they are used. Those functions hold a pointer to this frame, so the result must not
// outlive it.
TMapGraphPixels TMapGraphFrame::Pixels() {
  TMapGraphPixels P;
  P.Xpixperxu = Graph.Xpixperxu();
  P.Ypixperyu = Graph.Ypixperyu();
  P.FpixX = [this](double X) { return Graph.FpixX(X); };
  P.FpixY = [this](double Y) { return Graph.FpixY(Y); };
  return P;
}

TUnitSystem TMapGraphFrame::ComponentUnitSystem() const {
  // The component that owns the map decides first, then the model; SI is the fallback when neither
  // is there.
  if (TheMap && TheMap->CompForm) return TheMap->CompForm->MapOwnerUnitSystem();
  return OwningModelForm ? OwningModelForm->ModelUnitSystem() : usSI;
}

std::string TMapGraphFrame::ScaledMassFlowUnit() const {
  if (!ScaleToModel.Checked()) return {};
  return ParUnitStr(ptMassflow, ComponentUnitSystem());  // already in brackets
}

bool TMapGraphFrame::PixelVisible(int X, int Y) const {
  const TDBGraph& G = Graph;
  // Pixel rows grow downwards, so Ydpix1 is the lower edge of the plot with the larger number and
  // Ydpix2 the upper edge. Points on the edges count as visible.
  if (X < G.Xdpix1 || X > G.Xdpix2 || Y < G.Ydpix2 || Y > G.Ydpix1) return false;
  // Fewer than three corners enclose no area; the whole plot then counts as visible.
  if (ClipPolygon.size() < 3) return true;
  // Winding number of the polygon about the point.
  int Wind = 0;
  const std::size_t N = ClipPolygon.size();
  // For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), only the edge at x = 10
  // counts, with Cross = 50, so Wind is 1 and the point is inside. For (-5,5) that edge adds one
  // and the edge at x = 0, with Cross = -50, takes it away again, which leaves 0: outside.
  for (std::size_t i = 0; i < N; ++i) {
    const TPoint& A = ClipPolygon[i];
    // The remainder joins the last corner to the first, so the polygon need not repeat its
    // starting point.
    const TPoint& B = ClipPolygon[(i + 1) % N];
    // The sign tells on which side of the edge the point lies. The casts make the products 64 bits
    // wide, so large pixel distances do not overflow in the multiplication.
    const long long Cross = (long long)(B.X - A.X) * (Y - A.Y) - (long long)(X - A.X) * (B.Y - A.Y);
    // One end is compared with <= and the other with >, so a corner exactly at height Y is not
    // counted for both edges that meet there, and horizontal edges are not counted at all.
    if (A.Y <= Y) {
      if (B.Y > Y && Cross > 0) ++Wind;
    } else if (B.Y <= Y && Cross < 0) {
      --Wind;
    }
  }
  return Wind != 0;
}

// ---- line styles ---------------------------------------------------------------------------------------

void TMapGraphFrame::DefaultStyle() {
  // The graph may have no canvas, and the style methods then do nothing.
  if (!Graph.TheCanvas) return;
  TCanvas& C = *Graph.TheCanvas;
  C.Pen.Color = clBlack;
  Graph.Line_Style(0.2, psSolid);
  C.Font.Color = clBlack;
  C.Brush.Style = bsClear;
}

void TMapGraphFrame::InSideStyle() {
  if (!Graph.TheCanvas) return;
  Graph.TheCanvas->Pen.Color = clBlack;
  Graph.Line_Style(0.2, psSolid);
}

void TMapGraphFrame::OutSideStyle() {
  if (!Graph.TheCanvas) return;
  Graph.TheCanvas->Pen.Color = RGBColor(255, 0, 0);
  // The dotted style is set only for printing; on screen the line style in force before the call
  // remains, and only the colour changes.
  if (Graph.Printing()) Graph.Line_Style(0.2, psDot);
}

void TMapGraphFrame::LimitStyle() {
  if (!Graph.TheCanvas) return;
  Graph.TheCanvas->Pen.Color = RGBColor(255, 0, 0);
  Graph.Line_Style(0.2, psSolid);
  Graph.TheCanvas->Font.Color = clBlack;
}

void TMapGraphFrame::ContourStyle() {
  if (!Graph.TheCanvas) return;
  Graph.TheCanvas->Pen.Color = RGBColor(0, 0, 255);
  Graph.Line_Style(0.2, psSolid);
  Graph.TheCanvas->Font.Color = RGBColor(0, 0, 255);
}

// ---- the marker -----------------------------------------------------------------------------------------

void TMapGraphFrame::EnableDisableDesignPointShapeMove(bool DoEnable) {
  FMoveEnabled = DoEnable;
  // A drag in progress ends at once, so the mouse release that follows no longer drops the design
  // point.
  if (!DoEnable) FDragging = false;
  SetDesignPointShapeProps();
}

void TMapGraphFrame::PositionDesignPointShape(double Xdespoint, double Ydespoint) {
  // A design point that is not finite has no pixel position. The marker is then left as it was,
  // which during a drawing means hidden, since GraphBeforeGraph hid it.
  if (!std::isfinite(Xdespoint) || !std::isfinite(Ydespoint)) return;
  const int X = Graph.FpixX(Xdespoint), Y = Graph.FpixY(Ydespoint);
  // Left and Top are the corner, so half the size is taken off to centre the marker: X = 200 with
  // a width of 10 gives Left = 195.
  DesignpointShape.Left = X - DesignpointShape.Width / 2;
  DesignpointShape.Top = Y - DesignpointShape.Height / 2;
  DesignpointShape.Visible = true;
  if (TheMap) TheMap->DesignPointShapeVisible = true;
  if (ScaleToModel.Checked() && Graph.TheCanvas) {
    TCanvas& C = *Graph.TheCanvas;
    // Dots per inch over 25.4 gives pixels per millimetre, so c is two thirds of a millimetre. At
    // 96 dpi that is 2.52, rounded to 3, and the square reaches from X - 3 to X + 3 whatever the
    // resolution of the device.
    const int c = int(std::lround(C.DpiX() / 25.4 / 1.5));
    C.Pen = {RGBColor(128, 128, 128), 2, psSolid};
    C.Brush = {RGBColor(128, 128, 128), bsSolid};
    C.Rectangle(X - c, Y - c, X + c, Y + c);
    // Without this, whatever is drawn next would inherit the grey pen and the solid brush.
    DefaultStyle();
  }
  SetDesignPointInfo();
}

void TMapGraphFrame::SetDesignPointInfo() {
  if (!TheMap) return;
  DesignpointShape.Hint = TheMap->DesignPointInfo(*this);
  StatusText = DesignpointShape.Hint + " " + TheMap->ExtraStatusString();
  SFStatusText = ScaleToModel.Checked() ? " " + TheMap->SFinfoString() : std::string();
}

bool TMapGraphFrame::OnMarker(int X, int Y) const {
  // The left and top edges belong to the marker and the right and bottom ones do not, so a marker
  // at Left 100 with a width of 10 covers 100 to 109.
  const TDesignPointShape& S = DesignpointShape;
  return S.Visible && X >= S.Left && X < S.Left + S.Width && Y >= S.Top && Y < S.Top + S.Height;
}

bool TMapGraphFrame::MarkerMouseDown(int X, int Y) {
  if (!FMoveEnabled || !DesignpointShape.DragAutomatic || !OnMarker(X, Y)) return false;
  FDragging = true;
  // The distance from the corner to the point gripped is kept, so the marker does not jump under
  // the mouse when it starts to move.
  FDragDX = X - DesignpointShape.Left;
  FDragDY = Y - DesignpointShape.Top;
  return true;
}

void TMapGraphFrame::MarkerMouseMove(int X, int Y) {
  if (!FDragging) {
    GraphMouseMove(X, Y);
    return;
  }
  // The status bar follows the mouse; the map's design point moves only on the drop.
  if (!StdMap.Checked() || !TheMap || !TheMap->MapLoaded) return;
  const TDesignPointShape Kept = DesignpointShape;
  auto* M2 = dynamic_cast<TMap2in_1out*>(TheMap);
  auto* M1 = dynamic_cast<TMap1in_1out*>(TheMap);
  // ResetDesignPointFromScreen is called below just to compute the status text, but it can change
  // the design point. The old values are saved here according to the map's class and put back
  // afterwards; a map with one input has only In1design to keep.
  const double X0 = M2 ? M2->Xindesign : M1 ? M1->In1design : 0.0;
  const double Y0 = M2 ? M2->Yindesign : 0.0;
  if (TheMap->ResetDesignPointFromScreen(*this, X, Y)) SetDesignPointInfo();
  if (M2) {
    M2->Xindesign = X0;
    M2->Yindesign = Y0;
  } else if (M1) {
    M1->In1design = X0;
  }
  // The position comes from the mouse and the grip offset, set after the calls above so that it
  // overrides any placing done there. Visibility returns to what it was.
  DesignpointShape.Left = X - FDragDX;
  DesignpointShape.Top = Y - FDragDY;
  DesignpointShape.Visible = Kept.Visible;
}

void TMapGraphFrame::MarkerMouseUp(int X, int Y) {
  if (!FDragging) return;
  FDragging = false;
  // The drop point is the marker's centre where the mouse let it go.
  const int Cx = X - FDragDX + DesignpointShape.Width / 2, Cy = Y - FDragDY + DesignpointShape.Height / 2;
  // A successful drop refreshes the graph itself. After a refused one the marker still sits where
  // the drag left it, so a repaint is requested.
  if (!DropDesignPoint(Cx, Cy)) RepaintGraph();
}

bool TMapGraphFrame::DropDesignPoint(int X, int Y) {
  if (!FMoveEnabled || !StdMap.Checked() || !TheMap || !TheMap->MapLoaded) return false;
  bool Moved = false;
  {
    // The inner block ends the holding, and shows what was held, before the refresh below starts a
    // drawing that holds messages of its own.
    TDrawingMessages Messages(*this);
    Moved = TheMap->ResetDesignPointFromScreen(*this, X, Y);
  }
  if (Moved) Guarded([this] { RefreshGraph(); });
  return Moved;
}

void TMapGraphFrame::GraphMouseMove(int X, int Y) {
  const double dx = X - DesignpointShape.Left, dy = Y - DesignpointShape.Top;
  // The marker's hint shows within ten marker widths of its corner, compared as squares to avoid a
  // root. At width 10, an offset of (60,70) gives 8500 against 10000 and counts as near.
  const double R = 10.0 * DesignpointShape.Width;
  if (!ShowGraphHint)
    GraphHint.clear();
  else if (DesignpointShape.Visible && dx * dx + dy * dy < R * R)
    GraphHint = MarkerHint;
  else
    GraphHint = TXYGraphFrame::ZoomHint;
}

// ---- graph events ------------------------------------------------------------------------------------------

void TMapGraphFrame::GraphBeforeGraph(int /*igraph*/) {
  TQuietGraph Quiet(Graph);
  Graph.SetDataSource(nullptr);
  Graph.SymbolChar = Graph.GetSymbol(1);
  // Passing true applies the stricter test, so a map that could be scaled by the menu's rule may
  // still be refused here, and its point overlays go off with the scaling.
  if (!ScaleToModelAllowed(true)) {
    ScaleToModel.SetEnabled(false);
    ScaleToModel.SetChecked(false);
    DrawStStpoints.SetChecked(false);
    DrawTransient.SetChecked(false);
  } else {
    ScaleToModel.SetEnabled(true);
  }
  if (!TheMap) return;
  // The marker stays hidden unless this drawing places it again through PositionDesignPointShape.
  DesignpointShape.Visible = false;
  TheMap->DesignPointShapeVisible = false;
  if (ScaleToModel.Checked()) {
    const TUnitSystem U = ComponentUnitSystem();
    for (int i = 1; i <= 5; ++i) {
      // Scale factors count from 1 and the parameter types from 0, hence i - 1. Dividing converts
      // a factor to the display unit: SF = 10 with a unit scale of 2 gives 5. A unit scale of 0
      // leaves the factor unconverted instead of dividing by zero.
      const double Unit = ParScale(TheMap->MapParTypes[std::size_t(i - 1)], U);
      TheMap->SFmg[i] = Unit != 0 ? TheMap->SF[i] / Unit : TheMap->SF[i];
    }
    Graph.SetTitle(2, "Scaled to " + (OwningModelForm ? FileNamePart(OwningModelForm->CaseIDforOutput()) : ""));
  } else {
    TheMap->SFmg = SFunity;
    Graph.SetTitle(2, "Unscaled");
  }
  if (GraphSetsForm) {
    Graph.SetXautoScale(GraphSetsForm->XAxis.autosc->Checked());
    Graph.SetYautoScale(GraphSetsForm->YAxis(1).autosc->Checked());
  }
  // The map sets up its axes only after its scale factors and the autoscale flags are in place,
  // and the settings are read back from the graph after that.
  TheMap->SetGraphAxisProperties(*this);
  GetGraphSettings_from_Graph();
}

void TMapGraphFrame::GraphAfterGraph(int /*igraph*/) {
  if (!TheMap || !Graph.TheCanvas) return;
  DefaultStyle();
  // The map is clipped to the plot: its labels stay wholly inside, clear of one another. They are
  // placed once all lines are drawn, clear of the lines they do not label (lines count where
  // they show: the contours only inside the map's outline).
  Graph.SetCurveClipping(true);
  Graph.LabelsInPlot = true;
  // Declared outside the try block so that it is still alive in the handler: the error message
  // below is held too, and a map that fails at each repaint does not report the same error each
  // time.
  TDrawingMessages Messages(*this);
  Graph.BeginLabelLayout([this](TPoint P) { return PixelVisible(P.X, P.Y); });
  try {
    TheMap->DrawMap(*this);
  } catch (const std::exception& E) {
    MessageDlg(E.what(), TMsgDlgType::mtError, mbOK, 0);
  }
  // Reached after a failed drawing as well, because the handler above does not rethrow, so the
  // label layout that was begun is also ended.
  Graph.EndLabelLayout();
}

namespace {

// The table holds data the graph can draw: a source, an open dataset and at least one row.
bool HasRows(TDataSource* S) {
  return S && S->DataSet() && S->DataSet()->Active() && S->DataSet()->RecordCount() > 0;
}

}  // namespace

// Both sources are bound anew at each paint. Without a model or its output module they get null,
// which HasRows then reports as nothing to draw.
void TMapGraphFrame::BindResultTables() {
  TOutpDmod* D = OwningModelForm ? OwningModelForm->OutputDataModule.get() : nullptr;
  FStStSource->SetDataSet(D ? &D->StStOutputTable : nullptr);
  FTransSource->SetDataSet(D ? &D->TransOutputTable : nullptr);
}

void TMapGraphFrame::GraphBeforePaint() {
  Graph.SetLegOption(loNone);
  try {
    BindResultTables();
    // The legend serves to tell the two kinds of points apart, so it appears only when both are
    // switched on and both tables have rows. If looking at the tables throws, the drawing goes on
    // without it.
    if (DrawStStpoints.Checked() && DrawTransient.Checked() && HasRows(FStStSource.get()) &&
        HasRows(FTransSource.get()))
      Graph.SetLegOption(loBelow);
  } catch (const std::exception&) {
    Graph.SetLegOption(loNone);
  }
}

void TMapGraphFrame::FieldsOfMap(std::string& Xfield, std::string& Yfield) const {
  Xfield.clear();
  Yfield.clear();
  if (!TheMap) return;
  const TParnames& F = TheMap->Fldnames;
  // Which fields hold the axes depends on the map's type; the turbine uses the same two positions
  // as the compressor but the other way round. Types not listed leave both names empty, and
  // DrawTablePoints then draws nothing.
  switch (TheMap->Maptype) {
    case TMaptype::mtXY:
    case TMaptype::mtCombustor:
    case TMaptype::mtInlet:
    case TMaptype::mtHX:
    case TMaptype::mtGen2in2out:
      Xfield = F[0];
      Yfield = F[1];
      break;
    case TMaptype::mtCompressor:
    case TMaptype::mtPropeller:
      Xfield = F[2];
      Yfield = F[4];
      break;
    case TMaptype::mtTurbine:
      Xfield = F[4];
      Yfield = F[2];
      break;
    default:
      break;
  }
}

// Returns false only when a field is missing. An empty table, an unnamed one or a map type without
// fields is no error: nothing is drawn and the result is true.
bool TMapGraphFrame::DrawTablePoints(TDataSource* Source, TGraphSetsForm* Styles) {
  if (!HasRows(Source)) return true;
  TDataSet& D = *Source->DataSet();
  if (auto* T = dynamic_cast<TVynTable*>(&D); T && Trim(T->TableName()).empty()) return true;
  std::string Xf, Yf;
  FieldsOfMap(Xf, Yf);
  if (Xf.empty() || Yf.empty()) return true;
  // Both fields are checked before any drawing, and the first one missing ends the call, so at
  // most one message appears per table.
  for (const std::string& F : {Xf, Yf}) {
    if (D.FindField(F) >= 0) continue;
    MessageDlg("Field \"" + F + "\" for curve in map not found in table!" + "\r" +
                   "Check \"Map operating curve par.s\" Component Output and recalculate table.",
               TMsgDlgType::mtError, mbOK | mbHelp, MissingFieldHelpContext);
    Graph.SetDataSource(nullptr);
    return false;
  }
  if (Styles) GetLineStyles(*Styles->LineStylesNumGrid);
  Graph.SetLinenames(1, Xf + " " + Yf);
  Graph.SetDataSource(Source);
  Graph.DrawCurveWithFields(Xf, Yf, "", "");
  // The table is attached for this one curve only, matching GraphBeforeGraph, which starts with no
  // source.
  Graph.SetDataSource(nullptr);
  return true;
}

void TMapGraphFrame::GraphAfterPaint() {
  if (!TheMap || !Graph.TheCanvas) return;
  TQuietGraph Quiet(Graph);
  BindResultTables();
  // The results of both calls are ignored on purpose of independence: a field missing from the
  // steady-state table does not keep the transient points from being drawn.
  if (DrawStStpoints.Checked())
    DrawTablePoints(FStStSource.get(), OwningModelForm ? OwningModelForm->StStGraphSets.get() : nullptr);
  if (DrawTransient.Checked())
    DrawTablePoints(FTransSource.get(), OwningModelForm ? OwningModelForm->TransGraphSets.get() : nullptr);
  DefaultStyle();
}

void TMapGraphFrame::GraphBeforeDrawLegend() {
  if (!OwningModelForm) return;
  int i = 1;
  // The order fixes the slots: 1 for steady state, 2 for transient. The counter advances even when
  // a settings form is missing, so the transient entry does not slide into the first slot.
  for (TGraphSetsForm* S : {OwningModelForm->StStGraphSets.get(), OwningModelForm->TransGraphSets.get()}) {
    if (S) {
      TNumGrid& G = *S->LineStylesNumGrid;
      TPen P = Graph.Pen(i);
      SetAPen(P, G.CValues(2, 1), G.CValues(1, 1), G.CValues(0, 1));
      Graph.SetPen(i, P);
      const std::string& Cell = G.Cells(3, 1);
      // Only the first character of the cell serves as the symbol, and an empty cell becomes a
      // blank, so the graph is not handed an empty string.
      Graph.SetSymbol(i, Cell.empty() ? std::string(" ") : Cell.substr(0, 1));
    }
    ++i;
  }
}

void TMapGraphFrame::GraphDrawSymbol(TDataSet& ADataSet, std::string& SymbolString) {
  TXYGraphFrame::PointNumberSymbol(OwningModelForm, ADataSet, SymbolString);
}

// ---- window -------------------------------------------------------------------------------------------------

TMapGraphForm::TMapGraphForm() : TGraphHostForm("MapGraphForm", "Map Graph", MapGraphFrame) {
  // This window starts without a model, which is why the frame's methods test OwningModelForm
  // before using it.
  MapGraphFrame.InitializeGraphFrame(nullptr);
}

TMapGraphForm::~TMapGraphForm() = default;

}  // namespace vyn
