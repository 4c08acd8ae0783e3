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

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "kernel/xml/vynxmlnode.h"

namespace vyn {

class TModelform;
class TControlBase;

class TLoadedValues {
 public:
  explicit TLoadedValues(TModelform& M) : FModel(M) {}
  TLoadedValues(const TLoadedValues&) = delete;
  TLoadedValues& operator=(const TLoadedValues&) = delete;

  // Each form's show and OK run once more, twice round, without a window and without a word.
  void DeriveShownValues();
  // Takes what every stored field of the model holds now as what the loaded node holds.
  void TakeLoadedValues();
  // One field, whose element takes Path below the node, takes what it holds now as loaded: a
  // value a run computed into a field is no input of the user's.
  void TakeLoadedValue(const std::string& Path, TControlBase& Field);
  // Writes the model into Node, the node it loaded: the fields changed since the load as they
  // are now (offered to the children that hold their own copy), every other field as the node
  // holds it. Into another node the whole model is written.
  void WriteChangesToLoadedNode(TVynXmlNode Node);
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
  TModelform& FModel;
  TVynXmlNode FNode;
  // What each stored field held at the load, by the ID path of its element below the node.
  std::unordered_map<std::string, std::string> FTexts;
  const std::unordered_set<std::string>* FUnchangedInWrite = nullptr;
};

}  // namespace vyn
