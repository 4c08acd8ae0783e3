// The graph frame: one XY graph with its toolbar (picture export, clipboard, printing, options,
// automatic refresh, refresh, help) and its settings form.
//
// The frame moves the settings between the form and the graph: everything goes into the graph
// before drawing (SetGraph_from_GraphSettings), the Y settings of each stacked graph just before it
// is drawn (GraphBeforeGraph), and the scales the graph computed come back into the form after each
// graph (GraphAfterGraph), so the dialog always shows what is drawn. It keeps the graph font in the
// application's settings store, stops the graph from repainting by itself while automatic refresh
// is off, and leaves out the table rows of failed calculations.
//
// Everything here runs without a display; the Qt frame (model/ui/graphframewidget.h) shows the
// graph, turns the actions into toolbar items and supplies the bitmap of the last screen drawing.
// The frame is never used by itself: its descendants are the XY frame of result tables
// (xygraphframe.h) and the frames that plot numeric grids (numgridgraphframe.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphs/dbxygraph.h"
#include "model/graphframes/graphsetsform.h"
#include "numfields/containers.h"

namespace vyn {

class TModelform;

// Repainting off while a handler changes graph properties inside a drawing (or in a run of
// settings), back to what it was when the scope ends.
class TQuietGraph {
 public:
  explicit TQuietGraph(TDBGraph& G) : FG(G), FOld(G.NoInvalidate()) { G.SetNoInvalidate(true); }
  ~TQuietGraph() { FG.SetNoInvalidate(FOld); }
  TQuietGraph(const TQuietGraph&) = delete;
  TQuietGraph& operator=(const TQuietGraph&) = delete;

 private:
  TDBGraph& FG;
  bool FOld;
};

// A command of a frame, as data: the Qt frame shows it as a toolbar or menu item.
class TGraphAction {
 public:
  TGraphAction(std::string AName, std::string ACaption, std::string AShortCut = {}, std::string ACategory = {},
               bool AAutoCheck = false)
      : Name(std::move(AName)),
        Caption(std::move(ACaption)),
        ShortCut(std::move(AShortCut)),
        Category(std::move(ACategory)),
        AutoCheck(AAutoCheck) {}
  std::string Name, Caption, ShortCut, Category, Hint;
  // A check action toggles its check before its handler runs.
  bool AutoCheck = false;
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // A disabled action does nothing when executed.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  void SetCaption(const std::string& Value);
  void Execute();

  std::function<void()> OnExecute;
  // For the view: the check, visibility, enabling or caption changed.
  std::function<void()> OnViewChange;

 private:
  bool FChecked = false;
  bool FVisible = true;
  bool FEnabled = true;
};

class TGraphFrame : public TFrame {
 public:
  static constexpr int GraphFrameHelpContext = 10320;

  explicit TGraphFrame(std::string AName = "GraphFrame");
  ~TGraphFrame() override;
  std::string ClassName() const override { return "TGraphFrame"; }

  TDBXYGraph Graph;
  bool Yautoscaletemp = false;
  int MetaFileFilterIndex = 1;
  int BMPFileFilterIndex = 1;
  // The settings: the frame's own, or those the model keeps for its result graphs.
  TGraphSetsForm* GraphSetsForm = nullptr;
  TModelform* OwningModelForm = nullptr;
  // The one-part status bar.
  std::string StatusText;

  TGraphAction SaveBMP, CopyBMPtoClipBoard1, SaveMetaFile, CopyMetaToClipboard, Print, PrintSetup, Options,
      Autorefresh, Help, RefreshAction;
  // Every action, in the order of the toolbar's menus (descendants add theirs).
  virtual std::vector<TGraphAction*> Actions();

  // ---- life
  // Called once after creation: by the model for its result graphs (which bind the model's
  // settings, below), by a table window, by the grid graphs without a model. Makes the frame's own
  // settings form.
  virtual void InitializeGraphFrame(TModelform* AOwningModelForm);
  // The same with settings the model owns ("StStGraphSets", "TransGraphSets"): the frame draws with
  // them and writes its scales back into them; they outlive the frame.
  void InitializeGraphFrame(TModelform* AOwningModelForm, TGraphSetsForm& ModelGraphSets);
  void FinalizeGraphFrame();

  // ---- settings and graph
  virtual void SetGraph_from_GraphSettings();
  virtual void GetScaleSettings_from_Graph();
  virtual void GetGraphSettings_from_Graph();
  virtual void FrameActivate();
  void FrameDeactivate();
  void FormResize();
  // Settings into the graph and drawn at once (F5).
  void RefreshGraph();
  void Unzoom();
  // A selector of a descendant changed.
  virtual void NamesChanged();
  // Pens and markers 1..8 from a style grid of the settings form's layout.
  void GetLineStyles(TNumGrid& ANumGrid);
  static void SetAPen(TPen& Pen, double Style, double Width, double Color);
  bool AutorefreshOn() const;

  // ---- graph events (bound in the constructor)
  virtual void GraphBeforeGraph(int igraph);
  virtual void GraphAfterGraph(int igraph);
  void GraphDataRowValidate(TDataSet& ADataSet, bool& Accept);

  // ---- action handlers
  void OptionsExecute();
  void AutorefreshExecute();
  void SaveBMPExecute();
  void SaveMetaFileExecute();
  void CopyBMPtoClipBoard1Execute();
  void CopyMetaToClipboardExecute();
  void PrintExecute();
  void PrintSetupExecute();
  void HelpExecute();

  // ---- the view's part
  // The last screen drawing to a file (Bmp: as BMP, else PNG) or to the clipboard.
  std::function<void(const std::string& FileName, bool Bmp)> OnSaveBitmapToFile;
  std::function<void()> OnCopyBitmapToClipBoard;
  // Draws the graph now (not queued); without a view the graph is asked to repaint.
  std::function<void()> OnRepaint;
  // Makes the frame visible (its window or docking panel).
  std::function<void()> OnShowFrame;
  void RepaintGraph();

 protected:
  // The frame's own settings form; descendants hide what they do not use in GraphSetsFormCreated.
  virtual void GraphSetsFormCreated() {}
  // Runs an action's work; an error is shown, not passed on.
  void Guarded(const std::function<void()>& Work);

 private:
  void BindSettings(TModelform* AOwningModelForm, TGraphSetsForm& Sets);
  // The scale settings of a Y group into the graph's Y axis (with its label when asked).
  void YAxisToGraph(TGraphSetsForm::TAxisFields& Y, bool WithLabel);
  std::unique_ptr<TGraphSetsForm> FOwnGraphSets;
  // Follows the data shown: with automatic refresh on, a changed table repaints the graph.
  TDataLink FDataLink;
};

}  // namespace vyn
