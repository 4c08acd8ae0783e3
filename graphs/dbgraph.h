// TDBGraph: the data-bound graph every result is seen through (result tables, maps, schedules,
// transient inputs). It draws on the canvas handed to it (a widget, a printed page, an image or a
// recording), always through one routine, PaintGraphOnCanvas.
//
// Data come from up to three datasets, each through a data source:
//  - DataSource: the points, one row per point; curves plot fields named in the line-name strings;
//  - SetsSource: the settings row, which overrides axis, title, print and legend settings before
//    every drawing;
//  - LinesSource: the curve list, one row per curve (field names, legend text, width, style,
//    colour, marker).
//
// This class holds the settings, the layout of the plot area, the axes with their ticks, grids
// and labels, and the drawing primitives in axis units, millimetres and pixels. What a curve is
// (XY, carpet, contour, vector) is left to the descendants: GetMinMax, DrawCurve, DrawCurves and
// DrawLegitem.
//
// A property writer stores a changed value and asks the host to repaint (OnInvalidate) unless
// repainting is suppressed (NoInvalidate, laying out the plot area, printing).
//
// Around the drawing the graph offers its legend (laid out with the plot area, drawn after the
// curves) and the zoom gesture: the host widget passes the mouse in device pixels (MouseDown,
// MouseMove, MouseUp) and shows the band between SelectOrigin and SelectMovePt while it is
// dragged. Printing and picture export are the Qt face's (graphs/ui/graphexport.h).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/axes.h"
#include "graphs/canvas.h"
#include "graphs/dataset.h"
#include "graphs/labellayout.h"
#include "graphs/styledline.h"

namespace vyn {

// A graph that cannot draw what it is given (a value that is no number, a setting out of range).
class EGraphError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A device coordinate from a computed one: rounded, and kept within what an int holds (a point
// far outside the plot, a stored position far off the page; no device draws there anyway). One
// that is no finite number raises EGraphError naming What.
int GraphPixel(double V, const char* What);

// Where the legend goes, and which corner of the legend box sits at Legx, Legy.
enum TLegOption : int { loNone, loAtCurves, loAtXYin, loRight, loBelow };
enum TAnchorOption : int { aoBottomLeft, aoTopLeft, aoTopRight, aoBottomRight };

// Items 1..N of a fixed-size table, numbered as the settings and the curves are.
template <class T, std::size_t N>
class TOneBased {
 public:
  T& operator[](int i) { return FItems[Index(i)]; }
  const T& operator[](int i) const { return FItems[Index(i)]; }

 private:
  static std::size_t Index(int i) {
    if (i < 1 || i > int(N))
      throw std::out_of_range("Number " + std::to_string(i) + " is outside 1.." + std::to_string(N));
    return std::size_t(i - 1);
  }
  std::array<T, N> FItems{};
};

// The fields named by a line-name string: X, Y, Z, a second carpet parameter and a direction.
struct TLineFieldNames {
  std::array<std::string, 5> Names;
  int Count = 0;  // names that are not empty
};
// Parses a line-name string: blank-separated names; a name in double quotes may hold blanks (a
// quote left open gives an empty name and ends the string); a plain name followed by a token
// beginning with "[" takes it as its unit: "Gas flow" "W2 [kg/s]".
TLineFieldNames ParseLineNames(std::string_view S);

// The colour of a curve-list colour index: the 16 colours of the standard palette, black for an
// index outside 0..15.
TColor GetForegroundColor(int Index);

class TDBGraph {
 public:
  // The grid of one axis. (Numeric grids have a TGridOption of their own, hence the scope.)
  enum TGridOption : int { goNone, goMajor, goMajMin, goPolarMaj, goPolarMajMin };

  using TGraphEvent = std::function<void(TDBGraph* Sender, int igraph)>;
  using TNotifyEvent = std::function<void(TDBGraph* Sender)>;
  using TDataRowValidateEvent = std::function<void(TDBGraph* Sender, TDataSet& ADataSet, bool& Accept)>;

  TDBGraph();
  virtual ~TDBGraph();
  TDBGraph(const TDBGraph&) = delete;
  TDBGraph& operator=(const TDBGraph&) = delete;

  // The host repaints when asked; a graph without a host just keeps its settings.
  std::function<void()> OnInvalidate;
  void Invalidate();

  // ---- data ----
  TDataSource* DataSource() const { return FPointsLink.DataSource(); }
  void SetDataSource(TDataSource* S) { FPointsLink.SetDataSource(S); }
  TDataSource* SetsSource() const { return FSetsLink.DataSource(); }
  void SetSetsSource(TDataSource* S) { FSetsLink.SetDataSource(S); }
  TDataSource* LinesSource() const { return FLinesLink.DataSource(); }
  void SetLinesSource(TDataSource* S) { FLinesLink.SetDataSource(S); }

  // ---- curves 1..8 ----
  const std::string& Linenames(int i) const { return FLinenames[i]; }
  void SetLinenames(int i, const std::string& Value);  // also forgets the autoscaled ranges
  const std::string& Leg(int i) const { return FLeg[i]; }
  void SetLeg(int i, const std::string& Value) { Change(FLeg[i], Value); }
  const TPen& Pen(int i) const { return FPens[i]; }
  void SetPen(int i, const TPen& Value);
  // ---- titles 1..5 ----
  const std::string& Title(int i) const { return FTitles[i]; }
  void SetTitle(int i, const std::string& Value) { Change(FTitles[i], Value); }
  bool DateTimeTitle() const { return FDateTimeTitle; }
  void SetDateTimeTitle(bool V) { Change(FDateTimeTitle, V); }
  const std::string& DateTimeTitleFormat() const { return FDateTimeTitleFormat; }
  void SetDateTimeTitleFormat(const std::string& V) { Change(FDateTimeTitleFormat, V); }
  bool Frame() const { return FFrame; }
  void SetFrame(bool V) { Change(FFrame, V); }

  // ---- axes ----
  double Xmin() const { return FXmin; }
  void SetXmin(double V) { Change(FXmin, V); }
  double Xmax() const { return FXmax; }
  void SetXmax(double V) { Change(FXmax, V); }
  double Ymin() const { return FYmin; }
  void SetYmin(double V) { Change(FYmin, V); }
  double Ymax() const { return FYmax; }
  void SetYmax(double V) { Change(FYmax, V); }
  double XMtic() const { return FXMtic; }
  void SetXMtic(double V) { Change(FXMtic, V); }
  double YMtic() const { return FYMtic; }
  void SetYMtic(double V) { Change(FYMtic, V); }
  int Xminpmajtics() const { return FXminpmajtics; }
  void SetXminpmajtics(int V);  // 1..100
  int Yminpmajtics() const { return FYminpmajtics; }
  void SetYminpmajtics(int V);  // 1..100
  double XLMAjtic() const { return FXLMAjtic; }
  void SetXLMAjtic(double V) { Change(FXLMAjtic, V); }
  double YLMAjtic() const { return FYLMAjtic; }
  void SetYLMAjtic(double V) { Change(FYLMAjtic, V); }
  int XDec() const { return FXDec; }
  void SetXDec(int V) { Change(FXDec, V); }
  int YDec() const { return FYDec; }
  void SetYDec(int V) { Change(FYDec, V); }
  int XExp10() const { return FXExp10; }
  void SetXExp10(int V) { Change(FXExp10, V); }
  int YExp10() const { return FYExp10; }
  void SetYExp10(int V) { Change(FYExp10, V); }
  int XFieldw() const { return FXFieldw; }
  void SetXFieldw(int V) { Change(FXFieldw, V); }
  int YFieldw() const { return FYFieldw; }
  void SetYFieldw(int V) { Change(FYFieldw, V); }
  TGridOption XGridopt() const { return FXGridopt; }
  void SetXGridopt(TGridOption V) { Change(FXGridopt, V); }
  TGridOption YGridopt() const { return FYGridopt; }
  void SetYGridopt(TGridOption V) { Change(FYGridopt, V); }
  bool XautoScale() const { return FXautoScale; }
  void SetXautoScale(bool V);  // also ends zooming and forgets the autoscaled range
  bool YautoScale() const { return FYautoScale; }
  void SetYautoScale(bool V);
  bool XDraw() const { return FXDraw; }
  void SetXDraw(bool V) { Change(FXDraw, V); }
  bool YDraw() const { return FYDraw; }
  void SetYDraw(bool V) { Change(FYDraw, V); }
  bool XRepos() const { return FXRepos; }
  void SetXRepos(bool V) { Change(FXRepos, V); }
  bool YRepos() const { return FYRepos; }
  void SetYRepos(bool V) { Change(FYRepos, V); }
  double XAxispos() const { return FXAxispos; }
  void SetXAxispos(double V) { Change(FXAxispos, V); }
  double YAxispos() const { return FYAxispos; }
  void SetYAxispos(double V) { Change(FYAxispos, V); }
  // An empty label means the field's display name; setting one also sets the label drawn.
  const std::string& Xlabel() const { return FXlabel; }
  void SetXlabel(const std::string& V);
  const std::string& Ylabel() const { return FYlabel; }
  void SetYlabel(const std::string& V);
  bool Clip() const { return FClip; }
  void SetClip(bool V) { Change(FClip, V); }
  bool MultiGraph() const { return FMultiGraph; }
  void SetMultiGraph(bool V);  // also ends zooming and forgets the autoscaled Y range
  bool MultipleXaxes() const { return FMultipleXaxes; }
  void SetMultipleXaxes(bool V) { Change(FMultipleXaxes, V); }

  // ---- legend ----
  TLegOption LegOption() const { return FLegOption; }
  void SetLegOption(TLegOption V) { Change(FLegOption, V); }
  double Legx() const { return FLegx; }
  void SetLegx(double V) { Change(FLegx, V); }
  double Legy() const { return FLegy; }
  void SetLegy(double V) { Change(FLegy, V); }
  TAnchorOption Leganchor() const { return FLeganchor; }
  void SetLeganchor(TAnchorOption V) { Change(FLeganchor, V); }
  bool LegColors() const { return FLegColors; }
  void SetLegColors(bool V) { Change(FLegColors, V); }
  bool LegFrame() const { return FLegFrame; }
  void SetLegFrame(bool V) { Change(FLegFrame, V); }
  bool LegTransparant() const { return FLegTransparant; }
  void SetLegTransparant(bool V) { Change(FLegTransparant, V); }

  // ---- font, printing, zoom, repainting ----
  // Scales the font with the drawing's width: the font keeps its size on a drawing 160 mm wide
  // and grows or shrinks in proportion (0.5 to 3 times) on wider or narrower ones.
  bool AutoScaleFont() const { return FAutoScaleFont; }
  void SetAutoScaleFont(bool V) { Change(FAutoScaleFont, V); }
  // Left and bottom margin and plot size of the printed graph, hundredths of a millimetre; a
  // negative margin centres the graph, a size of 0 or less selects the default size.
  int PrintmmXMargin() const { return FPrintmmXMargin; }
  void SetPrintmmXMargin(int V) { Change(FPrintmmXMargin, V); }
  int PrintmmYMargin() const { return FPrintmmYMargin; }
  void SetPrintmmYMargin(int V) { Change(FPrintmmYMargin, V); }
  int PrintmmWidth() const { return FPrintmmWidth; }
  void SetPrintmmWidth(int V) { Change(FPrintmmWidth, V); }
  int PrintmmHeight() const { return FPrintmmHeight; }
  void SetPrintmmHeight(int V) { Change(FPrintmmHeight, V); }
  bool BWprint = false;      // print every curve black
  bool AllowZoom = true;     // zooming with the mouse
  int Xminzoomperc = 5;      // smallest zoom box, percent of the plot width
  int Yminzoomperc = 5;      // ... and height
  // Reads True also while the plot area is laid out and while printing.
  bool NoInvalidate() const { return FNoInvalidate || FSettingMargins || FPrinting; }
  void SetNoInvalidate(bool V) { FNoInvalidate = V; }
  bool Printing() const { return FPrinting; }

  // ---- the control ----
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { Change(FColor, V); }
  const TCanvasFont& Font() const { return FFont; }
  void SetFont(const TCanvasFont& V) { Change(FFont, V); }
  int Width() const { return FWidth; }
  void SetWidth(int V) { Change(FWidth, V); }
  int Height() const { return FHeight; }
  void SetHeight(int V) { Change(FHeight, V); }

  // ---- events ----
  TNotifyEvent BeforePaint;
  TGraphEvent BeforeGraph;  // igraph: the line-name string being drawn (1 in single-graph mode)
  TGraphEvent AfterSetDisplayNames;
  TGraphEvent AfterGraph;
  TNotifyEvent BeforeDrawLegend;
  TNotifyEvent AfterPaint;
  TDataRowValidateEvent OnDataRowValidate;
  // Called after the curves, before the legend.
  std::function<void()> DrawExtra;

  // ---- zoom gesture: mouse points in device pixels of the last screen drawing ----
  // A drag to the right and downwards over more than Xminzoomperc and Yminzoomperc percent of the
  // plot zooms into the box; a click, a smaller drag or a drag to another side unzooms. Ignored
  // before the first drawing, while printing, with AllowZoom off and for stacked graphs.
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y, bool LeftButton);
  void MouseUp(int X, int Y);
  // A band is being dragged: the host draws it from SelectOrigin to SelectMovePt.
  bool ZoomingHasStarted() const { return FZoomingHasStarted; }
  TPoint SelectOrigin() const { return FSelectOrigin; }
  TPoint SelectMovePt() const { return FSelectMovePt; }

  // ---- drawing ----
  // Screen drawing: nothing (false) while repainting is suppressed or while the curve list or
  // settings row is being edited; otherwise the canvas is filled with Color and the graph drawn
  // on it.
  virtual bool Paint(TCanvas& Canvas);
  // A picture of the graph at its size, with the screen layout, on any canvas (a vector picture,
  // an image for the clipboard), whether or not repainting is suppressed: nothing (false) while
  // the curve list or settings row is being edited.
  bool DrawToTheMetaFile(TCanvas& Canvas);
  // Printer drawing: the print layout (print size and margins, centred on the page), black
  // pens with BWprint, styled lines limited to the page.
  void PrintGraphOnCanvas(TCanvas& Canvas);
  // The one drawing path; TheCanvas must be set.
  void PaintGraphOnCanvas();

  // ---- services of descendants, frames and map drawings ----
  // Parses a line-name string into Xfldname ... Gammafldname; the count of names found.
  int DeriveFldNames(std::string_view StrWithnames);
  // How many of the eight line-name strings name a curve (at least two fields).
  int Nr_of_Curves() const;
  virtual void ReadSettingsfromTable();
  // Gives TheCanvas pen ((Pnr - 1) mod 8) + 1 (pen 1 for Pnr below 1); black when printing
  // with BWprint.
  virtual void SetCanvasPen(int Pnr);
  // The canvas font := Font, sized Font.Size * Scale.
  void ScaleFont(double Scale);
  // True unless OnDataRowValidate rejects the points dataset's current row.
  bool DataRowAccept(TDataSet& DataSet);
  // The pen of the curve list's current row: width "Width" (mm), style "Style" (pen style
  // ordinal) and colour index "Color". A missing field fails as the dataset reports it; a style
  // or width that is no pen raises EGraphError naming the field.
  void CurveStyleFromRow(TDataSet& Lines);

  // ---- axes and layout ----
  void SetMargins();
  void ScaleBothAxes();
  // Guards one axis; raises EGraphError naming Axis for a value that is no finite number.
  void CheckAxisData(double& Min, double& Max, double& Mtic, const char* Axis = "axis");
  // The data range of an axis from GetMinMax (0 to 100 when that fails), rounded by AutoAxis.
  virtual bool Autoscale(TAxistype Ax, double& Min, double& Max, double& MajTic, int& MinpMajtics,
                         int& Expon, int& Dec);
  // A nice axis for the data range (see graphs/axes.h). For the X and Y axis the major interval
  // is widened until a label fits in it on TheCanvas, and the axis counts as autoscaled.
  void AutoAxis(double DataMin, double DataMax, TAxistype Ax, double& Min, double& Max,
                double& MajTic, int& MinpMajtics, int& Expon, int& Dec);
  // AutoAxis on the two limits in either order, stored in the X or Y properties.
  void AutoXorYAxis(TAxistype Ax, double DataMin, double DataMax);
  // The range of one field over the accepted, non-null rows of the points dataset, leaving out
  // values that are no finite number (the drawing leaves those points out as well); False (after
  // a message) when the field is missing, and False when no value was found. The dataset's row
  // position is kept.
  bool GetMinMaxofField(const std::string& Fieldname, double& Min, double& Max);
  void DrawFrameandTitles();
  void DrawXaxis();
  void DrawYaxis();

  // ---- primitives: axis units, pixels, millimetres ----
  virtual int FpixX(double Xuser);
  virtual int FpixY(double Yuser);
  // The axis value of a pixel; the axis minimum on a plot of zero size.
  virtual double FUX(int Xpix);
  virtual double FUY(int Ypix);
  double Xpixperxu() const;  // 0 for an empty range
  double Ypixperyu() const;  // negative; 0 for an empty range
  void StartLine() { Dash = TDashState{}; }
  void StyledLineto(int X2, int Y2);
  void User_move_to(double Xu, double Yu);
  void User_line_to(double Xu, double Yu);
  void Move_mm_to(double dxmm, double dymm);
  void Line_mm_to(double dxmm, double dymm);
  void Pix_Move_rel(int Xpix, int Ypix);  // positive Ypix is up
  void Pix_Draw_rel(int Xpix, int Ypix);
  void Charmove(double cx, double cy);    // letters right, lines up
  void User_draw_ellipse(double X1, double Y1, double Rx, double Ry);
  // Pen width W millimetres (at least one pixel when W > 0) and style St.
  void Line_Style(double W, TPenStyle St);
  void SetCurveClipping(bool Val);
  // S placed at a point in axis units. Hor: -1 begins the text at the point, 0 centres it, 1
  // ends it there; beyond +-1 the text moves on by (|Hor| - 1) widths of "H". Ver: 1 puts its
  // top at the point, 0 centres it, -1 puts its bottom there; beyond, (|Ver| - 1) text heights.
  void Draw_Text(double Xu, double Yu, double Hor, double Ver, const std::string& S);
  void Draw_Text_dmm(double dxmm, double dymm, const std::string& S);
  // Draw_Text and Draw_Text_dmm for the labels of curves (values and names at their points,
  // texts at curve ends). A label that would cover or touch one written before in the same drawing
  // moves to the nearest place where it keeps an eighth of its height (above or below) or twice
  // that (beside) from every one, kept inside the plot when it started there. The pen moves to
  // the end of the text (its top-right corner). WithLast: the text belongs to the label asked for
  // last (a name beside a value) and, while labels are laid out, moves with it.
  void Draw_Label(double Xu, double Yu, double Hor, double Ver, const std::string& S, bool WithLast = false);
  void Draw_Label_dmm(double dxmm, double dymm, const std::string& S);
  // The label with its top-left corner wanted at device pixel (X, Y).
  void Draw_Label_pix(int X, int Y, const std::string& S, bool WithLast = false);
  // Labels go wholly inside the plot where they fit there: one that would stick out moves in
  // first. For drawings clipped to the plot (the maps), which would cut such a label.
  bool LabelsInPlot = false;

  // ---- labels laid out after the lines ----
  // Between BeginLabelLayout and EndLabelLayout the labels wait and the lines drawn in the plot
  // are kept (only those Shown accepts a point of, when given: drawing restricted to a shape).
  // EndLabelLayout writes the labels in the order asked, each clear of the labels before it and
  // of every line but those of its own LineTag, at the first of its places that is, else as near
  // as may be to its first (within two text heights); a label without such a place is left out
  // (one that belongs to another goes without it first). Grid lines are kept clear where a place
  // allows, and covered where none does.
  void BeginLabelLayout(std::function<bool(TPoint)> Shown = {});
  void EndLabelLayout();
  bool LabelLayoutActive() const { return FLayout != nullptr; }
  // Lines drawn and labels asked for meanwhile belong to this number (0: to none): a label may
  // lie on lines of its own number. NewLineTag gives a number not used before in the layout.
  int LineTag = 0;
  int NewLineTag() { return ++FLastTag; }
  // Lines drawn meanwhile are of a dense family (a map's beta lines): a label on an opaque brush
  // that finds no room clear of them may hide them.
  bool LinesUnderLabels = false;
  // The label asked for last may also stand with its point at (Xu, Yu), its texts moved as far:
  // tried in the order given, after its first point.
  void AddLabelPlace(double Xu, double Yu);
  // The same with the label's top-left corner at device pixel (X, Y).
  void AddLabelPlacePix(int X, int Y);
  // The label asked for last stands at the end of a line coming from (Xu, Yu): it may move on
  // along that line beyond its end, up to one and a half text heights, then as far straight
  // away from the line (sideways or up or down) where it stays nearer its own point than any of
  // Others (the points of the labels beside it), so that it still reads as the line's; elsewhere
  // only a little (a quarter text height).
  void AddLabelPlacesBeyond(double Xu, double Yu, std::span<const std::array<double, 2>> Others = {});
  // The boxes of the labels written so far in this drawing, in device pixels.
  const std::vector<TRect>& LabelBoxes() const { return FLabelBoxes; }
  // After a drawing: the first point left out because a plotted value is no finite number, and
  // how many more were; "" when none was. The drawing shows it in the plot's top left corner.
  std::string LeftOutNote() const;

  // ---- run-time state read and set by descendants, frames and map drawings ----
  TCanvas* TheCanvas = nullptr;  // the canvas of the drawing under way
  int Xdpix1 = 0, Xdpix2 = 0;    // device x of the plot's left and right edge
  int Ydpix1 = 0, Ydpix2 = 0;    // device y of its bottom and top edge (Ydpix1 > Ydpix2)
  int GraphWidth = 0, GraphHeight = 0;
  int xmargin1 = 0, xmargin2 = 0, ymargin1 = 0, ymargin2 = 0;
  int Ngraphs = 1, i_graph = 1, i_ypar = 1;
  std::string Xdisplayname;
  TOneBased<std::string, 8> Ydisplayname;
  bool MarginsSet = false;
  bool XAutoscaled = false, YAutoscaled = false;
  bool Zooming = false;
  double Xminzoom = 0, Xmaxzoom = 0, Yminzoom = 0, Ymaxzoom = 0;
  TDashState Dash;  // the pattern of the styled line under way

  // ---- legend layout, and the item being drawn ----
  int LegCount = 0;       // items
  int Legitemwidth = 0;   // widest text and margins
  int Legitemheight = 0;  // text height of "H"
  int Legcols = 0, Legrows = 0;
  int LegWidth = 0, LegHeight = 0;
  TRect Legrect;          // the legend box
  int Legitemx = 0, Legitemy = 0;  // top-left anchor of the item being drawn
  int Legitemnr = 0;      // its number; the curve's number for the legend texts Leg1 .. Leg8
  std::string LegS;       // its text

 protected:
  virtual bool GetMinMax(TAxistype Ax, double& Min, double& Max) = 0;
  virtual void DrawCurve(int iypar) = 0;
  virtual void DrawCurves() = 0;
  // Legend: laid out by SetMargins, drawn after the curves. The items are the rows of the curve
  // list when it has a field "LegString", else the legend texts Leg1 .. Leg8 that are set.
  virtual void SetLegcountandItemwidth();
  virtual void SetLegitemheight();
  void DefineLegendSize();
  void DefineLegendRect();
  virtual void DrawLegend();
  // One item at Legitemx, Legitemy with text LegS; the pen is set.
  virtual void DrawLegitem() = 0;

  // True when Value, of field Field in row Row (counted from 1) of the points dataset, is a
  // finite number; otherwise the point is noted as left out of this drawing.
  bool PlottableValue(double Value, const std::string& Field, int Row);

  // Reads one axis's settings from the settings row: the fields Prefix + "min", "max", "MTic",
  // ... go to the X or Y axis (Onto). KeepAutoscaledRange: an axis scaled from the data keeps its
  // range, ticks, exponent and decimals (the graph's own axes); otherwise the field Prefix +
  // "autoscale" is read too and the range always (another axis of the data shown on this one).
  void ReadAxisSettings(TDataSet& Row, const std::string& Prefix, TAxistype Onto, bool KeepAutoscaledRange);

  TDataSet* PointsDataSet() const { return FPointsLink.DataSet(); }
  TDataSet* LinesDataSet() const { return FLinesLink.DataSet(); }
  TDataSet* SetsDataSet() const { return FSetsLink.DataSet(); }

  std::string Xlab, Ylab;
  std::string Xfldname, Yfldname, Zfldname, Psifldname, Gammafldname;
  bool Unzoomed = false;
  double FXmin_nozoom = 0, FXmax_nozoom = 100, FYmin_nozoom = 0, FYmax_nozoom = 100;

  // Stores a changed value and repaints.
  template <class T>
  void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }

 private:
  void GraphDataChange();
  void SetDisplayNamesMulti();
  void SetDisplayNamesSingle();
  // The display name of a field of the points dataset, line breaks shown as blanks.
  std::string FieldDisplayName(const std::string& Field) const;
  double FontScaleFactor();
  // Top-left corner of S placed by Draw_Text.
  TPoint TextCorner(double Xu, double Yu, double Hor, double Ver, const std::string& S);
  // Writes S as a label with its top-left corner at Wanted or, when a label box there would
  // cover an earlier one, at the nearest free place; keeps its box. While labels are laid out,
  // the label waits instead (Anchor: its point).
  void WriteLabel(TPoint Wanted, const std::string& S, TPoint Anchor, bool WithLast);
  void KeepLine(TPoint A, TPoint B);
  // The straight grid lines of both axes, as the label layout's background.
  void KeepGridLines();

  TDataLink FPointsLink, FSetsLink, FLinesLink;
  TOneBased<std::string, 8> FLinenames, FLeg;
  TOneBased<TPen, 8> FPens;
  TOneBased<std::string, 5> FTitles;
  bool FDateTimeTitle = true;
  std::string FDateTimeTitleFormat = "h:mm  mmmm d, yyyy";
  bool FFrame = false;
  double FXmin = 0, FXmax = 100, FYmin = 0, FYmax = 100;
  double FXMtic = 10, FYMtic = 10;
  int FXminpmajtics = 2, FYminpmajtics = 2;
  double FXLMAjtic = 5, FYLMAjtic = 5;
  int FXDec = 2, FYDec = 2, FXExp10 = 0, FYExp10 = 0, FXFieldw = 7, FYFieldw = 7;
  TGridOption FXGridopt = goMajor, FYGridopt = goMajor;
  bool FXautoScale = false, FYautoScale = false;
  bool FXDraw = true, FYDraw = true, FXRepos = false, FYRepos = false;
  double FXAxispos = 0, FYAxispos = 0;
  std::string FXlabel, FYlabel;
  bool FClip = false, FMultiGraph = false, FMultipleXaxes = false;
  TLegOption FLegOption = loNone;
  double FLegx = 0, FLegy = 0;
  TAnchorOption FLeganchor = aoBottomLeft;
  bool FLegColors = false, FLegFrame = false, FLegTransparant = false;
  bool FAutoScaleFont = false;
  int FPrintmmXMargin = -1, FPrintmmYMargin = -1, FPrintmmWidth = 0, FPrintmmHeight = 0;
  bool FNoInvalidate = false, FSettingMargins = false, FPrinting = false;
  bool FZoomingHasStarted = false;
  TPoint FSelectOrigin, FSelectMovePt;
  TColor FColor = 0xFF000005;  // the window colour
  TCanvasFont FFont;
  int FWidth = 165, FHeight = 165;
  std::vector<TRect> FLabelBoxes;
  // Labels waiting for the lines: their texts (the first is the label, the others belong to it),
  // the brush they are written on, their point and the other places they may take.
  struct TWaitingLabel {
    struct TPart {
      std::string Text;
      TCanvasFont Font;
      TRect Box;
    };
    std::vector<TPart> Parts;
    TBrush Brush;
    TPoint Anchor;
    std::vector<TPoint> Places;
    int Tag = 0;
    int Reach = -1;  // how far it may move from its first place; -1: two text heights
  };
  std::unique_ptr<TLabelLayout> FLayout;
  std::vector<TWaitingLabel> FWaiting;
  std::function<bool(TPoint)> FShown;
  int FLastTag = 0;
  // Points of this drawing left out for a value that is no finite number: how many, and the first.
  int FLeftOut = 0;
  std::string FLeftOutField;
  int FLeftOutRow = 0;
};

}  // namespace vyn
