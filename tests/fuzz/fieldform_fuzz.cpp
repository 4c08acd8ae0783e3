// Field forms read from a project's XML or a legacy stream: whatever a stored form holds, the read
// succeeds or reports an error, and the form is left in a state that saves (to XML and to the
// stream), compares, shows and closes with OK and with Cancel without any error. A save gives back
// what was read: what the form wrote, read into a fresh form, is written again the same, in XML and
// in the stream.
#include <sstream>

#include "numfields/fieldform.h"
#include "numfields/timeseriesgrid.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/numfields/sampleform.h"

using namespace vyn;

namespace {

// The sample form with a table and a transient input series besides every simple field kind.
class TFuzzForm : public TSampleForm {
 public:
  TFuzzForm() {
    Table = &Add<TNumGrid>(Options, "Table");
    Table->SetColCount(3);
    Table->SetRowCount(4);
    Series = &Add<TTimeSeriesGrid>(Options, "Series");
    Series->SetColCount(3);
    Series->SetRowCount(3);
  }
  TNumGrid* Table;
  TTimeSeriesGrid* Series;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 32768) return 0;
  TScopedHeadlessMessages Msgs;
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Choice();
  const std::string Bytes = In.Rest();
  auto F = NewForm<TFuzzForm>();

  if (Mode & 1) {
    std::istringstream S(Bytes);
    TReader R(S);
    try {
      F->ReadfromStream(R, true);
    } catch (const EReadError&) {
      // The form's own part did not even begin (no signature).
    }
  } else {
    TXmlDocument Doc;
    try {
      Doc.LoadFromString(Bytes);
    } catch (const EXmlError&) {
      return 0;
    }
    TXmlNode Node = Doc.Root();
    F->ReadFromXML(Node, true);
    for (INumFld* Fld : F->OwnFields()) {
      (void)Fld->XmlValueChanged(Node);
      (void)Fld->GetXMLValueText(Node);
    }
  }

  // Whatever was read, the form saves, reports and closes.
  const std::string Once = fuzz::FormXml(*F);
  VYN_FUZZ_CHECK(fuzz::WritesBackTheSame(*NewForm<TFuzzForm>(), Once));
  for (INumFld* Fld : F->OwnFields()) {
    (void)Fld->GetValueText();
    (void)Fld->HasChanged();
  }
  std::ostringstream Stream;
  TWriter W(Stream);
  bool Streamed = true;
  try {
    F->WritetoStream(W);
  } catch (const EMathParserError& E) {
    // The old format holds numbers only: a field whose expression gives no value refuses the save
    // with its error (the saving code keeps the previous file).
    VYN_FUZZ_CHECK(std::string(E.what()).find("gives no value") != std::string::npos);
    Streamed = false;
  }
  if (Streamed) {
    auto Fresh = NewForm<TFuzzForm>();
    std::istringstream Back(Stream.str());
    TReader R(Back);
    Fresh->ReadfromStream(R, true);
    std::ostringstream Again;
    TWriter W2(Again);
    Fresh->WritetoStream(W2);
    VYN_FUZZ_CHECK(Again.str() == Stream.str());
  }
  std::vector<std::string> Lines;
  TFieldForm::TEditToLines(Lines, "Mass flow", "W", *F->Wdes);

  fuzz::CheckShowsAndCloses(*F, *Msgs);
  return 0;
}
