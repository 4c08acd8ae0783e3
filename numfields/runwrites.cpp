// The record of what a run writes into fields: the scopes that begin and end a run, and the one
// path every field's first write of a run takes.
#include "numfields/runwrites.h"

#include "numfields/controlbase.h"

namespace vyn {

thread_local TRunWriteRecord* TRunWriteRecord::FActive = nullptr;
thread_local const TControlBase* TRunWriteRecord::FWriter = nullptr;
thread_local std::uint32_t TRunWriteRecord::FSerial = 0;

TRunWriteRecord* TRunWriteRecord::Active() { return FActive; }

TRunWriteRecord::TWriter::TWriter(const TControlBase* Form) : FOuter(FWriter) { FWriter = Form; }

TRunWriteRecord::TWriter::~TWriter() { FWriter = FOuter; }

TRunWriteRecord::~TRunWriteRecord() {
  if (FActive == this) FActive = nullptr;
}

TRunWriteRecord::TScope::TScope(TRunWriteRecord& Record, bool Continues)
    : FOuter(FActive), FBegins(FActive != &Record) {
  if (!FBegins) return;
  // A new number for the run: every field tells it anew, whatever it told an earlier run. 0 is
  // the number of no run.
  if (++FSerial == 0) ++FSerial;
  // What the record puts back as the run begins is no write of the run's.
  FActive = nullptr;
  try {
    Record.RunBegins(Continues);
  } catch (...) {
    FActive = FOuter;
    throw;
  }
  FActive = &Record;
}

TRunWriteRecord::TScope::~TScope() {
  if (!FBegins) return;
  TRunWriteRecord* Record = FActive;
  // What the record does at the end writes fields of its own: no longer the run's.
  FActive = nullptr;
  Record->RunEnds();
  FActive = FOuter;
  if (FOuter && ++FSerial == 0) ++FSerial;
}

void TRunWriteRecord::FieldWillChange(TControlBase& Field, std::uint32_t& SerialSeen) {
  if (!FActive || SerialSeen == FSerial) return;
  SerialSeen = FSerial;
  FActive->Writes(Field, FWriter);
}

}  // namespace vyn
