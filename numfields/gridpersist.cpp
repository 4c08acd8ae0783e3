// The numeric grid in project XML and in the legacy stream, and its table interpolation.
#include <algorithm>
#include <map>
#include <cmath>
#include <utility>

#include "numfields/loadrefusals.h"
#include "numfields/numgrid.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Counts a stored table may hold; beyond them a file is damaged rather than large. Each count is
// bounded, and so are the cells of the whole table: a few bytes of a file must not make the
// program take gigabytes. (Transient input series, the largest tables, have some thousands of
// rows of a few dozen columns.)
constexpr std::int64_t MaxStoredRows = 1000000;
constexpr std::int64_t MaxStoredCols = 10000;
constexpr std::int64_t MaxStoredCells = 1000000;
// Runs of stored column settings are read while the next value is of their kind, at most this many.
constexpr int MaxStoredRun = 100000;

const std::string XmlLineBreak = "&#13;&#10;";

// Splits a stored row at ';'. A line break is stored as "&#13;&#10;", whose own ';' separate no
// cells: split there, a cell with a line break would spill into the next columns.
std::vector<std::string> SplitAtSemicolon(std::string_view Text) {
  std::vector<std::string> R;
  if (Text.empty()) return R;
  const std::string_view Break = "&#13;&#10;";
  std::string Cell;
  for (std::size_t i = 0; i < Text.size();) {
    if (Text.substr(i, Break.size()) == Break) {
      Cell += Break;
      i += Break.size();
    } else if (Text[i] == ';') {
      R.push_back(std::move(Cell));
      Cell.clear();
      ++i;
    } else {
      Cell += Text[i++];
    }
  }
  R.push_back(std::move(Cell));
  return R;
}

std::string ReplaceAll(std::string S, std::string_view From, std::string_view To) {
  std::size_t p = 0;
  while ((p = S.find(From, p)) != std::string::npos) {
    S.replace(p, From.size(), To);
    p += To.size();
  }
  return S;
}

// A cell's text as a row stores it: without the semicolons that would split it, a line break as
// "&#13;&#10;" (whose own semicolons stay, as in a cell read with one). The semicolons go first, so
// that a text stored is stored as it stands (without them, "\r;\n" is a line break).
std::string StoredCellText(std::string_view Text) {
  std::string Stored;
  for (std::size_t i = 0; i < Text.size();) {
    if (Text.compare(i, XmlLineBreak.size(), XmlLineBreak) == 0) {
      Stored += XmlLineBreak;
      i += XmlLineBreak.size();
    } else {
      if (Text[i] != ';') Stored += Text[i];
      ++i;
    }
  }
  return ReplaceAll(std::move(Stored), "\r\n", XmlLineBreak);
}

// The row index a stored row element names: its name without the first "Row".
int StoredRowIndex(const std::string& Name) {
  std::string S = Name;
  std::size_t p = S.find("Row");
  if (p != std::string::npos) S.erase(p, 3);
  std::int64_t i = XmlTextToInteger(S);
  return i < -1 || i > MaxStoredRows ? -1 : int(i);
}

// The count N stores, or why it stores none: a text that is no whole number, or one outside 0 to
// Limit.
std::string StoredCount(TXmlNode N, std::int64_t Limit, std::int64_t& Count) {
  try {
    Count = N.ValueAsInteger();
  } catch (const EConvertError&) {
    return N.Name() + " is no whole number";
  }
  if (Count < 0 || Count > Limit)
    return N.Name() + " " + std::to_string(Count) + " is outside 0 to " + std::to_string(Limit);
  return {};
}

// The first row below Rows that no stored row element names, as the table would name it; empty
// when every one is stored.
std::string FirstRowNotStored(const std::vector<TXmlNode>& Stored, std::int64_t Rows) {
  std::vector<bool> Seen(std::size_t(std::max<std::int64_t>(Rows, 0)), false);
  for (const TXmlNode& Child : Stored)
    if (const int r = StoredRowIndex(Child.Name()); r >= 0 && r < Rows) Seen[std::size_t(r)] = true;
  for (std::size_t r = 0; r < Seen.size(); ++r)
    if (!Seen[r]) return TNumGrid::RowElementName(int(r), int(Rows));
  return {};
}

TNumGrid::TRowAboveFinder& RowAboveFinder() {
  static thread_local TNumGrid::TRowAboveFinder Find;
  return Find;
}

bool& EveryRowStored() {
  static thread_local bool On = false;
  return On;
}

std::string UpperAscii(std::string_view S) {
  std::string R(S);
  for (char& c : R)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return R;
}

bool NextIsInteger(TReader& R) {
  TValueType t = R.NextValue();
  return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

bool NextIsBoolean(TReader& R) {
  TValueType t = R.NextValue();
  return t == TValueType::vaFalse || t == TValueType::vaTrue;
}

}  // namespace

std::string TNumGrid::StoredShapeError(std::int64_t Rows, std::int64_t Cols) const {
  // Title rows and columns are the form's: a table without them (or without a column at all) is
  // not one of this form.
  const int MinCols = std::max({1, FFixedCols, MinStoredColCount()});
  const int MinRows = std::max(FFixedRows, FMinStoredRowCount);
  if (Cols < MinCols)
    return "the table has " + std::to_string(Cols) + " columns; it needs at least " + std::to_string(MinCols);
  if (Rows < MinRows)
    return "the table has " + std::to_string(Rows) + " rows with its titles; it needs at least " +
           std::to_string(MinRows);
  return {};
}

bool TNumGrid::CollectRefusedShape(std::int64_t Rows, std::int64_t Cols, const std::string& Why) const {
  return CollectRefusedTable(std::to_string(Rows) + " rows x " + std::to_string(Cols) + " columns", Why);
}

bool TNumGrid::CollectRefusedTable(const std::string& Value, const std::string& Why) const {
  TRefusedValueCollector* C = TRefusedValueCollector::Current();
  if (!C) return false;
  // The form puts its own name to it once all of it is read.
  C->Add({"", GetIDstring(), Value, Why});
  return true;
}

TNumGrid::TEveryRowStored::TEveryRowStored(bool On) : FWas(EveryRowStored()) { EveryRowStored() = On; }
TNumGrid::TEveryRowStored::~TEveryRowStored() { EveryRowStored() = FWas; }

TNumGrid::TRowsAbove::TRowsAbove(TRowAboveFinder Find) : FWas(std::move(RowAboveFinder())) {
  RowAboveFinder() = std::move(Find);
}
TNumGrid::TRowsAbove::~TRowsAbove() { RowAboveFinder() = std::move(FWas); }

void TNumGrid::AddRowsStoredAbove(const TXmlNode& Table, std::int64_t Rows,
                                  std::vector<TXmlNode>& Stored) const {
  const TRowAboveFinder& Find = RowAboveFinder();
  if (!Find) return;
  std::vector<bool> Seen(std::size_t(std::max<std::int64_t>(Rows, 0)), false);
  for (const TXmlNode& Child : Stored)
    if (const int r = StoredRowIndex(Child.Name()); r >= 0 && r < Rows) Seen[std::size_t(r)] = true;
  const int Before = RowCount();
  for (int r = 0; r < Rows; ++r) {
    const std::string Name = RowElementName(r, int(Rows));
    // A row the table holds under the same name is the one the nodes above left it.
    if (Seen[std::size_t(r)] ||
        (!EveryRowStored() && r < Before && Name == RowElementName(r, Before)))
      continue;
    const TXmlNode Above = Find(Table, Name);
    if (!Above) continue;
    // In its place among the stored rows, so that their order is checked as stored.
    const auto At = std::find_if(Stored.begin(), Stored.end(),
                                 [r](const TXmlNode& S) { return StoredRowIndex(S.Name()) > r; });
    Stored.insert(At, Above);
  }
}

std::string TNumGrid::StoredRowsError(const std::vector<TXmlNode>& Stored, std::int64_t Rows, std::int64_t Cols,
                                      std::string& Value) const {
  // A node that stores no row count may store only the rows it changes: a row the table holds
  // already (and names alike at the new row count) may be left out, every row the read adds must
  // be there. (A table that keeps its own row count holds every row it reads, and leaves stored
  // rows past it unread. Where the count is stored, the read wants every row of it.)
  const int Before = RowCount();
  const std::string Titles = "the " + std::to_string(Rows) + " rows the table stores, titles included";
  const auto Missing = [&](int From, std::int64_t To) {
    for (int r = From; r < To; ++r)
      if (r >= Before || RowElementName(r, int(Rows)) != RowElementName(r, Before)) {
        Value = RowElementName(r, int(Rows));
        return true;
      }
    return false;
  };
  int Next = 0;  // the row the next stored one may be, at the earliest
  std::string Previous;
  for (const TXmlNode& Child : Stored) {
    const std::string Name = Child.Name();
    const int r = StoredRowIndex(Name);
    if (r < 0 || (r >= Rows && !FIgnoreRowCountRead)) {
      Value = Name + " " + QuotedShortText(Child.Value());
      return "beyond " + Titles;
    }
    if (r >= Rows) continue;
    if (r < Next) {
      Value = Name;
      return "stored after " + Previous + ": the rows are out of order";
    }
    if (Missing(Next, r)) return "missing from " + Titles;
    if (const std::size_t n = SplitAtSemicolon(Child.Value()).size();
        std::int64_t(n) > Cols || (FStoredRowsWhole && std::int64_t(n) < Cols)) {
      Value = Name + " " + QuotedShortText(Child.Value());
      return std::to_string(n) + " cells in a table of " + std::to_string(Cols) + " columns";
    }
    Next = r + 1;
    Previous = Name;
  }
  if (Missing(Next, Rows)) return "missing from " + Titles;
  return {};
}

std::string TNumGrid::StoredSizeError(std::int64_t Rows, std::int64_t Cols) const {
  if (Rows * Cols > MaxStoredCells)
    return "Stored table " + FName + " of " + std::to_string(Rows) + " rows by " + std::to_string(Cols) +
           " columns has more than the " + std::to_string(MaxStoredCells) + " cells a table may hold";
  return {};
}

std::string TNumGrid::RowElementName(int ARow, int ARowCount) {
  std::string Digits = std::to_string(ARow);
  const std::size_t Width = std::to_string(ARowCount).size();
  if (Digits.size() < Width) Digits.insert(0, Width - Digits.size(), '0');
  return "Row" + Digits;
}

// ---- XML -------------------------------------------------------------------------------------------

void TNumGrid::WriteValueToXML(TXmlNode Node) {
  Node.SetAttribute("Delimiter", ";");
  Node.WriteInteger("Colcount", FColCount);
  Node.WriteInteger("Rowcount", RowCount());
  TXmlNode Cols = Node.NodeFindOrCreate("Cols");
  std::string Units, StringCols;
  for (int c = 0; c < FColCount; ++c) {
    if (c > 0) {
      Units += ';';
      StringCols += ';';
    }
    Units += UnitSystemNames[std::size_t(FColumns[c].UnitSystem())];
    StringCols += XmlBoolText(FColumns[c].StringCol());
  }
  Cols.WriteString("Units", Units);
  Cols.WriteString("StringCols", StringCols);
  TXmlNode Rows = Node.NodeFindOrCreate("Rows");
  Rows.DeleteChildren();
  for (int r = 0; r < RowCount(); ++r) {
    std::string Line;
    for (int c = 0; c < FColCount; ++c) {
      if (c > 0) Line += ';';
      Line += CellAsStored(c, r);
    }
    Rows.NodeNew(RowElementName(r, RowCount())).SetValue(Line);
  }
}

void TNumGrid::ReadValueFromXML(TXmlNode Node) {
  // The size the table will have, checked as a whole before any of it is taken.
  const TXmlNode ColNode = FIgnoreColCountRead ? TXmlNode() : Node.NodeByName("Colcount");
  const TXmlNode RowNode = FIgnoreRowCountRead ? TXmlNode() : Node.NodeByName("Rowcount");
  // A count that reads as none is refused as a shape is, naming the table and the text: false
  // when the refusal was collected.
  const auto ReadCount = [this](const TXmlNode& N, std::int64_t Limit, std::int64_t& Count) {
    const std::string Why = N ? StoredCount(N, Limit, Count) : std::string();
    if (Why.empty()) return true;
    const std::string Stored = N.Name() + " " + QuotedShortText(N.Value());
    if (CollectRefusedTable(Stored, Why)) return false;
    throw EConvertError("Stored table " + GetIDstring() + " refused: " + Stored + " (" + Why + ")");
  };
  std::int64_t Cols = FColCount, Rows = RowCount();
  if (!ReadCount(ColNode, MaxStoredCols, Cols) || !ReadCount(RowNode, MaxStoredRows, Rows)) return;
  if (const std::string Error = StoredSizeError(Rows, Cols); !Error.empty()) throw EConvertError(Error);
  // A table of a shape the form cannot use is not taken at all: the grid keeps what it holds.
  if (const std::string Why = StoredShapeError(Rows, Cols); !Why.empty()) {
    if (CollectRefusedShape(Rows, Cols, Why)) return;
    throw EConvertError("Stored table " + GetIDstring() + " refused: " + Why);
  }
  // Nor is one whose rows do not make the table its counts say: a row left out or past the
  // count, or a cell past the columns, would fly a schedule other than the one stored.
  const TXmlNode RowsNode = Node.NodeByName("Rows");
  std::vector<TXmlNode> Stored = RowsNode ? RowsNode.Elements() : std::vector<TXmlNode>();
  if (RowNode) AddRowsStoredAbove(Node, Rows, Stored);
  std::string Refused;
  std::string Why = StoredRowsError(Stored, Rows, Cols, Refused);
  // Where no table lies above (the reference model), a table stored with its row count holds
  // every row of it, titles included: one left out would be taken from whatever the table held
  // before, which is no row of the file. Below, a node stores only the rows that differ from those
  // it inherits.
  if (Why.empty() && RowNode && EveryRowStored()) {
    Refused = FirstRowNotStored(Stored, Rows);
    if (!Refused.empty())
      Why = "missing from the " + std::to_string(Rows) + " rows the table stores, titles included";
  }
  if (!Why.empty()) {
    if (CollectRefusedTable(Refused, Why)) return;
    throw EConvertError("Stored table " + GetIDstring() + " refused: " + Refused + " (" + Why + ")");
  }
  // Shrinking the rows first keeps the table within bounds on its way to the new size.
  const bool RowsFirst = std::int64_t(RowCount()) * Cols > MaxStoredCells;
  if (RowNode && RowsFirst) SetRowCount(int(Rows));
  if (ColNode) SetColCount(int(Cols));
  if (RowNode && !RowsFirst) SetRowCount(int(Rows));
  if (!FIgnoreColPropsRead)
    if (TXmlNode Cols = Node.NodeByName("Cols")) {
      if (TXmlNode U = Cols.NodeByName("Units")) {
        std::vector<std::string> Names = SplitAtSemicolon(U.Value());
        for (std::size_t i = 0; i < Names.size() && int(i) < FColCount; ++i) {
          TUnitSystem Us;
          if (!UnitSystemFromName(Names[i], Us)) throw EConvertError("'" + Names[i] + "' is no unit system");
          FColumns[int(i)].SetUnitSystemDirect(Us);
        }
      }
      if (TXmlNode S = Cols.NodeByName("StringCols")) {
        std::vector<std::string> Flags = SplitAtSemicolon(S.Value());
        for (std::size_t i = 0; i < Flags.size() && int(i) < FColCount; ++i)
          FColumns[int(i)].SetStringColDirect(XmlTextToBool(Flags[i]));
      }
    }
  for (const TXmlNode& Child : Stored) {
    const int r = StoredRowIndex(Child.Name());
    if (r >= RowCount()) continue;  // unread where the table keeps its own row count
    std::vector<std::string> Texts = SplitAtSemicolon(Child.Value());
    for (int c = 0; c < FColCount; ++c) {
      std::string T = std::size_t(c) < Texts.size() ? Texts[std::size_t(c)] : std::string();
      if (r >= FFixedRows) {
        SetCells(c, r, std::move(T));
      } else if (FReadColTitlesFromStream) {
        SetCellRaw(c, r, T);
        if (r == 0) FColumns[c].Title().SetCaption(ReplaceAll(T, XmlLineBreak, "\r\n"));
      }
    }
  }
  ReportStoredCellRefusals();
}

bool TNumGrid::XmlValueChanged(TXmlNode ParentXmlNode) { return StoredDiffers(ParentXmlNode, false); }

bool TNumGrid::StoredInputsDiffer(TXmlNode ParentXmlNode) { return StoredDiffers(ParentXmlNode, true); }

bool TNumGrid::IsResultColumn(int ACol) const {
  return std::find(FResultColumns.begin(), FResultColumns.end(), ACol) != FResultColumns.end();
}

// AsRead: only what the user reads counts, so neither the cells a run or a check fills nor the
// mark an OK left; a part the element does not store (a child's element keeps only what differs
// from its parent's) is passed over.
bool TNumGrid::StoredDiffers(TXmlNode ParentXmlNode, bool AsRead) {
  const bool Missing = !AsRead && FChangedAfterOK;
  // A stored count that does not read (a damaged file) differs from every present one; the test
  // runs before every save and must not stop it.
  auto Differs = [](TXmlNode N, int Present) {
    try {
      return N.ValueAsInteger() != Present;
    } catch (const EConvertError&) {
      return true;
    }
  };
  if (TXmlNode N = ParentXmlNode.NodeByName("Colcount")) {
    if (Differs(N, FColCount)) return true;
  } else if (Missing) {
    return true;
  }
  if (TXmlNode N = ParentXmlNode.NodeByName("Rowcount")) {
    if (Differs(N, RowCount())) return true;
  } else if (Missing) {
    return true;
  }
  const TXmlNode Cols = ParentXmlNode.NodeByName("Cols");
  const TXmlNode U = Cols ? Cols.NodeByName("Units") : TXmlNode();
  const TXmlNode S = Cols ? Cols.NodeByName("StringCols") : TXmlNode();
  if (!U && !AsRead) return Missing;
  if (U) {
    std::vector<std::string> Names = SplitAtSemicolon(U.Value());
    for (std::size_t i = 0; i < Names.size() && int(i) < FColCount; ++i) {
      TUnitSystem Us;
      if (!UnitSystemFromName(Names[i], Us) || Us != FColumns[int(i)].UnitSystem()) return true;
    }
  }
  if (!S && !AsRead) return Missing;
  if (S) {
    std::vector<std::string> Flags = SplitAtSemicolon(S.Value());
    for (std::size_t i = 0; i < Flags.size() && int(i) < FColCount; ++i) {
      try {
        if (XmlTextToBool(Flags[i]) != FColumns[int(i)].StringCol()) return true;
      } catch (const EConvertError&) {
        return true;
      }
    }
  }
  TXmlNode Rows = ParentXmlNode.NodeByName("Rows");
  if (!Rows) return Missing;  // and nothing stored differs as read
  std::vector<TXmlNode> Children = Rows.Elements();
  const std::size_t n = std::min(std::size_t(RowCount()), Children.size());
  for (std::size_t k = 0; k < n; ++k) {
    int r = -1;
    try {
      r = StoredRowIndex(Children[k].Name());
    } catch (const EConvertError&) {
      return true;
    }
    if (r < FFixedRows || r >= RowCount()) continue;
    std::vector<std::string> Texts = SplitAtSemicolon(Children[k].Value());
    for (int c = 0; c < FColCount; ++c) {
      if (AsRead && IsResultColumn(c)) continue;
      const std::string& T = std::size_t(c) < Texts.size() ? Texts[std::size_t(c)] : std::string();
      if (CellAsStored(c, r) != T) return true;
    }
  }
  return false;
}

// The save writes this, and changes are compared by it, so that a text with ';' or a line break is
// no change after a save.
std::string TNumGrid::CellAsStored(int ACol, int ARow) const { return StoredCellText(Cells(ACol, ARow)); }

std::pair<std::string, std::string> TNumGrid::ReadableDifferingRows(TXmlNode ParentXmlNode) {
  // The stored rows by index, their cells as stored.
  std::map<int, std::vector<std::string>> Stored;
  int StoredRows = FFixedRows;
  if (TXmlNode Rows = ParentXmlNode.NodeByName("Rows"))
    for (TXmlNode Child : Rows.Elements()) {
      int r = -1;
      try {
        r = StoredRowIndex(Child.Name());
      } catch (const EConvertError&) {
        continue;
      }
      if (r < FFixedRows) continue;
      Stored[r] = SplitAtSemicolon(Child.Value());
      StoredRows = std::max(StoredRows, r + 1);
    }
  const auto Readable = [](std::string Text) {
    return Trim(ReplaceAll(ReplaceAll(std::move(Text), XmlLineBreak, " "), "\r\n", " "));
  };
  const auto Title = [&](int c) {
    const std::string T = Readable(FColumns[c].Title().Caption());
    return T.empty() ? "column " + std::to_string(c + 1) : T;
  };
  constexpr int Shown = 5;
  std::string Old, New;
  int Differing = 0;
  for (int r = FFixedRows; r < std::max(StoredRows, RowCount()); ++r) {
    const auto S = Stored.find(r);
    const bool InStored = S != Stored.end(), Present = r < RowCount();
    std::string OldRow, NewRow;
    bool Differs = InStored != Present;
    for (int c = 0; c < FColCount; ++c) {
      if (IsResultColumn(c)) continue;
      const std::string T = InStored && std::size_t(c) < S->second.size() ? S->second[std::size_t(c)] : std::string();
      const std::string P = Present ? CellAsStored(c, r) : std::string();
      Differs = Differs || T != P;
      if (T.empty() && P.empty()) continue;
      OldRow += (OldRow.empty() ? "" : ", ") + Title(c) + " = " + Readable(T);
      NewRow += (NewRow.empty() ? "" : ", ") + Title(c) + " = " + Readable(P);
    }
    if (!Differs || ++Differing > Shown) continue;
    const std::string Name = "row " + std::to_string(r - FFixedRows + 1) + ": ";
    Old += (Old.empty() ? "" : "\r\n") + Name + (InStored ? OldRow : "(none)");
    New += (New.empty() ? "" : "\r\n") + Name + (Present ? NewRow : "(none)");
  }
  if (Differing > Shown) {
    const std::string More = "\r\n... and " + std::to_string(Differing - Shown) + " more rows";
    Old += More;
    New += More;
  }
  return {Old, New};
}

std::string TNumGrid::GetXMLValueText(TXmlNode ParentXmlNode) {
  TXmlNode Rows = ParentXmlNode.NodeByName("Rows");
  if (!Rows) return {};
  std::string R;
  for (TXmlNode Child : Rows.Elements()) {
    if (Utf8ToUtf16(R).size() > 120) break;
    if (!R.empty()) R += "; ";
    R += Child.Name() + ":" + Child.Value();
  }
  // Stored line breaks show as blanks like real ones.
  R = ReplaceAll(std::move(R), XmlLineBreak, " ");
  std::u16string W = Utf8ToUtf16(R);
  if (W.size() > 120) R = Utf16ToUtf8(W.substr(0, 120)) + "...";
  std::string Out;
  for (std::size_t i = 0; i < R.size(); ++i) {
    if (R[i] == '\r' && i + 1 < R.size() && R[i + 1] == '\n') {
      Out += ' ';
      ++i;
    } else {
      Out += (R[i] == '\r' || R[i] == '\n') ? ' ' : R[i];
    }
  }
  return Out;
}

// ---- legacy stream ---------------------------------------------------------------------------------

void TNumGrid::WriteValueToStream(TWriter& Writer) {
  Writer.WriteInteger(RowCount());
  Writer.WriteInteger(FColCount);
  for (int c = 0; c < FColCount; ++c) Writer.WriteInteger(int(FColumns[c].UnitSystem()));
  for (int c = 0; c < FColCount; ++c) Writer.WriteBoolean(FColumns[c].StringCol());
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < FColCount; ++c) Writer.WriteString(Cells(c, r));
}

void TNumGrid::ReadValueFromStream(TReader& Reader) {
  const int R = Reader.ReadInteger();
  if (R < 0 || R > MaxStoredRows) throw EReadError("Stored grid row count " + std::to_string(R) + " is out of range");
  const int C = Reader.ReadInteger();
  if (C < 0 || C > MaxStoredCols) throw EReadError("Stored grid column count " + std::to_string(C) + " is out of range");
  // The size the table will have, checked as a whole before any of it is taken (the cells that
  // follow are the stored size's, read or passed over).
  if (std::int64_t(R) * C > MaxStoredCells)
    throw EReadError(StoredSizeError(R, C));
  const int UsedRows = FIgnoreRowCountRead ? RowCount() : R, UsedCols = FIgnoreColCountRead ? FColCount : C;
  if (const std::string Why = StoredShapeError(UsedRows, UsedCols); !Why.empty()) {
    if (!CollectRefusedShape(UsedRows, UsedCols, Why))
      throw EReadError("Stored table " + GetIDstring() + " refused: " + Why);
    // Passed over to the end of the table, so that what follows is read in step.
    for (int n = 0; n < MaxStoredRun && NextIsInteger(Reader); ++n) Reader.ReadInteger();
    for (int n = 0; n < MaxStoredRun && NextIsBoolean(Reader); ++n) Reader.ReadBoolean();
    for (std::int64_t k = std::int64_t(R) * C; k > 0; --k) Reader.ReadString();
    return;
  }
  if (!FIgnoreRowCountRead) SetRowCount(R);
  const int Rm = std::min(R, RowCount());
  if (!FIgnoreColCountRead) SetColCount(C);
  const int Cm = std::min(C, FColCount);

  if (!FIgnoreColPropsRead)
    for (int c = 0; c < FColCount && c < int(FColFormats.size()); ++c)
      FColumns[c].SetStringColDirect(UpperAscii(FColFormats[std::size_t(c)]).find("STRING") != std::string::npos);
  for (int n = 0; n < MaxStoredRun && NextIsInteger(Reader); ++n) {
    const int v = Reader.ReadInteger();
    if (FIgnoreColPropsRead || n >= Cm) continue;
    if (v != usSI && v != usImperial) throw EReadError("Stored unit system " + std::to_string(v) + " names none");
    FColumns[n].SetUnitSystemDirect(TUnitSystem(v));
  }
  for (int n = 0; n < MaxStoredRun && NextIsBoolean(Reader); ++n) {
    const bool v = Reader.ReadBoolean();
    if (!FIgnoreColPropsRead && n < Cm) FColumns[n].SetStringColDirect(v);
  }
  // Each cell as a project's save stores it and its next read takes it (no project row holds a
  // ';'): what a save of the table writes is what was read.
  for (int r = 0; r < Rm; ++r)
    for (int c = 0; c < C; ++c) {
      std::string S = StoredCellText(Reader.ReadString());
      if (c >= Cm) continue;
      if (r >= FFixedRows) {
        SetCells(c, r, std::move(S));
      } else if (FReadColTitlesFromStream) {
        SetCellRaw(c, r, S);
        if (r == 0) FColumns[c].Title().SetCaption(ReplaceAll(S, XmlLineBreak, "\r\n"));
      }
    }
  for (std::int64_t k = std::int64_t(R - Rm) * C; k > 0; --k) Reader.ReadString();
  // A reader that collects refused values names every cell the table cannot use; otherwise the
  // first one is shown.
  if (TRefusedValueCollector::Current())
    ReportStoredCellRefusals();
  else
    CheckAllCells();
}

void TNumGrid::SkipValueFromStream(TReader& Reader) {
  const int R = Reader.ReadInteger();
  const int C = Reader.ReadInteger();
  if (R < 0 || C < 0) throw EReadError("Stored grid size is negative");
  for (int n = 0; n < MaxStoredRun && NextIsInteger(Reader); ++n) Reader.ReadInteger();
  for (int n = 0; n < MaxStoredRun && NextIsBoolean(Reader); ++n) Reader.ReadBoolean();
  for (std::int64_t k = std::int64_t(R) * C; k > 0; --k) Reader.ReadString();
}

void TNumGrid::ReadfromStream(TReader& Reader) {
  FChangedAfterOK = false;
  // Time-series checks stay quiet until the whole table is in.
  const bool Was = FReadingStream;
  FReadingStream = true;
  try {
    ReadValueFromStream(Reader);
    const bool V = Reader.ReadBoolean();
    const bool E = Reader.ReadBoolean();
    if (FStreamReadVisibleandEnabled) {
      SetVisible(V);
      SetEnabled(E);
    }
    SetCopyValue();
  } catch (...) {
    FReadingStream = Was;
    throw;
  }
  FReadingStream = Was;
  DoAfterRead();
}

// ---- interpolation ----------------------------------------------------------------------------------

TColumnOrder TNumGrid::ColumnOrder(int ACol) {
  if (ACol < 0 || ACol >= FColCount || FColumns[ACol].IsTextCol() || DataRowCount() < 2) return coNeitherAnorD;
  const int First = FFixedRows;
  const double v0 = DValues(ACol, First), v1 = DValues(ACol, First + 1);
  if (std::fabs(v0 - v1) <= 1e-14) return coNeitherAnorD;
  const bool Up = v0 < v1;
  for (int r = First + 1; r < RowCount() - 1; ++r) {
    const double a = DValues(ACol, r), b = DValues(ACol, r + 1);
    if ((a < b) != Up || std::fabs(a - b) < 1e-14) return coNeitherAnorD;
  }
  return Up ? coAscending : coDescending;
}

bool TNumGrid::InterpPars(int ACol, TColumnOrder AColOrder, double InValue, int& row2, double& Intfactor,
                          bool Clamp, bool ShowMessages, bool Ascends) {
  auto Fail = [&] {
    if (ShowMessages)
      MessageDlg("Exception error interpolating column nr." + std::to_string(ACol) + "\r\nin " + OwnerName(),
                 TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  if (ACol < 0 || ACol >= FColCount) return Fail();
  if (FColumns[ACol].IsTextCol()) {
    if (ShowMessages)
      MessageDlg("Cannot interpolate in non-numerical column nr." + std::to_string(ACol) + "\r\nin " + OwnerName(),
                 TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  const int n = DataRowCount();
  // A cell that holds no number would count as 0: the table is not used until it is mended.
  const TColumnValues* Kept = KeptValues(ACol);
  const double* V = Kept ? Kept->Values.data() : nullptr;
  if (n >= 1 && (Kept ? Kept->DamagedRow : DamagedRow(ACol)) >= 0) return ShowMessages ? ColumnUsable(ACol) : false;
  // Nor is a column out of the order it must keep: a value would be found in the wrong segment.
  if (Ascends && n >= 2) {
    if (const int r = Kept && Kept->OrderBreak != -2 ? Kept->OrderBreak : AscendingBreak(ACol); r >= 0) {
      if (ShowMessages)
        MessageDlg(CellPlace(ACol, r) + " is not above the " + FColumns[ACol].Title().Caption() +
                       " of the row before; the table cannot be used until its rows are in order.\r\nin " +
                       OwnerName(),
                   TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
  }
  if (n == 1) {
    row2 = 0;
    return true;
  }
  // A table without a single row has no segment to offer.
  if (n <= 0) return Fail();
  try {
    TColumnOrder Order = AColOrder;
    if (Order == coAutoDetermine) {
      Order = ColumnOrder(ACol);
      V = ColumnValues(ACol);  // the order was read cell by cell
    }
    if (Order != coAscending && Order != coDescending) return Fail();
    auto X = [&](int r) { return V ? V[r] : DValues(ACol, r); };
    const double t = InValue * 1e-14;
    const int Last = RowCount() - 1;
    int r = FFixedRows + 1;
    if (Order == coAscending && Ascends && V && r < Last)
      // Found to ascend above: the first row above the value is found by halves (a long series is
      // looked up at every time step).
      r = int(std::partition_point(V + r, V + Last, [&](double x) { return !(InValue < x - t); }) - V);
    else if (Order == coAscending)
      while (r < Last && !(InValue < X(r) - t)) ++r;
    else
      while (r < Last && !(InValue > X(r) + t)) ++r;
    const double x1 = X(r - 1), x2 = X(r);
    const double d = x2 - x1;
    if (d == 0) return Fail();
    const double f = (InValue - x1) / d;
    if (!std::isfinite(f)) return Fail();
    row2 = r;
    Intfactor = f;
    if (Clamp && !FExtrapolate) Intfactor = std::clamp(Intfactor, 0.0, 1.0);
    return true;
  } catch (const std::exception&) {
    return Fail();
  }
}

bool TNumGrid::GetInterpPars(int ACol, bool ascending, double InValue, int& row2, double& Intfactor) {
  return InterpPars(ACol, ascending ? coAscending : coDescending, InValue, row2, Intfactor, true, true);
}

bool TNumGrid::GetInterpPars(int ACol, TColumnOrder AColOrder, double InValue, int& row2, double& Intfactor) {
  return InterpPars(ACol, AColOrder, InValue, row2, Intfactor, true, true);
}

bool TNumGrid::GetAscendingInterpPars(int ACol, double InValue, int& row2, double& Intfactor) {
  return InterpPars(ACol, coAscending, InValue, row2, Intfactor, true, true, true);
}

bool TNumGrid::GetInterpVal(int ACol, int row2, double Intfactor, double& Value) {
  auto Fail = [&] {
    MessageDlg("Exception error interpolating column nr." + std::to_string(ACol) + "\r\nin " + OwnerName(),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  if (ACol < 0 || ACol >= FColCount) return Fail();
  if (FColumns[ACol].IsTextCol()) {
    MessageDlg("Cannot interpolate in non-numerical column nr." + std::to_string(ACol) + "\r\nin " + OwnerName(),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  const int n = DataRowCount();
  // One look-up of the kept values serves the check and the value, as this runs at every point:
  // they know their first cell that holds no number (only plain numeric columns keep any).
  const TColumnValues* Kept = KeptValues(ACol);
  if ((Kept ? Kept->DamagedRow : DamagedRow(ACol)) >= 0) return ColumnUsable(ACol);
  const double* V = Kept ? Kept->Values.data() : nullptr;
  try {
    if (n == 1) {
      Value = DValues(ACol, FFixedRows);
      return true;
    }
    // No data row, or a segment that is not one of this table (row -1 and beyond the end).
    if (n <= 0 || row2 - 1 < FFixedRows || row2 >= RowCount()) return Fail();
    if (V) {
      Value = V[row2 - 1] + (V[row2] - V[row2 - 1]) * Intfactor;
      return true;
    }
    const double y1 = DValues(ACol, row2 - 1), y2 = DValues(ACol, row2);
    Value = y1 + (y2 - y1) * Intfactor;
    return true;
  } catch (const std::exception&) {
    return Fail();
  }
}

bool TNumGrid::GetQuadInterpVal(int Incol, int Outcol, bool ascending, double InValue, double& Value) {
  return GetQuadInterpVal(Incol, Outcol, ascending ? coAscending : coDescending, InValue, Value);
}

bool TNumGrid::GetQuadInterpVal(int Incol, int Outcol, TColumnOrder AColOrder, double InValue, double& Value) {
  auto Fail = [&] {
    MessageDlg("Exception error quadr. interp. column nr." + std::to_string(Outcol) + "\r\nin " + OwnerName(),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  if (Incol < 0 || Incol >= FColCount || Outcol < 0 || Outcol >= FColCount) return Fail();
  if (FColumns[Incol].IsTextCol() || FColumns[Outcol].IsTextCol()) {
    MessageDlg("Cannot interpolate in non-numerical column\r\nin " + OwnerName(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  if (!ColumnUsable(Incol) || !ColumnUsable(Outcol)) return false;
  try {
    const int First = FFixedRows, Last = RowCount() - 1;
    if (DataRowCount() == 1) {
      Value = DValues(Outcol, First);
      return true;
    }
    int row2 = 0;
    double f = 0;
    if (!InterpPars(Incol, AColOrder, InValue, row2, f, false, true)) return false;
    row2 = std::clamp(row2, First, Last - 1);
    const int r1 = std::max(row2 - 1, First);
    double X = InValue;
    if (!FExtrapolate) {
      if (f < 0) X = DValues(Incol, First);
      if (f > 1) X = DValues(Incol, Last);
    }
    double a = 0, b = 0, c = 0;
    parabola(DValues(Incol, r1), DValues(Outcol, r1), DValues(Incol, row2), DValues(Outcol, row2),
             DValues(Incol, row2 + 1), DValues(Outcol, row2 + 1), a, b, c);
    const double v = X * (a * X + b) + c;
    if (!std::isfinite(v)) return Fail();
    Value = v;
    return true;
  } catch (const std::exception&) {
    return Fail();
  }
}

}  // namespace vyn
