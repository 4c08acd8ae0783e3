// The options dialog of a graph frame ("Graph options"): titles, grid lines, the scales of the X
// axis and of up to four Y axes, the pens and markers of the eight curves, the legend ("Z") and
// carpet ("Z2") parameters with the placement of their labels, label repetition over groups, the
// security marking that replaces the first title, automatic refresh, single-graph mode and whether
// rows of failed calculations are plotted.
//
// It holds the settings only. The graph frame copies them into its graph before drawing and the
// scales the graph computed back after drawing (model/graphframes/graphframe.h), so the dialog
// always shows what is drawn. The model owns the settings of its steady-state and transient graphs
// ("StStGraphSets", "TransGraphSets": saved with every configuration and case); every other frame
// (a table window, the grid graphs) makes its own. The graph font is no part of the form: the
// application's settings store keeps it for every graph.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "graphs/canvas.h"
#include "model/graphframes/graphservices.h"
#include "model/options/optionform.h"
#include "numfields/numgrid.h"

namespace vyn {

class TGraphFrame;

// The list of the eight line styles on the "Line styles" page: column 0 the curve number, column 1
// a sample of the line with its marker. Its data are the rows of the style grid; the list keeps the
// selected row. A view draws it (LineStylesDrawCell) and tells it the row the user selects.
class TLineStylesList : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TDrawGrid"; }
  int Row() const { return FRow; }  // 0-based
  void SetRow(int Value);
  // The styles changed: the view repaints.
  void Changed() { ViewChanged(); }

 private:
  int FRow = 0;
};

class TFieldForm;

// The editing of one list of eight line styles: the hidden style grid, the sample list, the marker
// symbol field and the colour button, and what the style and width pickers and the colour button
// show for the selected line. The settings form edits the styles of its own graph with one; the map
// graph's settings edit the transient styles of the model's graphs with a second one.
struct TLineStylesEditing {
  TFieldForm* Form = nullptr;  // whose focus tells a typed symbol from one set by code
  TNumGrid* Grid = nullptr;
  TLineStylesList* List = nullptr;
  TStringFld* Symbol = nullptr;
  TButton* ColorButton = nullptr;
  int Style = 0, Width = 2;
  TColor Color = 0;

  // Shows line ARow (1..8) of the grid in the editors.
  void SetControls(int ARow);
  void SelectCell(int ARow);  // 0-based row of the list
  void StyleChange(int AStyle);
  void WidthChange(int AWidth);
  // The colour dialog, preset with the line's colour.
  void ColorClick();
  // The first character the user typed into the symbol field becomes the line's marker.
  void SymbolChange();
  // The grid's eight lines back to the default styles.
  void SetDefaults();
  // The eight lines of one style grid into another of the same layout.
  static void CopyStyles(TNumGrid& From, TNumGrid& To);

 private:
  void Cell(int ACol, double Value);
};

// The default pen of each curve 1..8: colour number (0x00BBGGRR), width [mm], pen style ordinal.
struct TDefaultLineStyle {
  TColor Color;
  int Width;
  TPenStyle Style;
};
extern const std::array<TDefaultLineStyle, 8> DefaultLineStyles;

class TGraphSetsForm : public TModelOptionForm {
 public:
  // AModel: the model whose graphs the form serves (none for a table window of its own and the
  // grid graphs). CfgPart: the option set it is saved as ("StStGraphSets" or "TransGraphSets"),
  // which the parent buttons work on. InResultModule: the form belongs to the model's result
  // tables, which follow the project's security marking (its own "Security" page is hidden).
  TGraphSetsForm(std::string AName, TModelform* AModel, TCfgReadComponent CfgPart, bool InResultModule);
  std::string ClassName() const override { return "TGraphSetsForm"; }
  // The caption; the frame sets it to its own caption + "   Graph Options" before showing.
  std::string IDstr() const override { return Caption(); }

  // The frame that shows its graph with these settings (the last one bound), or none.
  TGraphFrame* OwnerFrame = nullptr;

  // ---- page "General"
  TPageControl* PageControl1;
  TTabSheet *GeneralTSheet, *AxesTSheet, *LineStylesTSheet, *LegendTSheet, *CarpetTSheet, *GroupsTSheet,
      *SecurityTSheet;
  TGroupBox *TitlesGroup, *GridlinesGroup, *FontGroup;
  TStringFld *Title3, *Title4;
  TRadioGrpFld *Xgridopt, *Ygridopt;
  TCheckFld *Autorefresh, *AllCurvesInSingleGraphCheckFld, *PlotInvalidRowsCheckFld;
  TButton* FontButton;
  TMemoFld* FontMemo;
  // The font of the font dialog (the frame puts the graph's font here before showing and takes it
  // back on OK), and whether the sample memo scrolls (fonts of 14 points and more).
  TCanvasFont FontDialogFont;
  bool FontMemoScrollBar = false;

  // ---- page "Axes": X and Y1..Y4, the same nine fields each (Xautosc, Xmin, ... Xname).
  struct TAxisFields {
    TGroupBox* Group = nullptr;
    TCheckFld* autosc = nullptr;
    TNumFld *min = nullptr, *max = nullptr, *maj = nullptr, *minmaj = nullptr, *exp = nullptr, *dec = nullptr;
    TStringFld* lbl = nullptr;
    TComboBoxFld* name = nullptr;
  };
  TAxisFields XAxis;
  std::array<TAxisFields, 4> YAxes;
  TAxisFields& YAxis(int i) { return YAxes.at(std::size_t(i - 1)); }  // 1..4
  TLabel* ParameterLabel;  // the title "Parameter" above the name fields

  // ---- page "Line styles"
  TNumGrid* LineStylesNumGrid;  // hidden; rows 1..8: "Color nr.", "Width [mm]", "Style nr.", "Symbol"
  TLineStylesList* LineStylesDrawGrid;
  TButton* ColorButton;
  TStringFld* Symbol;
  TCheckFld* NumberCurves;
  // The editing of these styles; its Style, Width and Color are what the style and width pickers
  // and the colour button show for the selected row.
  TLineStylesEditing LineStyles;

  // ---- page "Legend"
  TComboBoxFld* Zname;
  TCheckFld *AutoLegendParListRefreshCheckFld, *LegendAllFields;
  TNumFld *Xoff_legpar, *Yoff_legpar, *Xoff_leglab, *Yoff_leglab, *ZlegposFld, *ZlabposFld;
  TCheckFld* ZremoveTrailingZerosCheckFld;
  TButton* RefreshLegendFieldsButton;
  // ---- page "Carpet"
  TComboBoxFld* Z2name;
  TCheckFld *AutoCarpetParListRefreshCheckFld, *CarpetLinesCBox, *CarpetAllFields;
  TNumFld *Xoff_carpetpar, *Yoff_carpetpar, *Xoff_carpetlab, *Yoff_carpetlab, *Z2legposFld, *Z2labposFld;
  TCheckFld *CarpetLinesNextColorCheckFld, *Z2removeTrailingZerosCheckFld;
  TButton* RefreshCarpetFieldsButton;
  // ---- page "Groups"
  TCheckFld *LegGroupRepeatCheckFld, *LabelGroupRepeatCheckFld;
  // ---- page "Security"
  TComboBoxFld *SecClassifComboBoxFld, *SecCaveatComboBoxFld, *SecCodewordComboBoxFld;

  // ---- operations
  void FormCreate() override;
  void FormShow() override;
  // The field form's reset, then the default line styles (whatever page is shown).
  void ResetToCreateFormState(bool AlsoIfInvisible) override;
  void SetDefaultLinesStyles();
  void SetControls(int ARow);  // 1..8
  void Initialize();
  void FontButtonClick();
  // Refills the legend list, the carpet list or both (a null argument is left alone).
  void RefreshFieldLists(TComboBoxFld* LegList, TComboBoxFld* CarpetList);
  std::string SecurityMarkingString() const;
  void CopySecurityMarkingsFromProjectOptions();
  void SecClassifComboBoxFldChange();

  // ---- the style list and its editors
  void LineStylesDrawGridSelectCell(int ARow);  // 0-based row of the list
  void LineStyleComboBox1Change(int Style);
  void LineWidthComboBox1Change(int Width);
  void ColorButtonClick();
  void SymbolChange();
  // One cell of a style list drawn from a style grid of this layout (other forms with a style list
  // use it too). Selected: the row is the list's selected one.
  static void LineStylesDrawCell(TCanvas& Canvas, TNumGrid& Styles, int ACol, int ARow, const TRect& Rect,
                                 bool Selected);

  // The axis fields are being written from the graph (not typed): "Autoscale" stays.
  bool WritingFromGraph = false;

 protected:
  // The controls of one style list on Page: the hidden style grid, the sample list, the colour
  // button and the marker symbol field ("LineStylesNumGrid", "LineStylesDrawGrid", "ColorButton",
  // "Symbol", each followed by Suffix), edited through Editing.
  void AddLineStylesControls(TControlBase* Page, const std::string& Suffix, TLineStylesEditing& Editing);

 private:
  TAxisFields BuildAxisGroup(TControlBase* Page, const std::string& Prefix, const std::string& Caption);
  void AxisChange(TAxisFields& Axis);
  // The label offsets and positions of the legend ("leg", "Z") or carpet ("carpet", "Z2") page.
  struct TLabelPlacement {
    TNumFld *XoffPar, *YoffPar, *XoffLab, *YoffLab, *LegPos, *LabPos;
  };
  TLabelPlacement AddLabelPlacement(TControlBase* Page, const std::string& Group, const std::string& Kind,
                                    const std::string& Z);
  TNumFld& AddOffset(TControlBase* AParent, const std::string& AName, const std::string& ACaption);
  TNumFld& AddPosition(TControlBase* AParent, const std::string& AName, const std::string& ACaption, double AValue);
  bool FInResultModule;
};

}  // namespace vyn
