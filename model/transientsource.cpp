// What a point of a transient is made from beside its time, step, states and histories.
#include "model/transientsource.h"

#include <string_view>

#include "model/modelform.h"
#include "model/project/storedforms.h"
#include "numfields/fieldform.h"
#include "support/datahash.h"

namespace vyn {

std::uint64_t TransientInputsSource(const TModelform& M) {
  TDataHash H;
  ForEachStoredForm(M, [&](const TFieldForm* Form, const TVyncomp* P, std::string_view Set, bool) {
    if (P) {
      H.Text(P->Name());
      H.Text(P->Formclassname);
      H.Number(std::uint64_t(P->Deleted));
    } else {
      H.Text(Set);
    }
    if (!Form) return;
    ForEachStoredControl(*Form, [&](TControlBase& C, const TFrame*) {
      if (C.AsNumFld()->GetNoSaveWrite() || M.RunComputes(*Form, C) || M.RunDrives(*Form, C))
        return;
      AddStoredInput(H, C, true);
    });
  });
  return H.Value();
}

}  // namespace vyn
