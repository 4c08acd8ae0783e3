// The record of what a run writes into fields.
//
// A run never changes what the user entered: whatever a calculation writes into a field, the
// field's own component, a control of another component, a table or the run driver, a save must
// be able to tell the run's value from the user's, and the next run must start from the user's. So
// the record is kept where every write passes, in the fields themselves: while a run is in
// progress (TRunWriteRecord::TScope), a field that takes a new value, text, cell of a table or
// check of a list tells the record once per run, before it changes, and the record keeps what the
// field held. Nobody has to remember to call it.
#pragma once

#include <cstdint>

namespace vyn {

class TControlBase;

// What a run's value in a field is, as far as a save and the next run care.
enum class TRunWriteKind {
  // The field's own component computes it (a design value found at the design point): the run's
  // value while the component's present settings compute the field, the user's once the user
  // made it an input.
  rwOwn,
  // A table, a control of another component, a case control or the run driver (a free state of
  // the solver) sets it: never the user's, and no later run that it does not drive reads it.
  rwDriven,
};

class TRunWriteRecord {
 public:
  TRunWriteRecord() = default;
  virtual ~TRunWriteRecord();
  TRunWriteRecord(const TRunWriteRecord&) = delete;
  TRunWriteRecord& operator=(const TRunWriteRecord&) = delete;

  // The record of the run in progress on this thread, or null between runs.
  static TRunWriteRecord* Active();

  // Field is about to take its first new value, text or cell of the run. Writer is the form whose
  // component's calculation runs (null for the run driver's own steps): the record decides from
  // where the value comes whether it is the component's own or driven.
  virtual void Writes(TControlBase& Field, const TControlBase* Writer) = 0;

  // While it lives a run is in progress with Record: every field written tells it. Scopes nest;
  // the outermost one begins and ends the run (RunBegins/RunEnds). A run that Continues the last
  // one (the next step of a stepwise transient) goes on from where that one stopped; any other
  // starts from what the user has.
  class TScope {
   public:
    explicit TScope(TRunWriteRecord& Record, bool Continues = false);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TRunWriteRecord* FOuter;
    bool FBegins;
  };

  // While it lives the calls into Form's component are running: a value they write into another
  // component's field comes from this one.
  class TWriter {
   public:
    // Out of line: the thread-local state is reached only from the unit that defines it (an
    // inline access from another unit went through a thread-local wrapper that the sanitizers
    // saw as a store to null).
    explicit TWriter(const TControlBase* Form);
    ~TWriter();
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

   private:
    const TControlBase* FOuter;
  };

  // Called by a field before it changes (TControlBase::WillChangeValue).
  static void FieldWillChange(TControlBase& Field, std::uint32_t& SerialSeen);

 protected:
  // The outermost scope of a run begins and ends it; neither is part of the run (what they write
  // is not recorded as the run's).
  virtual void RunBegins(bool Continues) = 0;
  virtual void RunEnds() = 0;

 private:
  static thread_local TRunWriteRecord* FActive;
  static thread_local const TControlBase* FWriter;
  // Counts the runs of the thread: a field told the record of this run remembers its number.
  static thread_local std::uint32_t FSerial;
};

}  // namespace vyn
