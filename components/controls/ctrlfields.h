// Field makers and small services the input controls share: numeric, check, radio and shaft
// fields placed on a page in one call, the schedule tables, and look-ups in a schedule table.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "numfields/units.h"

namespace vyn {

// A numeric field with its label, kind (ptNone keeps the field's plain unit), value, bounds and
// input tag. Unit, when given, replaces the kind's unit text.
TNumFld& NewCtrlNumFld(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                       const std::string& Caption, TParType Kind, double Default, double Min,
                       double Max, int Tag, const char* Unit = nullptr);
TCheckFld& NewCtrlCheckFld(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                           const std::string& Caption, bool Checked = false);
TRadioGrpFld& NewCtrlRadio(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                           const std::string& Caption, std::vector<std::string> Items,
                           int ItemIndex = 0);
// A shaft identifier field (at most three characters by convention) with its label.
TStringFld& NewCtrlShaftIDFld(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                              const std::string& Label);

// A schedule table: column 0 is the input, ascending (or descending) down the table; titles and
// kinds per column (ptNone leaves the column's kind), one empty data row. A file's table of fewer
// columns, or of no data row, is refused.
struct TScheduleColumn {
  const char* Title;
  TParType Kind;
};
TNumGrid& NewScheduleGrid(TOwnerControl& Form, TControlBase* Parent, const std::string& Name,
                          const std::string& Caption, std::initializer_list<TScheduleColumn> Cols);

// A position in a schedule table: the row pair and fraction of an input value in column 0.
struct TSchedulePos {
  int Row = 0;
  double Fraction = 0;
};

// Finds X in column 0 (ascending, or descending when Ascending is false), the fraction clamped to
// the end rows unless the table extrapolates. False after the table's own message.
bool SchedulePos(TNumGrid& Grid, double X, TSchedulePos& Pos, bool Ascending = true);
// Column Col at that position. False after the table's own message.
bool ScheduleValue(TNumGrid& Grid, const TSchedulePos& Pos, int Col, double& Value);

}  // namespace vyn
