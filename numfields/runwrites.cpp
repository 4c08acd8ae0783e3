// The record of what a run writes into fields: the scopes that begin and end a run, and the one
// path every field's first write of a run takes.
#include "numfields/runwrites.h"

#include "numfields/controlbase.h"

namespace vyn {

thread_local TRunWriteRecord* TRunWriteRecord::FActive = nullptr;
thread_local const TControlBase* TRunWriteRecord::FWriter = nullptr;
thread_local TRunWriteKind TRunWriteRecord::FKind = TRunWriteKind::rwDriven;
thread_local bool TRunWriteRecord::FKindSet = false;
thread_local std::uint32_t TRunWriteRecord::FSerial = 0;

TRunWriteRecord::~TRunWriteRecord() {
  if (FActive == this) FActive = nullptr;
}

TRunWriteRecord::TScope::TScope(TRunWriteRecord& Record)
    : FOuter(FActive), FBegins(FActive != &Record) {
  if (!FBegins) return;
  // A new number for the run: every field tells it anew, whatever it told an earlier run. 0 is
  // the number of no run.
  if (++FSerial == 0) ++FSerial;
  FActive = &Record;
  Record.RunBegins();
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
  TRunWriteKind Kind = FKind;
  if (!FKindSet) Kind = FWriter && Field.ShownForm() == FWriter ? TRunWriteKind::rwOwn
                                                                 : TRunWriteKind::rwDriven;
  FActive->Writes(Field, Kind);
}

}  // namespace vyn
