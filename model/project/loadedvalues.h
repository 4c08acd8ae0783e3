// What the user changed since the load.
//
// A stored project changes only where the user changed it. What a load normalises (a number in
// its column's format, a table titled for the node's kind) and what the model derives from other
// settings is no change of the user's: the model keeps, for the node it loaded, what each stored
// field held then, and a save writes only the fields changed since; every other field keeps what
// the node stores (or keeps inheriting it). Windows derive some values as they open (output boxes
// from the component upstream, map titles, computed conditions): the load derives them the same
// way (DeriveShownValues), so that opening a window changes nothing.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "kernel/xml/vynxmlnode.h"

namespace vyn {

class TModelform;
class TControlBase;
class TNumFld;
class TVynmodelcompform;

class TLoadedValues {
 public:
  explicit TLoadedValues(TModelform& M) : FModel(M) {}
  TLoadedValues(const TLoadedValues&) = delete;
  TLoadedValues& operator=(const TLoadedValues&) = delete;

  // Each form's show and OK run once more, twice round, without a window and without a word.
  // Whatever a form's show does, the model's change marks stay as they were.
  void DeriveShownValues();
  // A full load's end: derives what the windows show, then takes what every stored field holds
  // as what the loaded node holds, also when a form's show fails (which is then passed on).
  void DeriveAndTake();
  // Takes what every stored field of the model holds now as what the loaded node holds.
  void TakeLoadedValues();
  // The same after the model was saved into the node it loaded: the values of a run that the
  // save kept out stay what they were (the node still stores what it stored).
  void TakeSavedValues();
  // A value a run computed into Field of a component form: no change of the user's while the
  // form computes the field (RunComputes); kept as an input under another setting, it is the
  // user's. Called inside runs: no text is made here.
  void TakeRunResult(TNumFld& Field);
  // Runs Write with every field that holds a value a run computed into it, which a save keeps out
  // of the loaded node (TakeRunResult, RunComputes), holding what the node stores of it instead:
  // what the model holds as stored, for writers that take the fields as they are (a model file of
  // an older version). The run's values are back afterwards, also when Write throws.
  void WithStoredRunResults(const std::function<void()>& Write);
  // Writes the model into Node, the node it loaded: the fields changed since the load as they
  // are now (offered to the children that hold their own copy), every other field as the node
  // holds it. Into another node the whole model is written. A write that fails leaves the node,
  // and what the write offered to its children, as they were.
  void WriteChangesToLoadedNode(TVynXmlNode Node);
  // Writes the model just read from Node back into it: the node's elements in today's form, every
  // field element as the node stores it (what the read derives for the node is not stored).
  void WriteAsStored(TVynXmlNode Node);
  // While WriteChangesToLoadedNode writes: the field element's field is unchanged since the load,
  // so nothing of it is offered to the children.
  bool WritesUnchangedField(const TXmlNode& FieldNode) const;

  // The node whose loaded values are kept; null when none.
  TVynXmlNode Node() const { return FNode; }
  // A new node that stores nothing yet, To, gives what From gives: when the values kept are
  // From's, they are To's now.
  void PassOn(TVynXmlNode From, TVynXmlNode To) {
    if (FNode == From) FNode = To;
  }

 private:
  void Take(TVynXmlNode Node);
  // Whether Field (of Form) holds the value the last run computed into it while the form computes
  // it: no change of the user's, kept out of the node by a save.
  bool HoldsRunResult(TControlBase& Field, const TVynmodelcompform* Form) const;
  void WriteKeepingUnchanged(TVynXmlNode Node);

  TModelform& FModel;
  TVynXmlNode FNode;
  // What each stored field held at the load, by the ID path of its element below the node (its
  // component named as loaded).
  std::unordered_map<std::string, std::string> FTexts;
  // The last value a run computed into a field, by field.
  std::unordered_map<TNumFld*, double> FRunValues;
  // What the last write kept out of the node as a run's value, by the field's path (its
  // component named as now): what the node holds of it, the field and the run's value.
  struct TKeptRunResult {
    std::string LoadedText;
    TNumFld* Field;
    double Value;
  };
  std::unordered_map<std::string, TKeptRunResult> FKeptRunResults;
  const std::unordered_set<std::string>* FUnchangedInWrite = nullptr;
};

}  // namespace vyn
