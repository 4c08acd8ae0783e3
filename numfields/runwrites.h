// The record of what a run writes into fields.
//
// A run never changes what the user entered: whatever a calculation writes into a field, the
// field's own component, a control of another component, a table or the run driver, a save must
// be able to tell the run's value from the user's. So the record is kept where every write passes,
// in the fields themselves: while a run is in progress (TRunWriteRecord::TScope), a field that
// takes a new value or text tells the record once per run, before it changes, and the record keeps
// what the field held. Nobody has to remember to call it.
#pragma once

#include <cstdint>

namespace vyn {

class TControlBase;

// Who writes a field in a run, as far as a save cares.
enum class TRunWriteKind {
  // The field's own component computes it (a design value found at the design point): the run's
  // value while the component's present settings compute the field, the user's once the user
  // made it an input.
  rwOwn,
  // A control, a table, a case control or the run driver sets it: never the user's.
  rwDriven,
};

class TRunWriteRecord {
 public:
  TRunWriteRecord() = default;
  virtual ~TRunWriteRecord();
  TRunWriteRecord(const TRunWriteRecord&) = delete;
  TRunWriteRecord& operator=(const TRunWriteRecord&) = delete;

  // The record of the run in progress on this thread, or null between runs.
  static TRunWriteRecord* Active() { return FActive; }

  // Field is about to take its first new value or text of the run: Kind says who writes it.
  virtual void Writes(TControlBase& Field, TRunWriteKind Kind) = 0;

  // While it lives a run is in progress with Record: every field written tells it. Scopes nest;
  // the outermost one begins and ends the run (RunBegins/RunEnds).
  class TScope {
   public:
    explicit TScope(TRunWriteRecord& Record);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TRunWriteRecord* FOuter;
    bool FBegins;
  };

  // While it lives the calls into Form's component are running: what they write into Form's own
  // fields is the component's own (rwOwn), what they write elsewhere is driven.
  class TWriter {
   public:
    explicit TWriter(const TControlBase* Form) : FOuter(FWriter) { FWriter = Form; }
    ~TWriter() { FWriter = FOuter; }
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

   private:
    const TControlBase* FOuter;
  };

  // The next write of the run into a field, when it is the field's first, is of Kind whoever
  // makes it (a component's own computed value, a table's input into its own field).
  class TWriteKind {
   public:
    explicit TWriteKind(TRunWriteKind Kind) : FOuter(FKind), FHad(FKindSet) {
      FKind = Kind;
      FKindSet = true;
    }
    ~TWriteKind() {
      FKind = FOuter;
      FKindSet = FHad;
    }
    TWriteKind(const TWriteKind&) = delete;
    TWriteKind& operator=(const TWriteKind&) = delete;

   private:
    TRunWriteKind FOuter;
    bool FHad;
  };

  // Called by a field before it changes (TControlBase::WillChangeValue).
  static void FieldWillChange(TControlBase& Field, std::uint32_t& SerialSeen);

 protected:
  // The outermost scope of a run begins and ends it.
  virtual void RunBegins() = 0;
  virtual void RunEnds() = 0;

 private:
  static thread_local TRunWriteRecord* FActive;
  static thread_local const TControlBase* FWriter;
  static thread_local TRunWriteKind FKind;
  static thread_local bool FKindSet;
  // Counts the runs of the thread: a field told the record of this run remembers its number.
  static thread_local std::uint32_t FSerial;
};

}  // namespace vyn
