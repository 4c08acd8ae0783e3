// Values of a file that their fields refuse while the file is read.
//
// A numeric field keeps its value when it is handed one outside its bounds, or a text that is no
// number: typed by a person, that is answered at once in a message. Read from a project, it would
// leave the model with another value than the file holds, and a program reading the file with
// nobody to look at the message would calculate another engine than the file describes. While a
// collector lives on the thread, the fields that refuse a value read from a file hand their
// refusal to it instead of showing a message each, so that the reader can name them all (form,
// field, value) and decide what becomes of the load.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vyn {

struct TRefusedValue {
  std::string Form;    // the form (component) as messages name it
  std::string Field;   // the field's caption
  std::string Value;   // the value as the file holds it
  std::string Reason;  // why the field refused it ("must be between 0 and 100")
  // "<Form>: <Field> = <Value> refused (<Reason>)".
  std::string Text() const;
};

class TRefusedValueCollector {
 public:
  // Collects into Into until destroyed; collectors nest (the innermost collects).
  explicit TRefusedValueCollector(std::vector<TRefusedValue>& Into);
  ~TRefusedValueCollector();
  TRefusedValueCollector(const TRefusedValueCollector&) = delete;
  TRefusedValueCollector& operator=(const TRefusedValueCollector&) = delete;

  // The collector of this thread; null when none lives.
  static TRefusedValueCollector* Current();
  void Add(TRefusedValue R) { FInto.push_back(std::move(R)); }
  std::size_t Count() const { return FInto.size(); }
  // The i-th refusal collected.
  TRefusedValue& operator[](std::size_t i) { return FInto[i]; }

 private:
  std::vector<TRefusedValue>& FInto;
  TRefusedValueCollector* FOuter;
};

}  // namespace vyn
