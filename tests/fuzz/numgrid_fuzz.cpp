// Numeric grids read from a project's XML or a legacy stream: a stored table is read, or refused
// with a conversion or read error, within bounded memory; every cell then reads as a finite value;
// the table interpolates, saves, and compares equal to what it saved.
#include <cmath>
#include <sstream>

#include "numfields/timeseriesgrid.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 32768) return 0;
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Bytes = In.Rest();

  std::unique_ptr<TNumGrid> G;
  if (Mode & 2)
    G = std::make_unique<TTimeSeriesGrid>("Series");
  else
    G = std::make_unique<TNumGrid>("Table");
  G->SetOwnerName("FuzzForm");
  G->Columns()[1].SetParType(ptPress);
  G->SetIgnoreColCountRead(Mode & 4);
  G->SetIgnoreRowCountRead(Mode & 8);
  G->SetReadColTitlesFromStream(Mode & 16);

  try {
    if (Mode & 1) {
      std::istringstream S(Bytes);
      TReader R(S);
      G->ReadfromStream(R);
    } else {
      TXmlDocument Doc;
      Doc.LoadFromString(Bytes);
      G->ReadFromXML(Doc.Root());
    }
  } catch (const EConvertError&) {
  } catch (const EReadError&) {
  } catch (const EXmlError&) {
    return 0;
  }

  // Every cell reads as a finite value (0 for one that does not read).
  const int Rows = std::min(G->RowCount(), 200), Cols = std::min(G->ColCount(), 20);
  for (int c = 0; c < Cols; ++c) {
    if (G->Columns()[c].IsTextCol()) continue;
    for (int r = 0; r < Rows; ++r) {
      VYN_FUZZ_CHECK(std::isfinite(G->DValues(c, r)));
      VYN_FUZZ_CHECK(std::isfinite(G->CValues(c, r)));
    }
  }
  if (G->ColCount() >= 2 && !G->Columns()[0].IsTextCol() && !G->Columns()[1].IsTextCol()) {
    int Row2 = 0;
    double F = 0, V = 0;
    if (G->GetInterpPars(0, coAutoDetermine, 1.5, Row2, F)) (void)G->GetInterpVal(1, Row2, F, V);
    (void)G->GetQuadInterpVal(0, 1, coAutoDetermine, 1.5, V);
  }
  if (auto* T = dynamic_cast<TTimeSeriesGrid*>(G.get()); T && T->ColCount() > 0) {
    if (T->CalcTimeRowAtTime(0.5))
      for (double V : T->TimeRow) VYN_FUZZ_CHECK(std::isfinite(V));
    (void)T->EndTime();
  }
  (void)G->CheckGrid();
  (void)G->GetValueText();
  // What is saved compares equal to the table (a NUL of a damaged stream text is the one thing
  // XML cannot hold).
  TXmlDocument Out("INumFld");
  G->WriteToXML(Out.Root());
  bool HasNul = false;
  for (int r = 0; r < G->RowCount(); ++r)
    for (int c = 0; c < G->ColCount(); ++c) HasNul = HasNul || G->Cells(c, r).find('\0') != std::string::npos;
  if (!HasNul) VYN_FUZZ_CHECK(!G->XmlValueChanged(Out.Root()));
  std::ostringstream S;
  TWriter W(S);
  G->WritetoStream(W);
  return 0;
}
