// The map graph: the window every map shows itself in, its graph frame and its settings dialog.
//
// The frame draws one map (TheMap) over the axes of its XY graph: the map sets the axes
// (SetGraphAxisProperties) before the graph is scaled and draws itself (DrawMap) after the axes
// are drawn, through the frame's check marks ("Standard map", "Swap Xin Yin", ...), pens and
// current graph point (Xgraph, Ygraph). After the drawing the frame overlays the operating points
// of the model's steady-state and transient result tables. The yellow design point marker shows
// the map's design point; dragged with the mouse (MarkerMouseDown / MarkerMouseMove /
// MarkerMouseUp, in pixels of the graph) it moves the map design point, which the map control
// frame copies back into the component when the window closes.
//
// Everything here is core data and runs without a display; the Qt face (maps/ui) shows the graph,
// the "Map" menu, the marker and the two status panels, and passes the mouse on.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "maps/maphnd.h"
#include "model/graphframes/graphframe.h"
#include "model/graphframes/graphsetsform.h"
#include "model/graphframes/graphwindows.h"

namespace vyn {

class TDataSource;

// The settings dialog of the map graph ("Map graph options"). Its Y2 axis holds the contour levels
// ("Contours": minimum, maximum, step, label decimals). Its style pages edit the line styles of the
// model's steady-state and transient result graphs, which the operating point overlays use: they
// are copied from the model when the dialog is shown and back into it on OK.
class TMapGraphSetsForm : public TGraphSetsForm {
 public:
  TMapGraphSetsForm(std::string AName, TModelform* AModel);
  std::string ClassName() const override { return "TMapGraphSetsForm"; }

  TLabel* StStLineStylesNote;
  TTabSheet* TransLineStylesTSheet;
  TLabel* TransLineStylesNote;
  TNumGrid* LineStylesNumGridTrans;  // hidden; the layout of LineStylesNumGrid
  TLineStylesList* LineStylesDrawGridTrans;
  TStringFld* SymbolTrans;
  TButton* ColorButtonTrans;
  TLineStylesEditing LineStylesTrans;

  // The contour level fields (the Y2 axis group).
  TAxisFields& Contours() { return YAxis(2); }

  void FormCreate() override;
  void FormShow() override;
  bool FormClose() override;
  void ResetToCreateFormState(bool AlsoIfInvisible) override;
  // The model whose result graphs' styles the dialog edits: that of the map graph frame showing
  // the dialog, else none.
  TModelform* StylesModel() const;
};

class TMapGraphFrame : public TGraphFrame {
 public:
  static constexpr int MarkerSize = 9;
  static constexpr const char* MarkerHint = "Drag yellow rectangle to move design point";

  explicit TMapGraphFrame(std::string AName = "MapGraphFrame");
  ~TMapGraphFrame() override;
  std::string ClassName() const override { return "TMapGraphFrame"; }

  TMap* TheMap = nullptr;  // not owned; set before every showing
  // The current point in graph units, written by the maps' coordinate conversions.
  double Xgraph = 0.0, Ygraph = 0.0;

  // The design point marker, in device pixels of the graph.
  struct TDesignPointShape {
    int Left = 0, Top = 0;
    int Width = MarkerSize, Height = MarkerSize;
    bool Visible = false;
    // In standard map mode the user drags it; otherwise only the program moves it.
    bool DragAutomatic = true;
    std::string Hint;
  } DesignpointShape;

  // ---- the "Map" menu (category "Map"; every item toggles its own check)
  TGraphAction StdMap, Yparameter, P1plot, P2plot, P3plot, SwapXY, DrawBetalines, DrawBetaValues,
      DrawCurveValues, DrawEffyCurves, DrawLimits, DrawOutsideLimits, ScaleToModel, DrawStStpoints,
      DrawTransient;
  std::vector<TGraphAction*> Actions() override;
  // The items of the "Map" menu in their order; nullptr stands for a separator.
  std::vector<TGraphAction*> MapMenuItems();

  // The second status panel ("SF values"); the first is StatusText ("DP values").
  std::string SFStatusText;
  // The graph's hint: the marker's while the mouse is near it, else the zoom hint; none while
  // ShowGraphHint is off.
  std::string GraphHint;
  bool ShowGraphHint = true;

  // ---- life
  void InitializeGraphFrame(TModelform* AOwningModelForm) override;
  void FrameActivate() override;
  // The graph's first title (the map's description, else the file name of a file map) and the
  // window caption (the map's name, ":   " and the title, " (local embedded)" for a local map).
  std::string MapTitle() const;
  std::string MapCaption() const;
  // The settings dialog (the frame's own).
  TMapGraphSetsForm* Sets() const { return FSets.get(); }

  // ---- the marker
  // DoEnable: the user may drag the marker (and the graph shows the marker's hint).
  void EnableDisableDesignPointShapeMove(bool DoEnable);
  bool DesignPointShapeMoveEnabled() const { return FMoveEnabled; }
  // Centres the marker on a point in graph units and refreshes the status texts.
  void PositionDesignPointShape(double Xdespoint, double Ydespoint);
  void SetDesignPointInfo();
  // The mouse over the graph, in device pixels. A press on the marker starts dragging it (true:
  // the press is the marker's, not the start of a zoom); moving drags it, releasing drops it.
  bool MarkerMouseDown(int X, int Y);
  void MarkerMouseMove(int X, int Y);
  void MarkerMouseUp(int X, int Y);
  bool Dragging() const { return FDragging; }
  // The same as a drop of the marker at (X, Y): the map's design point there when the standard
  // map is shown and the point lies in the map (then the graph is drawn again).
  bool DropDesignPoint(int X, int Y);

  // ---- line styles of the map drawing
  void DefaultStyle();
  void InSideStyle();
  void OutSideStyle();
  void LimitStyle();
  void ContourStyle();

  // ---- menu set-ups by map type
  void SetTurboMapMenu();
  void ReSetTurboMapMenu();
  void SetStandardXYMenu();
  void SetStandard2in1outmapMenu();
  void SetStandard2in2outmapMenu();
  void ReSetStandard2in2outmapMenu();
  void CheckStandardmapplot();
  void SetDesignPointShapeProps();
  // Before the "Map" menu opens.
  void MapTBSubmenuItemPopup();

  // ---- what the maps read while they draw
  bool Xautosc() const;
  bool Y1autosc() const;
  bool Y2autosc() const;
  // Pixel conversions of the graph as the maps' drag look-ups use them.
  TMapGraphPixels Pixels();
  // The mass-flow unit of the owning component's unit system (e.g. "[kg/s]") while the graph is
  // scaled to the model, else empty: the "Wc " axis names carry it.
  std::string ScaledMassFlowUnit() const;
  // The canvas point (device pixels) lies where the map draws: inside the plot and, while the
  // clip polygon of a contour plot is set, inside it.
  bool PixelVisible(int X, int Y) const;
  // The clip polygon of a contour plot in force now (empty when none).
  std::vector<TPoint> ClipPolygon;

  // ---- graph events
  void GraphBeforeGraph(int igraph) override;
  void GraphAfterGraph(int igraph) override;
  void GraphBeforePaint();
  void GraphAfterPaint();
  void GraphBeforeDrawLegend();
  void GraphDrawSymbol(TDataSet& ADataSet, std::string& SymbolString);
  void GraphMouseMove(int X, int Y);

  // ---- action handlers
  void StdMapExecute();
  void YParameterExecute(TGraphAction& Item);
  // Opening the "Y parameter" submenu: its third item only for maps with a third choice.
  void YparameterClick();
  void ToggleExecute();
  void ScaleToModelExecute();
  void PointsExecute();

 protected:
  void GraphSetsFormCreated() override;

 private:
  // "Scale to model design point" may be used: a design point has been calculated (and, when
  // ODmaps, the model needs off-design maps).
  bool ScaleToModelAllowed(bool ODmaps) const;
  void RefreshAfterMenuAction();
  // Draws the operating points of one result table; false when a field is missing.
  bool DrawTablePoints(TDataSource* Source, TGraphSetsForm* Styles);
  void FieldsOfMap(std::string& Xfield, std::string& Yfield) const;
  // The sources over the model's steady-state and transient result tables.
  void BindResultTables();
  // The unit system of the map's component (the model's without one).
  TUnitSystem ComponentUnitSystem() const;
  bool OnMarker(int X, int Y) const;
  // Messages raised while the map draws itself: each is shown once, not again on the next
  // drawing that raises it too (a drawing runs again whenever the window is uncovered).
  class TDrawingMessages;
  friend class TDrawingMessages;
  std::set<std::string> FLastMessages;

  std::unique_ptr<TMapGraphSetsForm> FSets;
  std::unique_ptr<TDataSource> FStStSource, FTransSource;
  bool FMoveEnabled = true;
  bool FDragging = false;
  int FDragDX = 0, FDragDY = 0;  // the mouse inside the marker while dragging
};

// The map's graph window ("Map Graph"), made and owned by the map.
class TMapGraphForm : public TGraphHostForm {
 public:
  TMapGraphForm();
  ~TMapGraphForm() override;
  TMapGraphFrame MapGraphFrame;
};

}  // namespace vyn
