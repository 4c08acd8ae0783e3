// A flag set for the lifetime of a scope (loading, inserting a node, setting margins, ...) and
// cleared on every way out of it, also when an error passes.
#pragma once

namespace vyn {

class TFlagSet {
 public:
  explicit TFlagSet(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagSet() { FFlag = false; }
  TFlagSet(const TFlagSet&) = delete;
  TFlagSet& operator=(const TFlagSet&) = delete;

 private:
  bool& FFlag;
};

}  // namespace vyn
