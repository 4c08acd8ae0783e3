// The kinds of control a component reads on its control input link.
//
// A component that takes a control on its control input (a variable nozzle its area, a combustor
// its fuel, a turbomachine its vane angle) reads one kind of control and ignores any other: the
// nozzle casts the control to a nozzle control, and a fuel control linked there would move
// nothing. Each such component keeps the kinds it reads in one object per kind (TControlKindOf),
// through which its reading code casts the control; the same objects tell the run's start which
// controls it takes (IControlInputReader), so that the check and the reading cannot disagree.
#pragma once

#include <string>
#include <vector>

namespace vyn {

class TVyncompform;

// A kind of control, and its words in a message ("an exhaust nozzle control").
class TControlInputKind {
 public:
  explicit TControlInputKind(const char* AName) : Name(AName) {}
  virtual ~TControlInputKind() = default;
  TControlInputKind(const TControlInputKind&) = delete;
  TControlInputKind& operator=(const TControlInputKind&) = delete;
  const char* const Name;
  virtual bool Takes(const TVyncompform& Control) const = 0;
};

// The controls that implement I (the interface the reader asks of them).
template <class I>
class TControlKindOf final : public TControlInputKind {
 public:
  using TControlInputKind::TControlInputKind;
  // Control as the kind it is read as; null when it is another kind, or none.
  I* Of(TVyncompform* Control) const { return dynamic_cast<I*>(Control); }
  const I* Of(const TVyncompform* Control) const { return dynamic_cast<const I*>(Control); }
  bool Takes(const TVyncompform& Control) const override { return Of(&Control) != nullptr; }
};

using TControlInputKinds = std::vector<const TControlInputKind*>;

// Implemented by every component that reads a control on its control input link.
class IControlInputReader {
 public:
  virtual ~IControlInputReader() = default;
  // The kinds of control the calculation reads on the control input under the present settings
  // (asked where it reads one at all: TVynmodelcompform::ControlInputUnusedWhy is empty).
  virtual TControlInputKinds ControlInputKinds() const = 0;
};

// Whether Reader's calculation reads Control on its control input; otherwise Reads names the
// kinds it reads, as a message says them ("an exhaust nozzle control or a back pressure
// control", "no control").
inline bool ReadsControl(const IControlInputReader& Reader, const TVyncompform& Control,
                         std::string& Reads) {
  Reads.clear();
  for (const TControlInputKind* K : Reader.ControlInputKinds()) {
    if (K->Takes(Control)) return true;
    Reads += (Reads.empty() ? "" : " or ") + std::string(K->Name);
  }
  if (Reads.empty()) Reads = "no control";
  return false;
}

}  // namespace vyn
