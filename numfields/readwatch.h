// Whether the calculation read a value that a control drives by name.
//
// A control that writes a component's property by name (the property control, a schedule in
// component-property mode) must move the run or say that it cannot: a value written into a number
// the component does not read under its present settings would leave every output as it was while
// the run answers success. The component's own settings say so for the cases they know of; this
// watch holds it for every other: the holders of such values (a numeric field, a map's scale
// factor, a value a component keeps of its own) tell it when a calculation reads one, and the
// control asks, once its point has converged, whether the value it wrote was read.
//
// Only reads made while a component calculates count (TCounting, opened by the model around the
// phases of an evaluation): not the output gathering or the reports, which read everything, and
// not the driving control itself reading its target back. Nothing is allocated and no text built
// on the way: a read costs one test while no control watches.
#pragma once

namespace vyn {

class TReadWatch {
 public:
  // Driver is the control that writes the value; its own reads do not count.
  explicit TReadWatch(const void* Driver) : FDriver(Driver) {}
  ~TReadWatch() { Watch(nullptr); }
  TReadWatch(const TReadWatch&) = delete;
  TReadWatch& operator=(const TReadWatch&) = delete;

  // Watches the value at Key (the address of what holds it), forgetting any read seen; null
  // watches nothing.
  void Watch(const void* Key);
  const void* Key() const { return FKey; }
  // Forgets the reads seen so far (at the start of each point).
  void Forget() { FRead = false; }
  // Whether a calculation read the value since it was watched or forgotten.
  bool Read() const { return FRead; }

  // A calculation reads the value at Key.
  static void Reads(const void* Key) {
    if (FFirst && FReader) Note(Key);
  }

  // While it lives, reads count as made by Reader's calculation.
  class TCounting {
   public:
    explicit TCounting(const void* Reader) : FOuter(FReader) { FReader = Reader; }
    ~TCounting() { FReader = FOuter; }
    TCounting(const TCounting&) = delete;
    TCounting& operator=(const TCounting&) = delete;

   private:
    const void* FOuter;
  };

 private:
  static void Note(const void* Key);

  const void* FDriver;
  const void* FKey = nullptr;
  bool FRead = false;
  TReadWatch* FNext = nullptr;
  TReadWatch* FPrev = nullptr;

  // The watches of this thread with a key (models of other threads never meet), and the
  // calculation reading now (null: reads do not count).
  static inline thread_local constinit TReadWatch* FFirst = nullptr;
  static inline thread_local constinit const void* FReader = nullptr;
};

}  // namespace vyn
