// The field form: the base of every data form (component forms, option forms, flight conditions).
//
// A form owns its fields and the pages, group boxes, labels and buttons they sit in, declared in
// its constructor in the order the form shows them. Without code of its own every descendant can
// save and load all its fields in project XML and in the legacy stream, remember values when shown,
// restore them on Cancel, commit them on OK, reset fields to their designed values, find a field by
// ID, copy all values from another form of its class, and write aligned report lines.
//
// A descendant's constructor declares its controls; whoever creates the form then calls
// FormCreate() once (NewForm does both), which records the designed values for later resets.
// Showing goes through the form presenter: the desktop program installs the Qt renderer, the
// library and the tests a headless one that answers like a user pressing a button.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "numfields/containers.h"
#include "numfields/numfld_intf.h"
#include "support/messages.h"
#include "support/stream.h"
#include "support/xmlnode.h"

namespace vyn {

class TFieldForm;

// Outcome of the last read of a form.
enum class TReadResultCode { rrcOk, rrcUnknownComp, rrcUnknownClass, rrcClassMisMatch, rrcStreamError, rrcXmlError };

// Ends every field form's data in the legacy stream.
inline constexpr TStreamCode FieldFormEndCode{',', ',', ',', ','};

// Shows forms modally.
class IFormPresenter {
 public:
  virtual ~IFormPresenter() = default;
  // Runs the dialog until the form closes (see TFieldForm::CloseWith) and answers its modal result.
  virtual TModalResult ShowModal(TFieldForm& Form) = 0;
  virtual void ShowHelp(int HelpContext) = 0;
};

// Answers from a script, otherwise presses OK; when the form refuses to close with the answer, it
// is cancelled, so nothing ever waits.
class THeadlessFormPresenter : public IFormPresenter {
 public:
  TModalResult ShowModal(TFieldForm& Form) override;
  void ShowHelp(int HelpContext) override { FHelpShown.push_back(HelpContext); }
  // Called while the form is shown, before the answer is given (a test edits fields here).
  std::function<void(TFieldForm& Form)> OnShow;
  void QueueAnswer(TModalResult Answer) { FAnswers.push_back(Answer); }
  const std::vector<std::string>& Shown() const { return FShown; }
  const std::vector<int>& HelpShown() const { return FHelpShown; }

 private:
  std::deque<TModalResult> FAnswers;
  std::vector<std::string> FShown;
  std::vector<int> FHelpShown;
};

IFormPresenter& FormPresenter();
// Installs Presenter (not owned), or with nullptr the built-in headless one.
void SetFormPresenter(IFormPresenter* Presenter);

class TFieldForm : public TOwnerControl {
 public:
  explicit TFieldForm(std::string AName = "FieldForm");
  std::string ClassName() const override { return "TFieldForm"; }
  bool IsForm() const override { return true; }
  bool IsCancelling() const override { return FShowing && FActiveControl == Cancelbtn; }

  TButton* OKbtn = nullptr;
  TButton* Cancelbtn = nullptr;
  TButton* HelpBtn = nullptr;

  TReadResultCode ReadResultCode = TReadResultCode::rrcOk;
  // The last XML read dropped stored field data that no longer fit; callers mark the model changed.
  bool VersionUpdated = false;
  // True only while ResetToCreateFormState runs, so handlers can tell a reset from an edit.
  bool RevertingToDefaults = false;
  // The node last handed to CustomReadFromXML / CustomWriteToXML.
  TXmlNode FormXmlRootNode;

  // The client area the form was designed with, in pixels; 0 leaves the size to the window's
  // layout.
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  void SetClientSize(int AWidth, int AHeight) {
    FClientWidth = AWidth;
    FClientHeight = AHeight;
  }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // The control with the focus (kept by the view; set by ShowModalFocused and on close).
  TControlBase* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TControlBase* Control) { FActiveControl = Control; }
  bool Showing() const { return FShowing; }

  // ---- changes of the fields
  // The number of changes of the values of the form's fields (their values, texts, cells and
  // choices; every setter passes it) since the form was made, and a number no other form made in
  // this process shares: while both stay as they were, the fields hold what they held.
  std::uint64_t FieldChanges() const { return FFieldChanges; }
  std::uint64_t FormIdentity() const { return FFormIdentity; }
  void FieldValueChanges() override { ++FFieldChanges; }

  // ---- the fields
  // Own fields and frames in component order; frame fields with the frame.
  std::vector<INumFld*> OwnFields() const;
  std::vector<TFrame*> Frames() const;
  // The field of that ID, or null. "frame.name" is the field of that very frame, found as a
  // stored ID is (FindStoredFld); a plain "name" is the own field of exactly that name, else the
  // field of the last frame that has one.
  TControlBase* FindNumFld(const std::string& NumFldID) const;
  // The control a stored field ID names, as a read of the form finds it: "name" an own component,
  // "frame.name" one of that very frame; letter case aside. Null when there is none.
  TControlBase* FindStoredFld(const std::string& ID) const;
  void SetCopyValues();

  // ---- persistence
  virtual std::string IDstr() const { return FName; }
  virtual void WriteToXML(TXmlNode ParentXmlNode);
  // False only when a read raised an error; the outcome stands in ReadResultCode.
  virtual bool ReadFromXML(TXmlNode ParentXmlNode, bool Warn);
  virtual void WritetoStream(TWriter& Writer);
  virtual bool ReadfromStream(TReader& Reader, bool Warn);
  virtual void CustomWriteToXML(TXmlNode Node) { FormXmlRootNode = Node; }
  virtual void CustomReadFromXML(TXmlNode Node) { FormXmlRootNode = Node; }
  virtual void CustomWriteToStream(TWriter& Writer) { Writer.WriteString("CustomWriteToStream"); }
  virtual void CustomReadFromStream(TReader& /*Reader*/) {}

  // ---- values
  // Resets the own fields that are shown (all with AlsoIfInvisible) to their designed values.
  virtual void ResetToCreateFormState(bool AlsoIfInvisible);
  // Copies every field value from a form of the same class; EConvertError for another class.
  void Assign(const TControlBase& Source) override;
  // Whether a control is shown: visible itself, on the active page of a visible page control,
  // and so on up to the form.
  static bool ControlIsVisible(const TControlBase* AControl);
  // One aligned report line: Caption, ParID right-aligned, ":" (text field) or "=", the field text.
  static void TEditToLines(std::vector<std::string>& Lines, const std::string& Caption,
                           const std::string& ParID, const TControlBase& Fld);

  // ---- lifecycle (handlers run the same whether a person or a test triggers them)
  virtual void FormCreate();
  virtual void FormShow();
  virtual void OKbtnClick();
  virtual void HelpBtnClick();
  // Closing with ModalResult: Cancel restores every field, OK commits every field (the first
  // refusal keeps the form open: false). Other results close without either.
  virtual bool FormClose();
  // Cancel put every field and control back as the form found them, its handlers quiet: a form
  // brings what it derives from its fields beside them (a component's link points) in line again.
  // What it changes of the fields and controls meanwhile is put back once more.
  virtual void FoundPutBack() {}
  // Presses the button with that modal result (OK runs OKbtnClick) and closes when the form
  // agrees; false when the form stays open. The presenter calls it for each button pressed.
  bool CloseWith(TModalResult Result);
  TModalResult ShowModal();
  // Shows the form with the named field focused (its pages brought to the front); on a form that
  // is already shown answers mrNone.
  TModalResult ShowModalFocused(const std::string& FocusCompName);
  // What the form's window sets as it opens and closes with OK, without a window: its show and its
  // OK run as they run for a person who opened it and pressed OK (a form that refuses OK is
  // cancelled). A form already shown is left alone.
  void ShowAndConfirmUnseen();

 protected:
  TStreamCode EndCode = FieldFormEndCode;

 private:
  // Shows the form (its fields shown, FormShow run) while Present runs; Present's answer.
  TModalResult WhileShown(const std::function<TModalResult()>& Present);
  // What the form holds as it opens, before its own show derives anything (lists filled, boxes
  // shown or hidden): every field's copy and the state of every control. Taken once per showing.
  void KeepWhatWasFound();
  // Cancel: every field and control as the form found it, the change handlers quiet meanwhile.
  void PutBackWhatWasFound();
  std::vector<std::function<void()>> FFoundControls;
  bool FFoundKept = false;
  bool ReadOneXmlField(TXmlNode Element, bool Warn, bool& Reported, std::vector<TXmlNode>& Drop);
  void Recover(TReader& Reader);
  std::uint64_t FFieldChanges = 0;
  const std::uint64_t FFormIdentity;
  int FHelpContext = 0;
  int FClientWidth = 0, FClientHeight = 0;
  TModalResult FModalResult = mrNone;
  TControlBase* FActiveControl = nullptr;
  bool FShowing = false;
};

// Writes one field as the "INumFld" child of ParentXmlNode with "ID" = Prefix + name, updating the
// element of that ID in place when there is one. Fields with NoSaveWrite are not written.
void WriteINumFldToXml(TXmlNode ParentXmlNode, TControlBase& Field, const std::string& Prefix);

// Every field of Form a save may write, in the order it writes them, with the frame it sits in
// (null for a field of the form itself; its element's ID is then "frame.field"): the walk of the
// form's save, and of all that takes what a save stores. A field with NoSaveWrite is passed on
// too; what it writes is nothing.
template <class TEach>
void ForEachStoredControl(const TFieldForm& Form, TEach&& Each) {
  for (const auto& C : Form.Components()) {
    if (C->AsNumFld()) {
      Each(*C, static_cast<const TFrame*>(nullptr));
    } else if (const auto* Frame = dynamic_cast<const TFrame*>(C.get())) {
      for (const auto& FC : Frame->Components())
        if (FC->AsNumFld()) Each(*FC, Frame);
    }
  }
}

// Creates a form and records its designed values.
template <class TForm, class... TArgs>
std::unique_ptr<TForm> NewForm(TArgs&&... Args) {
  auto F = std::make_unique<TForm>(std::forward<TArgs>(Args)...);
  F->FormCreate();
  return F;
}

}  // namespace vyn
