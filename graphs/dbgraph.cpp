// TDBGraph: settings, data binding, pens and fonts, and the drawing pipeline.
#include "graphs/dbgraph.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

// ---- free services ---------------------------------------------------------------------------------

TLineFieldNames ParseLineNames(std::string_view S) {
  // Each pass takes one name off the front of S: quoted text whole, otherwise the text up to the
  // next blank plus a unit in brackets. Time [h] "Flow rate" gives the names Time [h] and Flow
  // rate with Count 2; slots for which no text is left stay empty and are not counted.
  TLineFieldNames R;
  const auto SkipBlanks = [&S] {
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
  };
  for (std::string& Name : R.Names) {
    SkipBlanks();
    if (!S.empty() && S.front() == '"') {
      const std::size_t Close = S.find('"', 1);
      if (Close == std::string_view::npos) {
        S = {};  // an open quote swallows the rest: no name
      } else {
        Name = std::string(S.substr(1, Close - 1));
        S.remove_prefix(Close + 1);
      }
    } else {
      const std::size_t End = std::min(S.find(' '), S.size());
      Name = std::string(S.substr(0, End));
      S.remove_prefix(End);
      SkipBlanks();
      // A unit in brackets belongs to the name before it.
      if (!S.empty() && S.front() == '[') {
        const std::size_t UnitEnd = std::min(S.find(' '), S.size());
        Name += " " + std::string(S.substr(0, UnitEnd));
        S.remove_prefix(UnitEnd);
        SkipBlanks();
      }
    }
    if (!Name.empty()) ++R.Count;
  }
  return R;
}

TColor GetForegroundColor(int Index) {
  // The standard 16-colour palette.
  static constexpr std::array<TColor, 16> Palette = {
      RGBColor(0, 0, 0),       RGBColor(128, 0, 0),   RGBColor(0, 128, 0),   RGBColor(128, 128, 0),
      RGBColor(0, 0, 128),     RGBColor(128, 0, 128), RGBColor(0, 128, 128), RGBColor(192, 192, 192),
      RGBColor(128, 128, 128), RGBColor(255, 0, 0),   RGBColor(0, 255, 0),   RGBColor(255, 255, 0),
      RGBColor(0, 0, 255),     RGBColor(255, 0, 255), RGBColor(0, 255, 255), RGBColor(255, 255, 255)};
  // A colour index outside the palette draws black rather than a stray colour.
  return Index >= 0 && Index < 16 ? Palette[std::size_t(Index)] : clBlack;
}

// ---- construction and properties -------------------------------------------------------------------

TDBGraph::TDBGraph() {
  FLinenames[1] = "X Y";
  // A change of the points data asks for a new autoscale at the next drawing.
  FPointsLink.OnDataChange = [this] { GraphDataChange(); };
  StartLine();
}

// The link's own destructor detaches it and calls OnDataChange, which would reach into a graph
// whose members are already being destroyed, so the handler has to go first.
TDBGraph::~TDBGraph() { FPointsLink.OnDataChange = nullptr; }

void TDBGraph::Invalidate() {
  if (!NoInvalidate() && OnInvalidate) OnInvalidate();
}

void TDBGraph::GraphDataChange() {
  XAutoscaled = false;
  YAutoscaled = false;
}

void TDBGraph::SetLinenames(int i, const std::string& Value) {
  if (FLinenames[i] == Value) return;
  FLinenames[i] = Value;
  XAutoscaled = false;
  YAutoscaled = false;
  Invalidate();
}

void TDBGraph::SetPen(int i, const TPen& Value) {
  FPens[i] = Value;
  Invalidate();
}

void TDBGraph::SetXminpmajtics(int V) { Change(FXminpmajtics, std::clamp(V, 1, 100)); }
void TDBGraph::SetYminpmajtics(int V) { Change(FYminpmajtics, std::clamp(V, 1, 100)); }

void TDBGraph::SetXautoScale(bool V) {
  if (V == FXautoScale) return;
  FXautoScale = V;
  XAutoscaled = false;
  Zooming = false;
  Unzoomed = false;
  Invalidate();
}

void TDBGraph::SetYautoScale(bool V) {
  if (V == FYautoScale) return;
  FYautoScale = V;
  YAutoscaled = false;
  Zooming = false;
  Unzoomed = false;
  Invalidate();
}

void TDBGraph::SetXlabel(const std::string& V) {
  if (V == FXlabel) return;
  FXlabel = V;
  Xlab = V;
  Invalidate();
}

void TDBGraph::SetYlabel(const std::string& V) {
  if (V == FYlabel) return;
  FYlabel = V;
  Ylab = V;
  Invalidate();
}

void TDBGraph::SetMultiGraph(bool V) {
  if (V == FMultiGraph) return;
  FMultiGraph = V;
  YAutoscaled = false;
  Zooming = false;
  Invalidate();
}

// ---- line names, settings row, pens, fonts ---------------------------------------------------------

int TDBGraph::DeriveFldNames(std::string_view StrWithnames) {
  // The five names are shared state and overwritten on each call, so they hold the curve derived
  // last. A result below 2 means X or Y is missing and the slot has no curve to draw.
  const TLineFieldNames N = ParseLineNames(StrWithnames);
  Xfldname = N.Names[0];
  Yfldname = N.Names[1];
  Zfldname = N.Names[2];
  Psifldname = N.Names[3];
  Gammafldname = N.Names[4];
  return N.Count;
}

int TDBGraph::Nr_of_Curves() const {
  int n = 0;
  for (int i = 1; i <= 8; ++i)
    if (ParseLineNames(FLinenames[i]).Count >= 2) ++n;
  return n;
}

namespace {

// Reads the settings row (or a row of the curve list), naming the field in every complaint.
class TSettingsRow {
 public:
  // Keeps a reference to the dataset and the bare pointer What, so both must outlive the reader.
  // Values come from the dataset's current row, and a missing field raises through FieldByName.
  explicit TSettingsRow(TDataSet& D, const char* What = "Graph settings") : FD(D), FWhat(What) {}
  bool Bool(const std::string& F) { return FD.AsBoolean(FD.FieldByName(F)); }
  std::string Str(const std::string& F) { return FD.AsString(FD.FieldByName(F)); }
  double Float(const std::string& F) {
    const double V = FD.AsFloat(FD.FieldByName(F));
    if (!std::isfinite(V)) throw EGraphError(Where(F) + "is no finite number");
    return V;
  }
  // Integers beyond a million are no setting any graph can use: a damaged row.
  int Int(const std::string& F) {
    const std::int64_t V = FD.AsInteger(FD.FieldByName(F));
    if (V < -1000000 || V > 1000000) throw EGraphError(Where(F) + "holds " + std::to_string(V) + ", out of range");
    return int(V);
  }
  int Ordinal(const std::string& F, int Last, const char* What) {
    // Checked before the caller casts to an enum, so no number beyond the last enumerator gets
    // into a setting.
    const int V = Int(F);
    if (V < 0 || V > Last)
      throw EGraphError(Where(F) + "holds " + std::to_string(V) + ", which is no " + What + " (0.." +
                        std::to_string(Last) + ")");
    return V;
  }
  // Millimetres to hundredths of a millimetre.
  int Hundredths(const std::string& F) {
    const double V = Float(F) * 100;
    // 1e9 lies below the int limit of about 2.1e9, so the cast is defined. Rounding matters where
    // the product falls just short: 0.29 * 100 is slightly under 29 in a double and would be cut
    // to 28.
    if (std::fabs(V) > 1e9) throw EGraphError(Where(F) + "is out of range");
    return int(std::nearbyint(V));
  }

 private:
  std::string Where(const std::string& F) const { return std::string(FWhat) + ": field \"" + F + "\" "; }
  TDataSet& FD;
  const char* FWhat;
};

}  // namespace

// P is the prefix of the field names and Onto the axis that takes the values, so the two can
// differ. With KeepAutoscaledRange the caller must have set the autoscale switch already, and a
// range found by autoscaling survives; without it the switch is read here and the range comes from
// the row.
void TDBGraph::ReadAxisSettings(TDataSet& Row, const std::string& P, TAxistype Onto, bool KeepAutoscaledRange) {
  TSettingsRow R(Row);
  const auto F = [&P](const char* Suffix) { return P + Suffix; };
  const bool X = Onto == atXaxis;
  bool& AutoScale = X ? FXautoScale : FYautoScale;
  bool& Autoscaled = X ? XAutoscaled : YAutoscaled;
  if (!KeepAutoscaledRange) AutoScale = R.Bool(F("autoscale"));
  // The stored range is skipped only when three things hold: keeping is asked for, autoscale is on
  // and the range is already computed. Otherwise the row's range goes in and the flag falls, so an
  // axis with autoscale on counts as not yet scaled.
  if (!KeepAutoscaledRange || !Autoscaled || !AutoScale) {
    (X ? FXmin : FYmin) = R.Float(F("min"));
    (X ? FXmax : FYmax) = R.Float(F("max"));
    (X ? FXMtic : FYMtic) = R.Float(F("MTic"));
    (X ? FXminpmajtics : FYminpmajtics) = R.Int(F("MinpMajtics"));
    (X ? FXExp10 : FYExp10) = R.Int(F("Exp10"));
    (X ? FXDec : FYDec) = R.Int(F("Dec"));
    Autoscaled = false;
  }
  (X ? FXLMAjtic : FYLMAjtic) = R.Float(F("LMAjtic%"));
  (X ? FXFieldw : FYFieldw) = R.Int(F("Fieldw"));
  (X ? FXlabel : FYlabel) = R.Str(F("label"));
  (X ? FXGridopt : FYGridopt) = TGridOption(R.Ordinal(F("gridopt"), goPolarMajMin, "grid option"));
  (X ? FXRepos : FYRepos) = R.Bool(F("RePos"));
  (X ? FXAxispos : FYAxispos) = R.Float(F("axispos"));
  (X ? FXDraw : FYDraw) = R.Bool(F("draw"));
}

void TDBGraph::ReadSettingsfromTable() {
  TDataSet* D = SetsDataSet();
  // Without an open, filled settings table the properties stay as they are.
  if (!FSetsLink.Active() || !D || D->IsEmpty()) return;
  TSettingsRow R(*D);
  FFrame = R.Bool("Frame");
  FTitles[1] = R.Str("Title1");
  FTitles[2] = R.Str("Title2");
  FPrintmmXMargin = R.Hundredths("PrX1Marginmm");
  FPrintmmYMargin = R.Hundredths("PrY1Marginmm");
  FPrintmmWidth = R.Hundredths("PrGraphWidthmm");
  FPrintmmHeight = R.Hundredths("PrGraphHeightmm");
  // Both switches come before ReadAxisSettings, which tests them but does not read them itself
  // when told to keep an autoscaled range.
  FXautoScale = R.Bool("Xautoscale");
  FYautoScale = R.Bool("Yautoscale");
  ReadAxisSettings(*D, "X", atXaxis, true);
  ReadAxisSettings(*D, "Y", atYaxis, true);
  FLegOption = TLegOption(R.Ordinal("LegOptions", loBelow, "legend option"));
  FLegx = R.Float("Legx%");
  FLegy = R.Float("Legy%");
  FLeganchor = TAnchorOption(R.Ordinal("Leganchor", aoBottomRight, "legend anchor"));
  FLegColors = R.Bool("LegColors");
  FLegFrame = R.Bool("LegFrame");
  FLegTransparant = R.Bool("LegTransparant");
}

// Curve 8 takes pen 8 and curve 9 pen 1 again, as (9 - 1) % 8 + 1 is 1. Printing with BWprint
// keeps the pen's other properties and replaces just the colour.
void TDBGraph::SetCanvasPen(int Pnr) {
  // Pens repeat every 8 curves; a number below 1 has no pen of its own and takes the first.
  const int i = Pnr < 1 ? 1 : (Pnr - 1) % 8 + 1;
  if (!TheCanvas) throw EGraphError("The graph has no canvas to draw on");
  TCanvas& C = *TheCanvas;
  C.Pen = FPens[i];
  if (FPrinting && BWprint) C.Pen.Color = clBlack;
}

// Needs a canvas in place, as the colour is set on its pen directly. The three fields are read and
// checked before the pen changes, so a damaged row leaves the pen alone.
void TDBGraph::CurveStyleFromRow(TDataSet& Lines) {
  TSettingsRow R(Lines, "Curve list");
  const double Width = R.Float("Width");
  // A pen wider than a sheet of paper is a damaged row, not a line.
  if (Width < 0 || Width > 100) throw EGraphError("Curve list: field \"Width\" holds " + FloatToStr(Width) + " mm, no line width");
  const TPenStyle Style = TPenStyle(R.Ordinal("Style", psInsideFrame, "pen style"));
  const int Color = R.Int("Color");
  Line_Style(Width, Style);
  TheCanvas->Pen.Color = GetForegroundColor(Color);
}

double TDBGraph::FontScaleFactor() {
  const double Dpi = std::max(1, TheCanvas->DpiX());
  double mm;
  // Printing takes the set width, held in hundredths of a millimetre, or 70 % of the page when
  // none is set.
  if (FPrinting)
    mm = FPrintmmWidth > 0 ? FPrintmmWidth / 100.0 : 0.7 * TheCanvas->PageWidth() / Dpi * 25.4;
  else
    mm = FWidth / Dpi * 25.4;
  // A width of 160 mm is scale 1. A graph 800 pixels wide at 96 dpi is about 212 mm and gives
  // 1.32; below 80 mm the factor stays at 0.5, above 480 mm at 3.
  return std::clamp(mm / 160.0, 0.5, 3.0);
}

void TDBGraph::ScaleFont(double Scale) {
  if (!TheCanvas) throw EGraphError("The graph has no canvas to draw on");
  // Starts from FFont each time, so repeated calls do not build up.
  TCanvasFont F = FFont;
  double Size = F.Size * Scale;
  if (FAutoScaleFont) Size *= FontScaleFactor();
  // A product that is not finite cannot be turned into an int, so the unscaled size is used;
  // otherwise 13.2 becomes 13, kept within 1 to 1000.
  F.Size = std::isfinite(Size) ? int(std::clamp(std::nearbyint(Size), 1.0, 1000.0)) : FFont.Size;
  TheCanvas->Font = F;
}

bool TDBGraph::DataRowAccept(TDataSet& DataSet) {
  bool Accept = true;
  if (OnDataRowValidate) OnDataRowValidate(this, DataSet, Accept);
  return Accept;
}

// ---- the drawing pipeline -----------------------------------------------------------------------------

namespace {

bool Editing(const TDataSet* D) {
  return D && (D->State() == TDataSetState::dsEdit || D->State() == TDataSetState::dsInsert);
}

// Keeps the canvas (and the printing flag) of a drawing to that drawing.
class TDrawingScope {
 public:
  // Slot and Printing are references to the graph's members. Their old values are saved before the
  // body overwrites them, so the destructor restores them even when drawing throws, and a nested
  // drawing returns to the outer canvas.
  TDrawingScope(TCanvas*& Slot, TCanvas& Canvas, bool& Printing, bool Print)
      : FSlot(Slot), FOld(Slot), FPrinting(Printing), FOldPrinting(Printing) {
    FSlot = &Canvas;
    FPrinting = Print;
  }
  ~TDrawingScope() {
    FSlot = FOld;
    FPrinting = FOldPrinting;
  }
  TDrawingScope(const TDrawingScope&) = delete;
  TDrawingScope& operator=(const TDrawingScope&) = delete;

 private:
  TCanvas*& FSlot;
  TCanvas* FOld;
  bool& FPrinting;
  bool FOldPrinting;
};

}  // namespace

bool TDBGraph::Paint(TCanvas& Canvas) {
  if (NoInvalidate()) return false;
  return DrawToTheMetaFile(Canvas);
}

bool TDBGraph::DrawToTheMetaFile(TCanvas& Canvas) {
  // A half-edited curve list or settings row may hold values that do not fit together, so nothing
  // is drawn until it is posted or cancelled; false tells the caller that the canvas is untouched.
  if (Editing(LinesDataSet()) || Editing(SetsDataSet())) return false;
  TDrawingScope Scope(TheCanvas, Canvas, FPrinting, false);
  Canvas.Brush = {FColor, bsSolid};
  Canvas.FillRect(Canvas.ClipRect());
  PaintGraphOnCanvas();
  return true;
}

void TDBGraph::PrintGraphOnCanvas(TCanvas& Canvas) {
  // With FPrinting set, SetCanvasPen and FontScaleFactor take their print branches. The background
  // is not filled here, unlike in DrawToTheMetaFile.
  TDrawingScope Scope(TheCanvas, Canvas, FPrinting, true);
  PaintGraphOnCanvas();
}

std::string TDBGraph::FieldDisplayName(const std::string& Field) const {
  const TDataSet& D = *PointsDataSet();
  std::string S = D.DisplayName(D.FieldByName(Field));
  for (std::size_t p; (p = S.find("\r\n")) != std::string::npos;) S.replace(p, 2, " ");
  return S;
}

void TDBGraph::SetDisplayNamesMulti() {
  // The names come first, since the lines below read them. For each axis a set label wins, then
  // the caption of the field, then the bare field name. With a label the field is not looked up,
  // so a missing one raises nothing here.
  DeriveFldNames(FLinenames[i_ypar]);
  const TDataSet* D = PointsDataSet();
  const bool HasFields = D && D->FieldCount() > 0;
  Xdisplayname = !FXlabel.empty() ? FXlabel : HasFields ? FieldDisplayName(Xfldname) : std::string();
  if (Xdisplayname.empty()) Xdisplayname = Xfldname;
  std::string& Y = Ydisplayname[i_ypar];
  Y = !FYlabel.empty() ? FYlabel : HasFields ? FieldDisplayName(Yfldname) : std::string();
  if (Y.empty()) Y = Yfldname;
}

void TDBGraph::SetDisplayNamesSingle() {
  // The curves share one X axis, so the X name of the last usable slot stands. After the loop the
  // shared field names are those of slot 8, whatever it holds.
  Xdisplayname.clear();
  const TDataSet* D = PointsDataSet();
  for (int i = 1; i <= 8; ++i) {
    Ydisplayname[i].clear();
    if (DeriveFldNames(FLinenames[i]) < 2 || !Browsing(D)) continue;
    if (D->FieldCount() == 0) {
      Xdisplayname = Xfldname;
      Ydisplayname[i] = Yfldname;
    } else {
      Xdisplayname = FieldDisplayName(Xfldname);
      Ydisplayname[i] = FieldDisplayName(Yfldname);
    }
  }
}

// The order matters: settings before margins and scaling, scaling before the axes, axes before the
// curves, and the legend and note after them so that they lie on top. Handlers run between the
// steps and may change what comes next.
void TDBGraph::PaintGraphOnCanvas() {
  if (!TheCanvas) throw EGraphError("The graph has no canvas to draw on");
  if (BeforePaint) BeforePaint(this);
  ReadSettingsfromTable();
  FLabelBoxes.clear();  // labels of the last drawing no longer block this one's
  FLeftOut = 0;
  i_graph = 1;
  i_ypar = 1;
  if (FMultiGraph) {
    // One graph per curve, stacked from the top.
    Ngraphs = Nr_of_Curves();
    for (int Curve = 1; Curve <= 8; ++Curve) {
      if (ParseLineNames(FLinenames[Curve]).Count < 2) continue;
      // i_ypar is the curve's slot, i_graph its place in the stack: with curves in slots 1 and 3,
      // the second graph has i_graph 2 and i_ypar 3.
      i_ypar = Curve;
      SetMargins();
      // Clipping left on by the previous curve would still be in force while this graph's axes are
      // drawn.
      SetCurveClipping(false);
      if (BeforeGraph) BeforeGraph(this, i_ypar);
      SetDisplayNamesMulti();
      if (AfterSetDisplayNames) {
        AfterSetDisplayNames(this, i_ypar);
        SetMargins();  // the handler may have changed titles or labels
      }
      Xlab = Xdisplayname;
      Ylab = Ydisplayname[i_ypar];
      ScaleBothAxes();
      if (i_graph == 1) DrawFrameandTitles();
      DrawXaxis();
      DrawYaxis();
      if (FClip) SetCurveClipping(true);
      DrawCurve(i_ypar);
      if (AfterGraph) AfterGraph(this, i_ypar);
      ++i_graph;
    }
  } else {
    Ngraphs = 1;
    SetMargins();
    SetCurveClipping(false);
    if (BeforeGraph) BeforeGraph(this, 1);
    SetDisplayNamesSingle();
    if (AfterSetDisplayNames) {
      AfterSetDisplayNames(this, 1);
      SetMargins();
    }
    // One set label is enough for both to be used as they stand, so the other axis may have an
    // empty label.
    if (!FXlabel.empty() || !FYlabel.empty()) {
      Xlab = FXlabel;
      Ylab = FYlabel;
    } else {
      Xlab = Xdisplayname;
      Ylab = Nr_of_Curves() < 2 ? Ydisplayname[1] : std::string();
    }
    i_ypar = 1;
    ScaleBothAxes();
    DrawFrameandTitles();
    DrawXaxis();
    DrawYaxis();
    if (FClip) SetCurveClipping(true);
    DrawCurves();
    if (AfterGraph) AfterGraph(this, 1);
  }
  if (DrawExtra) DrawExtra();
  // The legend and the note may lie outside the plot area, so clipping ends first.
  SetCurveClipping(false);
  if (BeforeDrawLegend) BeforeDrawLegend(this);
  DrawLegend();
  if (FLeftOut > 0) {
    // A gap in a curve is no sign of a value that is no number: the graph says which it was.
    ScaleFont(1);
    TCanvas& C = *TheCanvas;
    C.Font.Color = RGBColor(255, 0, 0);
    C.Brush = {FColor, bsSolid};
    C.TextOut(Xdpix1 + C.TextWidth("X") / 2, Ydpix2 + C.TextHeight("X") / 4, LeftOutNote());
    C.Brush.Style = bsClear;
  }
  if (AfterPaint) AfterPaint(this);
}

bool TDBGraph::PlottableValue(double Value, const std::string& Field, int Row) {
  if (std::isfinite(Value)) return true;
  // Keeps the field and row of the first bad value and just counts the later ones.
  if (FLeftOut++ == 0) {
    FLeftOutField = Field;
    FLeftOutRow = Row;
  }
  return false;
}

std::string TDBGraph::LeftOutNote() const {
  if (FLeftOut == 0) return {};
  std::string S = "Left out: \"" + FLeftOutField + "\" is no finite number in row " + std::to_string(FLeftOutRow);
  // The first value is named above, so the rest is one less: a count of 3 ends in "and 2 more
  // points", a count of 2 in "and 1 more point".
  if (FLeftOut > 1) S += ", and " + std::to_string(FLeftOut - 1) + (FLeftOut == 2 ? " more point" : " more points");
  return S;
}

}  // namespace vyn
