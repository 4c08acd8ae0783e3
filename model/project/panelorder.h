// The panel order a read of a project gives its model.
#pragma once

namespace vyn {

class TModelform;

// Unlinked components keep their calculation order by their order on the panel: the components
// with forms are put in front, by ascending calculation number. Components of one number keep the
// order they stand in, so that a project read and written again (a new model's components all have
// number 0) keeps its order.
void RestackByCalcNr(TModelform& M);

}  // namespace vyn
