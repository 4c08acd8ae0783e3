// The forms whose fields a save of the model stores.
#pragma once

#include <string_view>

#include "model/modelform.h"

namespace vyn {

// Every panel of the model with the form a save stores for it (null for a line link, which has
// none), then the ambient conditions and the option sets with the name of the element they are
// stored in below the node ("AmbConditions", "Options/<set>"): Each(TFieldForm* Form, TVyncomp*
// Panel, std::string_view Set, bool InOptions), Panel null for the sets. In the
// order WriteModelDataToXmlNode writes them; the save of the changes since the load
// (TLoadedValues) and the design point's source walk them so.
template <class TEach>
void ForEachStoredForm(const TModelform& M, TEach&& Each) {
  for (const auto& P : M.ModelBox())
    Each(P->CompType == ctLineLink ? nullptr : static_cast<TFieldForm*>(P->Compform()), P.get(),
         std::string_view(), false);
  if (TFieldForm* F = M.CfgReadComponentForm(crcAmbConditions))
    Each(F, static_cast<TVyncomp*>(nullptr), CfgReadComponent_ids[crcAmbConditions], false);
  for (TCfgReadComponent Part : TModelform::CfgOptionSets)
    if (TFieldForm* F = M.CfgReadComponentForm(Part))
      Each(F, static_cast<TVyncomp*>(nullptr), CfgReadComponent_ids[Part], true);
}

}  // namespace vyn
