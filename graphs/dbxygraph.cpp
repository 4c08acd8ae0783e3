#include "graphs/dbxygraph.h"

#include <algorithm>
#include <cmath>

#include "support/jzutil.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// The first character of a UTF-8 text; a blank for an empty text.
std::string FirstChar(std::string_view S) {
  if (S.empty()) return " ";
  std::size_t n = 1;
  while (n < S.size() && (static_cast<unsigned char>(S[n]) & 0xC0) == 0x80) ++n;
  return std::string(S.substr(0, n));
}

void FieldNotFound(const std::string& Name) { ShowMessage("Error: Field \"" + Name + "\" not found !"); }
void NoFieldNames() { ShowMessage("Error: No field names in properties !"); }


}  // namespace

TDBXYGraph::TDBXYGraph() {
  for (int i = 1; i <= 8; ++i) FSymbols[i] = " ";
}

void TDBXYGraph::SetSymbol(int Index, std::string_view Value) {
  std::string& S = FSymbols[Index];
  const std::string New = FirstChar(Value);
  if (S == New) return;
  S = New;
  Invalidate();
}

TTableBreakType TDBXYGraph::ReadBreak() {
  TDataSet* D = PointsDataSet();
  const int F = D ? D->FindField("Comment") : -1;
  if (F < 0) return tbtNone;
  const std::string S = UpperCase(D->AsString(F));
  if (S.find("<AUTO-BREAK>") != std::string::npos) return tbtAuto;
  if (S.find("<GROUP>") != std::string::npos) return tbtGroup;
  if (S.find("BREAK") != std::string::npos) return tbtStandard;
  return tbtNone;
}

// ---- ranges ----------------------------------------------------------------------------------------

bool TDBXYGraph::WidenByField(const std::string& Field, double& Min, double& Max) {
  double Lo, Hi;
  if (!GetMinMaxofField(Field, Lo, Hi)) return false;
  Min = std::min(Min, Lo);
  Max = std::max(Max, Hi);
  return true;
}

bool TDBXYGraph::GetMinMax(TAxistype Ax, double& Min, double& Max) {
  Min = 1e30;
  Max = -1e30;
  if (Ax != atXaxis && Ax != atYaxis) return false;
  const auto CurveField = [&] { return Ax == atXaxis ? Xfldname : Yfldname; };
  if (TDataSet* L = LinesDataSet()) {
    if (!Browsing(L)) return false;
    TDisableControls Quiet(L);
    TBookmarkScope Back(*L);
    const int XName = L->FindField("Xname"), YName = L->FindField("Yname");
    const bool OwnNames = XName >= 0 && YName >= 0;
    bool Used = false;
    int i = 1;
    for (L->First(); !L->Eof(); L->Next()) {
      if (OwnNames) {
        if (!WidenByField(L->AsString(Ax == atXaxis ? XName : YName), Min, Max)) return false;
        Used = true;
        continue;
      }
      if (i > 8) break;
      if (DeriveFldNames(Linenames(i)) >= 2) {
        if (!WidenByField(CurveField(), Min, Max)) return false;
        Used = true;
      } else if (i == 1) {
        NoFieldNames();
        return false;
      }
      ++i;
    }
    return Used && Min - 1e-14 < Max;
  }
  if (MultiGraph()) {
    if (DeriveFldNames(Linenames(i_ypar)) < 2) {
      NoFieldNames();
      return false;
    }
    if (!WidenByField(CurveField(), Min, Max)) return false;
    return Min - 1e-14 <= Max;
  }
  for (int i = 1; i <= 8; ++i) {
    if (DeriveFldNames(Linenames(i)) < 2) continue;
    if (!WidenByField(CurveField(), Min, Max)) return false;
  }
  return Min - 1e-14 <= Max;
}

// ---- curves -----------------------------------------------------------------------------------------

void TDBXYGraph::DrawCurves() {
  TDataSet* D = PointsDataSet();
  if (!Browsing(D) || D->IsEmpty()) return;
  TDisableControls QuietPoints(D);
  TDataSet* L = LinesDataSet();
  if (!L) {
    TheCanvas->Pen = Pen(1);
    for (int i = 1; i <= 8; ++i) DrawCurve(i);
    return;
  }
  if (!Browsing(L)) return;  // the curve list being edited: no curves until it is posted
  TDisableControls QuietLines(L);
  TBookmarkScope Back(*L);
  const int XName = L->FindField("Xname"), YName = L->FindField("Yname");
  const int SymbolF = L->FindField("Symbol"), LegF = L->FindField("LegString");
  const bool OwnNames = XName >= 0 && YName >= 0;
  int i = 1;
  for (L->First(); !L->Eof() && (OwnNames || i <= 8); L->Next()) {
    SymbolChar = SymbolF >= 0 && !L->IsNull(SymbolF) ? FirstChar(L->AsString(SymbolF)) : " ";
    LegStr = LegOption() == loAtCurves && LegF >= 0 ? L->AsString(LegF) : std::string();
    CurveStyleFromRow(*L);
    TheCanvas->Font.Color = TheCanvas->Pen.Color;
    if (OwnNames) {
      DrawCurveWithFields(L->AsString(XName), L->AsString(YName), L->AsString(L->FieldByName("Zname")),
                          L->AsString(L->FieldByName("Z2name")));
      continue;
    }
    const TLineFieldNames N = ParseLineNames(Linenames(i));
    if (N.Count >= 2) {
      DrawCurveWithFields(N.Names[0], N.Names[1], N.Names[2], N.Names[3]);
    } else if (i == 1) {
      NoFieldNames();
      return;
    }
    ++i;
  }
}

void TDBXYGraph::DrawCurve(int iypar) {
  const int j = MultiGraph() ? 1 : iypar;
  const TLineFieldNames N = ParseLineNames(Linenames(iypar));
  if (N.Count < 2) return;
  SetCanvasPen(j);
  TheCanvas->Font.Color = TheCanvas->Pen.Color;
  SymbolChar = GetSymbol(j);
  LegStr = Leg(j);
  DrawCurveWithFields(N.Names[0], N.Names[1], N.Names[2], N.Names[3]);
}

// The state of one DrawCurveWithFields call: group g, segment n within the group, point k within
// the segment, and which labels have been written.
struct TDBXYGraph::TCurveDrawing {
  TDBXYGraph& G;
  TDataSet& D;
  TCanvas& C;
  const std::string& Xname;
  const std::string& Yname;
  const std::string& Zname;
  const std::string& Z2name;
  int fx, fy, fz, fz2;
  bool OwnPens;  // segments (or carpet groups) take the next pens
  int g = 1, n = 1, k = 0;
  int Row = 1;  // of the points dataset, counted from 1
  bool ZValueDone = false, ZNameDone = false, Z2NameDone = false;

  double X() const { return D.AsFloat(fx); }
  double Y() const { return D.AsFloat(fy); }
  // A point is drawn when it has both values, the owner accepts its row and both are numbers
  // (a point left out for that is named by the graph).
  bool Accepted() {
    return !D.IsNull(fy) && G.DataRowAccept(D) && G.PlottableValue(Y(), Yname, Row) &&
           G.PlottableValue(X(), Xname, Row);
  }
  void Next() {
    D.Next();
    ++Row;
  }
  void CurvePen() { G.SetCanvasPen(G.FCarpet ? g : n); }

  // Writes a label offset from the point in millimetres, clear of the labels written before; the
  // pen and the curve's pattern stay where they were.
  void Label(double dxmm, double dymm, const std::string& S) {
    const TPoint P = C.PenPos();
    const TDashState Pattern = G.Dash;
    C.Font.Color = C.Pen.Color;
    G.Draw_Label_dmm(dxmm, dymm, S);
    C.MoveTo(P.X, P.Y);
    G.Dash = Pattern;
  }

  std::string ValueText(const std::string& Format, bool Trim, int Field) const {
    const std::string S = FormatFloat(Format, D.AsFloat(Field));
    return Trim ? TrimNumZeroes(S) : S;
  }

  // The Z value of every segment (its name once) and the Z2 value of every point number (its
  // name once), at the point just drawn.
  void Labels() {
    const bool FirstGroupOr = g <= 1;
    if (!ZValueDone && k >= G.FZlegpos && fz >= 0) {
      if (FirstGroupOr || G.FLegGroupRepeat) Label(G.FZleghor, G.FZlegver, ValueText(G.FZformat, G.FZlegtrimzeroes, fz));
      ZValueDone = true;
      if (!ZNameDone && n >= G.FZlabpos) {
        if (FirstGroupOr || G.FLabelGroupRepeat) Label(G.FZlabhor, G.FZlabver, Zname);
        ZNameDone = true;
      }
    }
    if (k < 1) return;
    if (G.FZ2Written.size() < std::size_t(k)) G.FZ2Written.resize(std::size_t(k), false);
    if (n >= G.FZ2legpos && !G.FZ2Written[std::size_t(k - 1)] && fz2 >= 0) {
      // The Z2 labels belong to the cross lines and take their pen; the curve keeps its own.
      const TPen CurvePenNow = C.Pen;
      G.SetCanvasPen(G.FCarpetCrossLinesNextColor ? g + 1 : g);
      if (FirstGroupOr || G.FLegGroupRepeat) Label(G.FZ2leghor, G.FZ2legver, ValueText(G.FZ2format, G.FZ2legtrimzeroes, fz2));
      G.FZ2Written[std::size_t(k - 1)] = true;
      if (!Z2NameDone && k >= G.FZ2labpos) {
        if (FirstGroupOr || G.FLabelGroupRepeat) Label(G.FZ2labhor, G.FZ2labver, Z2name);
        Z2NameDone = true;
      }
      C.Pen = CurvePenNow;
    }
  }

  // Point k of segment n of the carpet: where it was drawn, or not drawn.
  void RecordCarpet(bool Drawn) {
    if (k < 1) return;
    auto& Grid = G.FCarpetGrid;
    if (Grid.size() < std::size_t(n)) Grid.resize(std::size_t(n));
    auto& Segment = Grid[std::size_t(n - 1)];
    if (Segment.size() < std::size_t(k)) Segment.resize(std::size_t(k));
    CarpetPointRec& R = Segment[std::size_t(k - 1)];
    if (Drawn)
      R = {C.PenPos(), fz2 >= 0 ? D.AsFloat(fz2) : 0.0, true};
    else
      R.Valid = false;
  }

  void Marker(double x, double y) {
    C.Font.Color = C.Pen.Color;
    const TPoint P = C.PenPos();
    const TDashState Pattern = G.Dash;
    if (G.FCurveNrs) {
      G.Draw_Text(x, y, 0, 0, std::to_string(n));
    } else {
      std::string S = G.FCurveSymbols && OwnPens ? G.FSymbols[(n - 1) % 8 + 1] : G.SymbolChar;
      if (G.OnDrawSymbol) G.OnDrawSymbol(&G, D, S);
      if (!Trim(S).empty()) G.Draw_Text(x, y, 0, 0, S);
    }
    C.MoveTo(P.X, P.Y);
    G.Dash = Pattern;
  }

  // Cross lines of the carpet: through point k of every segment that has one; a point not drawn
  // breaks the line.
  void CrossLines() {
    G.SetCanvasPen(G.FCarpetCrossLinesNextColor ? g + 1 : g);
    std::size_t Points = 0;
    for (const auto& Segment : G.FCarpetGrid) Points = std::max(Points, Segment.size());
    for (std::size_t p = 0; p < Points; ++p) {
      bool Joined = false;
      for (const auto& Segment : G.FCarpetGrid) {
        if (Segment.size() <= p) continue;
        const CarpetPointRec& R = Segment[p];
        if (R.Valid && Joined) {
          G.StyledLineto(R.Pt.X, R.Pt.Y);
        } else if (R.Valid) {
          C.MoveTo(R.Pt.X, R.Pt.Y);
          G.StartLine();
        }
        Joined = R.Valid;
      }
    }
  }
};

void TDBXYGraph::DrawCurveWithFields(const std::string& Xname, const std::string& Yname, const std::string& Zname,
                                     const std::string& Z2name) {
  ScaleFont(1);
  TDataSet* D = PointsDataSet();
  if (!Browsing(D)) return;
  TDisableControls Quiet(D);
  TBookmarkScope Back(*D);
  if (D->IsEmpty()) return;
  const int fx = D->FindField(Xname), fy = D->FindField(Yname);
  if (fx < 0 || fy < 0) {
    FieldNotFound(fx < 0 ? Xname : Yname);
    return;
  }
  TCanvas& C = *TheCanvas;
  TCurveDrawing S{*this,
                  *D,
                  C,
                  Xname,
                  Yname,
                  Zname,
                  Z2name,
                  fx,
                  fy,
                  Zname.empty() ? -1 : D->FindField(Zname),
                  Z2name.empty() ? -1 : D->FindField(Z2name),
                  MultiGraph() || Nr_of_Curves() == 1};
  // Leading rows without a point are passed over.
  D->First();
  while (!D->Eof() && (D->IsNull(fx) || !S.Accepted())) S.Next();
  if (D->Eof()) return;
  bool c = true;  // the last row was drawn: the next point is joined to it
  for (; !D->Eof(); ++S.g) {
    S.n = 1;
    S.k = 0;
    S.ZValueDone = S.ZNameDone = S.Z2NameDone = false;
    FZ2Written.clear();
    FCarpetGrid.clear();
    C.Brush = {0xFF000005, FCurveNrs ? bsSolid : bsClear};  // numbers on a box of the window colour
    bool AnyDrawn = false;
    double LastX = 0, LastY = 0;
    // A group marker ends the group, unless it stands on the group's first row.
    while (!D->Eof() && (S.k == 0 || ReadBreak() < tbtGroup)) {
      if (D->IsNull(fx)) {
        // A row without X ends the segment; the next point begins the next one.
        S.ZValueDone = false;
        if (FCarpet && ReadBreak() == tbtGroup) S.n = 0;
        do S.Next();
        while (!D->Eof() && D->IsNull(fx));
        // Nothing after the last break: the group ends here, with its legend text and carpet.
        if (D->Eof()) break;
        const bool Accepted = S.Accepted();
        ++S.n;
        S.k = 1;
        if (S.OwnPens) S.CurvePen();
        c = Accepted;
        if (Accepted) {
          User_move_to(S.X(), S.Y());
          S.Labels();
        }
        if (FCarpet) S.RecordCarpet(Accepted);
      } else if (!S.Accepted()) {
        // A row left out breaks the curve; the point before it leaves the carpet's cross line.
        c = false;
        if (FCarpet) S.RecordCarpet(false);
      } else {
        ++S.k;
        // The group's first point is where the curve starts; later ones join the last drawn one.
        if (c && S.k > 1)
          User_line_to(S.X(), S.Y());
        else
          User_move_to(S.X(), S.Y());
        S.Labels();
        c = true;
        if (FCarpet) S.RecordCarpet(true);
      }
      if (c) {
        LastX = S.X();
        LastY = S.Y();
        AnyDrawn = true;
        S.Marker(LastX, LastY);
      }
      S.Next();
    }
    // The legend text at the end of the group's curve.
    if (LegOption() == loAtCurves && AnyDrawn) Draw_Label(LastX, LastY, FLegLabXPos, FLegLabYPos, LegStr);
    if (FCarpet) S.CrossLines();
  }
}

// ---- legend -----------------------------------------------------------------------------------------

void TDBXYGraph::SetLegcountandItemwidth() {
  TDBGraph::SetLegcountandItemwidth();
  Legitemwidth += 8 * TheCanvas->TextWidth("X");
}

void TDBXYGraph::DrawLegitem() {
  TCanvas& C = *TheCanvas;
  const int w = C.TextWidth("X"), h = C.TextHeight("X");
  // Curves beyond the eighth have no marker of their own.
  const auto SymbolOf = [this](int i) { return i >= 1 && i <= 8 ? FSymbols[i] : std::string(" "); };
  std::string Marker;
  TDataSet* L = LinesDataSet();
  const int SymbolF = L && L->Active() && !L->Eof() ? L->FindField("Symbol") : -1;
  if (SymbolF >= 0)
    Marker = L->IsNull(SymbolF) ? std::string(" ") : FirstChar(L->AsString(SymbolF));
  else
    Marker = SymbolOf(Legitemnr);
  C.Brush.Style = bsClear;
  C.Font.Color = C.Pen.Color;
  if (!FCurveNrs) C.TextOut(Legitemx + 3 * w, Legitemy, Marker);
  C.MoveTo(Legitemx, Legitemy + int(std::nearbyint(h / 2.0)));
  StartLine();
  StyledLineto(Legitemx + 7 * w, C.PenPos().Y);
  C.Font.Color = LegColors() ? C.Pen.Color : clBlack;
  C.TextOut(Legitemx + 8 * w, Legitemy, LegS);
}

}  // namespace vyn
