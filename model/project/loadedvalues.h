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
#include <vector>

#include "kernel/xml/vynxmlnode.h"
#include "numfields/runwrites.h"

namespace vyn {

class TModelform;
class TControlBase;
class TFieldForm;
class TVynmodelcompform;
class TVyncompform;
struct TPublishedProperty;

class TLoadedValues : public TRunWriteRecord {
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
  // The same after the model was saved into its node: a field that holds a run's value counts
  // with what it held before the run, which the save stored.
  void TakeSavedValues();
  // The record of the model's runs (TRunWriteRecord): while a run is in progress every field
  // written tells Writes before it changes, whoever writes it, and at the run's end the model
  // says from where the value comes (TModelform::RunWriteKind) for each field that then holds a
  // value of the run's. A run writes many fields back as they were: what it leaves as it was
  // holds nothing of the run's and costs no look-up of its drivers. What a field held before the
  // first write (the load's value or the user's) is what a save stores while the field still
  // holds the run's value: always for a driven value (a control's, a table's, a case control's,
  // the solver's), and for a value the field's own component computes while its present settings
  // make the run write it (TModelform::RunComputes); kept as an input under other settings, that
  // one is the user's. What a component's own calculation writes into an input of the user's
  // that it does not compute (a design point resetting off-design input to design) is the run's
  // as well, under any settings: a save stores what the field held before and offers nothing of
  // it to the node's children, until the user takes it (AcceptResets). Of a table each cell
  // counts on its own, and the cells of its result columns are always the run's.
  void Writes(TControlBase& Field, const TControlBase* Writer) override;
  // The same for a write made outside a run in progress (a component calculated on its own) by
  // Writer's component: RunWrites before the write, TakeRunResult after it.
  void RunWrites(TControlBase& Field, const TControlBase* Writer);
  void TakeRunResult(TControlBase& Field);
  // Where the run in progress stands: the writes made since are those PutBackRunWritesSince puts
  // back (a start that failed changes nothing).
  std::size_t RunWritesMark() const { return FThisRun.size(); }
  void PutBackRunWritesSince(std::size_t Mark);
  // What the last run left in Field is the user's input now (a design point the user accepted, a
  // case control's value kept after the run as the general options ask).
  void RunValueAccepted(TControlBase& Field);
  // What the runs' resets left in the fields (a component's own calculation writing into an input
  // of the user's that it does not compute: a design point giving off-design input its design
  // value) is the user's input from now on: a reset the user asked for, or a case just added,
  // which takes its parent's inputs as they stand. With Store the loaded node stores them at once,
  // nothing else that changed since the load. False when the fields hold no reset.
  bool AcceptResets(bool Store);
  // The settings changed between runs (a form's OK, a component deleted): a driven value that
  // nothing drives any more (its control switched off, pointed elsewhere or deleted, its table
  // switched off) gives way to the user's value at once, and so does every value a driver wrote
  // into a property that no field holds (PropertyWrites). A value the user gave a driven field,
  // or a table's cell a driver wrote through a property, since the run is the user's: no
  // put-back writes over it.
  void DriversChanged();
  // A driver is about to write the property P of Form, which no stored field holds (a map's scale
  // factor, a value the design point computes): the first write since the last run start keeps
  // what the property held, and the next run start, or a change of drivers, gives it back. So a
  // value a driver wrote outlives neither its run nor its driver.
  void PropertyWrites(TVyncompform& Form, const TPublishedProperty& P);
  // Form leaves the model (a component taken off the panel, the model emptied for a load): what
  // its fields and properties held before runs is of no field of the model any more.
  void FormLeaves(const TControlBase* Form);
  void ModelEmptied();
  // Runs Do with every field that holds the value the last run wrote into it, as a save stores
  // it (see Writes), holding what it held before the run instead: what a save stores, also for
  // writers that take the fields as they are (a model file of an older version). The run's values
  // are back afterwards, also when Do throws; a driven value that nothing drives under the
  // present settings (its control switched off or pointed elsewhere) is not: the field keeps the
  // user's value.
  void WithValuesBeforeRuns(const std::function<void()>& Do);
  // Writes the model into Node, the node it loaded: the fields changed since the load as they
  // are now (offered to the children that hold their own copy), every other field as the node
  // holds it. Into another node the whole model is written. A write that fails leaves the node,
  // and what the write offered to its children, as they were.
  void WriteChangesToLoadedNode(TVynXmlNode Node);
  // Writes the model just read from Node back into it: the node's elements in today's form, every
  // field element as the node stores it (what the read derives for the node is not stored).
  void WriteAsStored(TVynXmlNode Node);
  // What a run writes into a field, or what the field held before: a number's value, a choice's
  // item, a text (also a numeric field's text that gives no value), a table's rows of cells or a
  // check list's entries (caption and state).
  struct THeld {
    double Number = 0;
    std::string Text;
    bool IsText = false;
    std::vector<std::vector<std::string>> Rows;
    bool operator==(const THeld&) const = default;
  };
  // What each stored field of the model holds now (as a save writes it, and whole), by the ID
  // path of its element as loaded.
  struct TFieldNow {
    std::string Text;
    THeld Held;
  };
  using TFieldTexts = std::unordered_map<std::string, TFieldNow>;
  TFieldTexts FieldTexts() const;
  // The model wrote, since Before was taken (the case type TypeBefore then, TypeNow now), what
  // the case type derives (its step options, which series table drives a run, the tables it does
  // not use switched off): what a field held unchanged since the load it holds so now, and a save
  // stores what the node stores of it. A field the user changed before, or a table the user agreed
  // to empty (marked changed), stays a change. Turned back to the type the case had before the
  // first such write, every field that still holds what the types derived holds what it held then.
  void TakeDerivedSince(const TFieldTexts& Before, int TypeBefore, int TypeNow);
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
  // Only, when given, names the fields that may count as changed: every other one is written as
  // the node holds it.
  void WriteKeepingUnchanged(TVynXmlNode Node,
                             const std::unordered_set<const TControlBase*>* Only = nullptr);

  TModelform& FModel;
  TVynXmlNode FNode;
  // What each stored field held at the load, by the ID path of its element below the node (its
  // component named as loaded).
  std::unordered_map<std::string, std::string> FTexts;
  struct TRunValue {
    THeld Before;  // what the field held before the runs wrote into it
    THeld Run;     // what the last run wrote
    TRunWriteKind Kind = TRunWriteKind::rwDriven;
    // The field's own component wrote into an input it does not compute (a reset to design):
    // never the user's, whatever the settings say later; the next run starts from it.
    bool OwnInput = false;
    bool HasRun = false;  // Run is taken (at the end of the run that wrote it)
  };
  // From where a run's value in Field of Form comes, Writer the form whose calculation wrote it.
  void Classify(TRunValue& Values, const TFieldForm& Form, const TControlBase& Field,
                const TControlBase* Writer) const;
  // A field the run in progress wrote: its record before the run, and what it held then; its
  // form and the writer of its first write, from which the run's end tells where its value comes
  // from.
  struct TThisRun {
    TControlBase* Field;
    bool HadRecord;
    TRunValue Record;
    THeld AtStart;
    const TFieldForm* Form;
    const TControlBase* Writer;
  };
  // Which of what a field holds a put-back takes: a table's cells of its result columns, its
  // other cells (a field that is no table counts as one input).
  enum TPart : unsigned { ptResults = 1, ptInputs = 2, ptWhole = ptResults | ptInputs };
  // What Field holds now into Held; false for a field of another kind (nothing is kept of it).
  static bool Hold(TControlBase& Field, THeld& Held);
  static bool Holds(TControlBase& Field, const THeld& Held);
  // Field takes Held again, with no event and no range message.
  static void PutBack(TControlBase& Field, const THeld& Held);
  // Field takes From where it still holds Was, of a table the cells of the Parts named, each
  // where it still holds Was's (a cell the user changed since keeps what the user gave).
  static void PutBackWhere(TControlBase& Field, const THeld& From, const THeld& Was, unsigned Parts);
  // Every stored field of the model that a run wrote, with its form and record; a record of a
  // field no longer in the model is dropped.
  template <typename Fn>
  void ForEachRunValue(Fn&& Each);
  // The driven value in Field (its record Values) gives way to the user's; false when nothing
  // of the run is left in the record (the field holds the user's value, whole).
  static bool PutBackDriven(TControlBase& Field, TRunValue& Values);
  // Every property value a driver wrote (PropertyWrites) back as it was before, but one the user
  // changed since the run (its stored control holds another value than the run left in it): all
  // are decided before any is put back.
  void PutBackPropertyWrites();
  void RunBegins(bool Continues) override;
  void RunEnds() override;
  // Form when it is one whose fields the model stores (a component's, the ambient conditions',
  // an option set's), else null: a run writes fields of passing windows too, which are none of
  // the model's.
  const TFieldForm* StoredFieldsForm(const TControlBase* Form) const;
  // The parts of Field (of Form) a save stores as they were before the run, while they hold the
  // run's value (see Writes); 0 when none.
  unsigned PartsSetAside(const TRunValue& Values, TControlBase& Field, const TFieldForm& Form) const;
  // Of those, the parts whose run's value comes back after a save: not a driven value that
  // nothing drives now.
  unsigned PartsComingBack(const TRunValue& Values, const TControlBase& Field,
                           const TFieldForm& Form) const;
  // By field, the fields runs wrote into since the load.
  std::unordered_map<TControlBase*, TRunValue> FRunValues;
  // The fields the run in progress wrote, in the order of their first write.
  std::vector<TThisRun> FThisRun;
  const std::unordered_set<std::string>* FUnchangedInWrite = nullptr;
  // What the properties drivers wrote since the last run start held before (PropertyWrites).
  struct TPropertyWrite {
    TVyncompform* Form;
    const TPublishedProperty* Prop;
    double Before;
    // The property stands for a stored control (a table's cell, PropertyHolder): the user may
    // give it a value of its own after the run.
    bool Held = false;
    double Run = 0;       // what the last run left in the property
    bool HasRun = false;  // Run is taken (at the end of the run that wrote it)
  };
  std::vector<TPropertyWrite> FPropertyWrites;
  // What the fields a case type derived held before the first type's write, and that type (-1:
  // none), kept through saves (which store none of it) until the case is turned back or loaded.
  std::unordered_map<std::string, TFieldNow> FDerivedFrom;
  int FDerivedType = -1;
};

}  // namespace vyn
