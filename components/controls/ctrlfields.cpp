/*
 * Builds configured controls on a form and hands back references to them, so that a page can be
 * laid out with one call per field. The schedule part makes a grid whose column 0 is the look-up
 * input and reads it in two steps: SchedulePos turns an input into a row and a fraction, and
 * ScheduleValue applies that position to a column. One position can therefore serve several
 * columns of the same grid.
 */
#include "components/controls/ctrlfields.h"

namespace vyn {

TNumFld& NewCtrlNumFld(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                       const std::string& Caption, TParType Kind, double Default, double Min,
                       double Max, int Tag, const char* Unit) {
  TNumFld& F = Form.Add<TNumFld>(Parent, Name);
  F.EditLabel().Caption = Caption;
  F.SetBounds(Min, Max);
  if (Kind != ptNone) F.SetParType(Kind);
  // Follows SetParType, since this text has to win over the unit text of the kind.
  if (Unit) F.SetCustomUnitStr(Unit);
  F.SetValue(Default);
  F.SetTag(Tag);
  return F;
}

TCheckFld& NewCtrlCheckFld(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                           const std::string& Caption, bool Checked) {
  TCheckFld& C = Form.Add<TCheckFld>(Parent, Name);
  C.SetCaption(Caption);
  C.SetChecked(Checked);
  return C;
}

TRadioGrpFld& NewCtrlRadio(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                           const std::string& Caption, std::vector<std::string> Items,
                           int ItemIndex) {
  TRadioGrpFld& R = Form.Add<TRadioGrpFld>(Parent, Name);
  R.SetCaption(Caption);
  R.SetItems(std::move(Items));
  R.SetItemIndex(ItemIndex);
  return R;
}

TStringFld& NewCtrlShaftIDFld(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                              const std::string& Label) {
  // The label is a control of its own: for Name "Shaft" the form gets "ShaftLabel" and "Shaft".
  TLabel& L = Form.Add<TLabel>(Parent, Name + "Label");
  L.SetCaption(Label);
  TStringFld& S = Form.Add<TStringFld>(Parent, Name);
  S.SetCustomIDstring(Label);
  L.FocusControl = &S;
  return S;
}

TNumGrid& NewScheduleGrid(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                          const std::string& Caption, std::initializer_list<TScheduleColumn> Cols) {
  TGroupBox& Box = Form.Add<TGroupBox>(Parent, Name + "Box");
  Box.SetCaption(Caption);
  TNumGrid& G = Form.Add<TNumGrid>(&Box, Name);
  G.SetFixedCols(0);
  G.SetColCount(static_cast<int>(Cols.size()));
  G.SetRowCount(2);
  // Every column is read by number, and a table of titles only has no value to give: a file's
  // table of fewer is refused.
  G.SetMinStoredShape(static_cast<int>(Cols.size()), G.FixedRows() + 1);
  int c = 0;
  // The order of Cols fixes the column numbers: the third entry becomes column 2, the number to
  // pass to ScheduleValue. The column count was set from the same list, so c stays in range.
  for (const TScheduleColumn& Col : Cols) {
    TNumColumn& C = G.Columns()[c++];
    if (Col.Kind != ptNone) C.SetParType(Col.Kind);
    C.SetDecimals(4);
    C.Title().SetCaption(Col.Title);
  }
  return G;
}

bool SchedulePos(TNumGrid& Grid, double X, TSchedulePos& Pos, bool Ascending) {
  return Grid.GetInterpPars(0, Ascending, X, Pos.Row, Pos.Fraction);
}

bool ScheduleValue(TNumGrid& Grid, const TSchedulePos& Pos, int Col, double& Value) {
  return Grid.GetInterpVal(Col, Pos.Row, Pos.Fraction, Value);
}

}  // namespace vyn
