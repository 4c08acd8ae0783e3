#include "numfields/fieldform.h"

#include <algorithm>
#include <atomic>
#include <sstream>

#include "numfields/fieldregistry.h"
#include "numfields/loadrefusals.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"

namespace vyn {

namespace {

const std::string CRLF = "\r\n";
const std::string DropNotice = CRLF + CRLF + "The data is ignored and will be deleted from config/case XML data." + CRLF +
                               "\"Save-as\" to different filename or do not save if you wish to keep the original data.";

void Warning(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0); }
void Error(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0); }

std::size_t Length(const std::string& S) { return Utf8ToUtf16(S).size(); }

THeadlessFormPresenter& BuiltInPresenter() {
  static THeadlessFormPresenter P;
  return P;
}
IFormPresenter* InstalledPresenter = nullptr;

struct TFlagGuard {
  bool& Flag;
  explicit TFlagGuard(bool& F) : Flag(F) { Flag = true; }
  ~TFlagGuard() { Flag = false; }
};

}  // namespace

// ---- presenters ---------------------------------------------------------------------------------

TModalResult THeadlessFormPresenter::ShowModal(TFieldForm& Form) {
  FShown.push_back(Form.Caption());
  if (OnShow) OnShow(Form);
  TModalResult Answer = mrOk;
  if (!FAnswers.empty()) {
    Answer = FAnswers.front();
    FAnswers.pop_front();
  }
  if (!Form.CloseWith(Answer)) Form.CloseWith(mrCancel);
  return Form.ModalResult();
}

IFormPresenter& FormPresenter() { return InstalledPresenter ? *InstalledPresenter : BuiltInPresenter(); }
void SetFormPresenter(IFormPresenter* Presenter) { InstalledPresenter = Presenter; }

// ---- construction -------------------------------------------------------------------------------

namespace {

std::uint64_t NewFormIdentity() {
  static std::atomic<std::uint64_t> Made{0};
  return ++Made;
}

}  // namespace

TFieldForm::TFieldForm(std::string AName)
    : TOwnerControl(std::move(AName)), FFormIdentity(NewFormIdentity()) {
  FCaption = "FieldForm";
  OKbtn = &Add<TButton>(this, "OKbtn");
  OKbtn->SetCaption("OK");
  OKbtn->SetModalResult(mrOk);
  OKbtn->Default = true;
  OKbtn->OnClick = [this](TControlBase*) { OKbtnClick(); };
  Cancelbtn = &Add<TButton>(this, "Cancelbtn");
  Cancelbtn->SetCaption("Cancel");
  Cancelbtn->SetModalResult(mrCancel);
  Cancelbtn->Cancel = true;
  HelpBtn = &Add<TButton>(this, "HelpBtn");
  HelpBtn->SetCaption("&Help");
  HelpBtn->OnClick = [this](TControlBase*) { HelpBtnClick(); };
}

// ---- fields -------------------------------------------------------------------------------------

std::vector<INumFld*> TFieldForm::OwnFields() const {
  std::vector<INumFld*> R;
  for (const auto& C : Components())
    if (INumFld* F = C->AsNumFld()) R.push_back(F);
  return R;
}

std::vector<TFrame*> TFieldForm::Frames() const {
  std::vector<TFrame*> R;
  for (const auto& C : Components())
    if (auto* F = dynamic_cast<TFrame*>(C.get())) R.push_back(F);
  return R;
}

TControlBase* TFieldForm::FindStoredFld(const std::string& ID) const {
  const auto Dot = ID.find('.');
  if (Dot == std::string::npos) return FindComponent(ID);
  auto* Frame = dynamic_cast<TFrame*>(FindComponent(ID.substr(0, Dot)));
  return Frame ? Frame->FindComponent(ID.substr(Dot + 1)) : nullptr;
}

namespace {
// Every field of the form, frame fields where their frame stands.
template <class F>
void ForAllFields(const TFieldForm& Form, F&& Do) {
  for (const auto& C : Form.Components()) {
    if (INumFld* N = C->AsNumFld()) {
      Do(*N);
    } else if (auto* Frame = dynamic_cast<TFrame*>(C.get())) {
      for (const auto& FC : Frame->Components())
        if (INumFld* N2 = FC->AsNumFld()) Do(*N2);
    }
  }
}
// Tells every numeric field of the form whether the form is shown (see TCustomNumInp::Value).
void SetFieldsShown(const TFieldForm& Form, bool Shown) {
  ForAllFields(Form, [Shown](INumFld& F) {
    if (auto* N = dynamic_cast<TCustomNumInp*>(&F)) N->SetShownInForm(Shown);
  });
}
}  // namespace

TControlBase* TFieldForm::FindNumFld(const std::string& NumFldID) const {
  // "frame.name" is the field of that very frame: a form may hold two frames of one kind (a fan's
  // core and duct maps), each with a field of that name.
  if (NumFldID.find('.') != std::string::npos) {
    TControlBase* C = FindStoredFld(NumFldID);
    return C && C->AsNumFld() ? C : nullptr;
  }
  // A plain name: an own field of that name, else the field of the last frame that has one.
  TControlBase* Candidate = nullptr;
  for (const auto& C : Components()) {
    if (C->AsNumFld()) {
      if (C->Name() == NumFldID) return C.get();
    } else if (auto* Frame = dynamic_cast<TFrame*>(C.get())) {
      for (const auto& FC : Frame->Components())
        if (FC->AsNumFld() && FC->Name() == NumFldID) Candidate = FC.get();
    }
  }
  return Candidate;
}

void TFieldForm::SetCopyValues() {
  ForAllFields(*this, [](INumFld& F) { F.SetCopyValue(); });
}

namespace {
// Every control the form or one of its frames owns, frames' controls after their frame.
void ForAllControls(const TOwnerControl& Owner, const std::function<void(TControlBase&)>& Do) {
  for (const auto& C : Owner.Components()) {
    Do(*C);
    if (auto* O = dynamic_cast<const TOwnerControl*>(C.get())) ForAllControls(*O, Do);
  }
}

// What a handler may change of a control beside its value, as a setter that puts it back: the
// calculation reads visibility, enablement and Tag as data, and the captions name the values.
std::function<void()> ControlStateKeeper(TControlBase& C) {
  std::function<void()> Back = [&C, Caption = C.Caption(), Hint = C.Hint(), Tag = C.Tag(), Visible = C.Visible(),
                                Enabled = C.EnabledAsSet(), Color = C.FontColor()] {
    if (C.Caption() != Caption) C.SetCaption(Caption);
    if (C.Hint() != Hint) C.SetHint(Hint);
    C.SetTag(Tag);
    if (C.Visible() != Visible) C.SetVisible(Visible);
    // The state as the form set it: the owner's lock follows from what is put back.
    if (C.EnabledAsSet() != Enabled) C.SetEnabled(Enabled);
    if (C.FontColor() != Color) C.SetFontColor(Color);
  };
  if (auto* Sheet = dynamic_cast<TTabSheet*>(&C))
    return [Back, Sheet, TabVisible = Sheet->TabVisible()] {
      Back();
      if (Sheet->TabVisible() != TabVisible) Sheet->SetTabVisible(TabVisible);
    };
  if (auto* Pages = dynamic_cast<TPageControl*>(&C))
    return [Back, Pages, Active = Pages->ActivePage()] {
      Back();
      if (Pages->ActivePage() != Active) Pages->SetActivePage(Active);
    };
  // A number's text and a table's cells read in the unit shown: the units come back before them.
  if (auto* N = dynamic_cast<TCustomNumInp*>(&C))
    return [Back, N, Label = N->EditLabel().Caption, Unit = N->CustomUnitStr(), ReadOnly = N->ReadOnly(),
            Units = N->UnitSystem(), Kind = N->ParType(), Type = N->NumericType(), Places = N->Decimals(),
            Digits = N->Digits(), Format = N->CustomFormat()] {
      Back();
      N->SetReadOnly(ReadOnly);
      if (N->NumericType() != Type) N->SetNumericType(Type);
      if (N->ParType() != Kind) N->SetParType(Kind);
      if (N->Decimals() != Places) N->SetDecimals(Places);
      if (N->Digits() != Digits) N->SetDigits(Digits);
      if (N->CustomFormat() != Format) N->SetCustomFormat(Format);
      if (N->UnitSystem() != Units) N->SetUnitSystem(Units);
      if (N->CustomUnitStr() != Unit) N->SetCustomUnitStr(Unit);
      if (N->EditLabel().Caption != Label) N->SetEditLabelCaption(Label);
    };
  if (auto* G = dynamic_cast<TNumGrid*>(&C)) {
    struct TColumnState {
      std::string Title, Unit;
      TParType Kind;
      TUnitSystem Units;
      bool Text;
    };
    std::vector<TColumnState> Columns;
    for (int i = 0; i < G->Columns().Count(); ++i) {
      const TNumColumn& Col = G->Columns()[i];
      Columns.push_back({Col.Title().Caption(), Col.CustomUnitStr(), Col.ParType(), Col.UnitSystem(), Col.StringCol()});
    }
    return [Back, G, Columns] {
      Back();
      for (int i = 0; i < G->Columns().Count() && i < int(Columns.size()); ++i) {
        TNumColumn& Col = G->Columns()[i];
        const TColumnState& Was = Columns[std::size_t(i)];
        if (Col.Title().Caption() != Was.Title) Col.Title().SetCaption(Was.Title);
        if (Col.ParType() != Was.Kind) Col.SetParTypeDirect(Was.Kind);
        if (Col.UnitSystem() != Was.Units) Col.SetUnitSystemDirect(Was.Units);
        if (Col.StringCol() != Was.Text) Col.SetStringColDirect(Was.Text);
        if (Col.CustomUnitStr() != Was.Unit) Col.SetCustomUnitStr(Was.Unit);
      }
    };
  }
  return Back;
}
}  // namespace

void TFieldForm::KeepWhatWasFound() {
  FFoundKept = true;
  SetCopyValues();
  FFoundControls.clear();
  ForAllControls(*this, [this](TControlBase& C) { FFoundControls.push_back(ControlStateKeeper(C)); });
}

void TFieldForm::PutBackWhatWasFound() {
  const auto PutBack = [this] {
    TQuietHandlers Quiet;
    // The controls' states kept at this showing only (a form closed unshown has none), before the
    // values, which read in the units they put back.
    if (FFoundKept)
      for (const auto& Back : FFoundControls) Back();
    ForAllFields(*this, [](INumFld& F) { F.RestoreCopyValue(); });
  };
  PutBack();
  for (TFrame* F : Frames()) F->FieldsPutBack();
  FoundPutBack();
  PutBack();
}

// ---- XML ----------------------------------------------------------------------------------------

void WriteINumFldToXml(TXmlNode ParentXmlNode, TControlBase& Field, const std::string& Prefix) {
  INumFld* N = Field.AsNumFld();
  if (!N || N->GetNoSaveWrite()) return;
  const std::string ID = Prefix + Field.Name();
  TXmlNode El = ParentXmlNode.NodeByAttributeValue("INumFld", "ID", ID);
  if (!El) {
    El = ParentXmlNode.NodeNew("INumFld");
    El.SetAttribute("ID", ID);
  }
  El.SetAttribute("ClassName", Field.ClassName());
  N->WriteToXML(El);
}

void TFieldForm::WriteToXML(TXmlNode ParentXmlNode) {
  ForEachStoredControl(*this, [&](TControlBase& C, const TFrame* Frame) {
    WriteINumFldToXml(ParentXmlNode, C, Frame ? Frame->Name() + "." : std::string());
  });
  CustomWriteToXML(ParentXmlNode);
}

bool TFieldForm::ReadFromXML(TXmlNode ParentXmlNode, bool Warn) {
  VersionUpdated = false;
  std::vector<TXmlNode> Drop;
  bool Reported = false;
  TRefusedValueCollector* Refusals = TRefusedValueCollector::Current();
  const std::size_t FirstRefusal = Refusals ? Refusals->Count() : 0;
  for (TXmlNode El : ParentXmlNode.NodesByName("INumFld"))
    if (!ReadOneXmlField(El, Warn, Reported, Drop)) return false;
  // Named as the form is named once all of it is read (a component's name may come after the
  // field that refused its value).
  if (Refusals)
    for (std::size_t i = FirstRefusal; i < Refusals->Count(); ++i) (*Refusals)[i].Form = ShownName();
  try {
    CustomReadFromXML(ParentXmlNode);
  } catch (const std::exception&) {
    Error("Error in CustomReadFromXML in" + CRLF + "FieldForm " + IDstr());
    ReadResultCode = TReadResultCode::rrcStreamError;
    return false;
  }
  VersionUpdated = !Drop.empty();
  for (TXmlNode& D : Drop) ParentXmlNode.NodeRemove(D);
  return true;
}

bool TFieldForm::ReadOneXmlField(TXmlNode El, bool Warn, bool& Reported, std::vector<TXmlNode>& Drop) {
  const std::string ID = El.AttributeByName("ID");
  std::string FieldName = ID;
  if (auto Dot = ID.find('.'); Dot != std::string::npos) FieldName = ID.substr(Dot + 1);
  const std::string Cls = El.AttributeByName("ClassName");
  const bool MayWarn = Warn && !Reported;
  auto DropIt = [&] {
    Drop.push_back(El);
    Reported = true;
    return true;
  };

  if (!FieldClassRegistry().IsRegistered(Cls)) {
    if (MayWarn) {
      Warning("Class \"" + Cls + "\" of Field " + FieldName + CRLF + "not registered while reading" + IDstr() + CRLF +
              "(probably old model version)." + DropNotice);
      ReadResultCode = TReadResultCode::rrcUnknownClass;
    }
    return DropIt();
  }
  TControlBase* Field = FindStoredFld(ID);
  if (!Field) {
    ReadResultCode = TReadResultCode::rrcUnknownComp;
    if (MayWarn)
      Warning("Field with name \"" + FieldName + "\" not found while reading " + IDstr() + CRLF +
              "due to old model version." + DropNotice);
    return DropIt();
  }
  if (Cls != Field->ClassName()) {
    if (MayWarn) {
      Warning("Classes \"" + Cls + "\" (read) and " + Field->ClassName() + " (assigned)" + CRLF + "of Field " +
              FieldName + " do not match while reading " + IDstr() + CRLF + "(probably old model version)." +
              DropNotice);
      ReadResultCode = TReadResultCode::rrcClassMisMatch;
    }
    return DropIt();
  }
  INumFld* N = Field->AsNumFld();
  if (!N) {
    if (MayWarn) {
      Warning("Class " + Cls + " of Field " + FieldName + CRLF + "unknown to " + IDstr() + CRLF +
              "(probably old model version)." + DropNotice);
      ReadResultCode = TReadResultCode::rrcUnknownClass;
    }
    return DropIt();
  }
  TRefusedValueCollector* Refusals = TRefusedValueCollector::Current();
  const std::size_t RefusalsBefore = Refusals ? Refusals->Count() : 0;
  try {
    N->ReadFromXML(El);
  } catch (const std::exception& E) {
    // What the field could not read (the text of a damaged value) is named with it.
    Error("Error reading Class " + Cls + " of Field " + FieldName + CRLF + "from FieldForm " + IDstr() + ":" +
          CRLF + E.what());
    ReadResultCode = TReadResultCode::rrcStreamError;
    return false;
  }
  // A stored text that gives no value stays in the field for the person to mend (unless the
  // reader collects the values refused, and names it then).
  if (Refusals && Refusals->Count() > RefusalsBefore) return true;
  if (auto* Num = dynamic_cast<TCustomNumInp*>(N); Warn && Num && !Num->ValueError().empty())
    Warning("Reading " + IDstr() + ":" + CRLF + Num->ValueError());
  return true;
}

// ---- legacy stream ------------------------------------------------------------------------------

void TFieldForm::WritetoStream(TWriter& Writer) {
  Writer.WriteSignature();
  Writer.WriteListBegin();
  const auto Write = [&Writer](TControlBase& Field, const std::string& Prefix) {
    INumFld* N = Field.AsNumFld();
    if (!N || N->GetNoSaveWrite()) return;
    Writer.WriteString(Field.ClassName());
    Writer.WriteString(Prefix + Field.Name());
    N->WritetoStream(Writer);
  };
  // Frame fields (a map's file name and options) go in as "frame.name", as in the project file,
  // where their frame stands; a reader that knows no such field passes over it as an old one.
  for (const auto& C : Components()) {
    if (auto* Frame = dynamic_cast<TFrame*>(C.get())) {
      for (const auto& FC : Frame->Components()) Write(*FC, Frame->Name() + ".");
    } else {
      Write(*C, "");
    }
  }
  CustomWriteToStream(Writer);
  Writer.WriteListEnd();
  WriteStreamCode(Writer, EndCode);
}

void TFieldForm::Recover(TReader& Reader) { SkipStreamUntilCode(Reader, EndCode, "FieldForm " + IDstr()); }

bool TFieldForm::ReadfromStream(TReader& Reader, bool Warn) {
  ReadResultCode = TReadResultCode::rrcOk;
  bool WarnedMissing = false;
  // A stand-in of the stored class passes over the data of a field that is not there (any more).
  auto SkipWithStandIn = [](const std::string& Cls, TReader& R) {
    std::unique_ptr<TControlBase> StandIn = FieldClassRegistry().Create(Cls);
    if (!StandIn || !StandIn->AsNumFld()) return false;
    StandIn->AsNumFld()->SkipfromStream(R);
    return true;
  };
  try {
    Reader.ReadSignature();
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
      const std::string S = Reader.ReadString();
      if (S == "CustomWriteToStream") {
        try {
          CustomReadFromStream(Reader);
        } catch (const std::exception&) {
          Error("Error in CustomReadFromStream in" + CRLF + "FieldForm " + IDstr());
          ReadResultCode = TReadResultCode::rrcStreamError;
          Recover(Reader);
          return true;
        }
        continue;
      }
      const std::string N = Reader.ReadString();
      if (!FieldClassRegistry().IsRegistered(S)) {
        if (Warn)
          Warning("Class " + S + " of Field " + N + CRLF + "not registered while reading" + IDstr() + CRLF +
                  "(probably old model version)");
        ReadResultCode = TReadResultCode::rrcUnknownClass;
        Recover(Reader);
        return true;
      }
      TControlBase* Field = FindStoredFld(N);
      if (!Field) {
        ReadResultCode = TReadResultCode::rrcUnknownComp;
        if (Warn && !WarnedMissing) {
          Warning("Some fields not found while reading " + IDstr() + CRLF +
                  "due to old model version, model is now upgraded");
          WarnedMissing = true;
        }
        if (SkipWithStandIn(S, Reader)) continue;
        ReadResultCode = TReadResultCode::rrcUnknownClass;
        Recover(Reader);
        return true;
      }
      if (S == Field->ClassName()) {
        if (INumFld* NF = Field->AsNumFld()) {
          // What the field holds now, in its own stream form: a part that breaks off halfway
          // leaves the field as it was, not half read.
          std::ostringstream Held;
          bool HeldWritten = true;
          try {
            TWriter W(Held);
            NF->WritetoStream(W);
          } catch (const std::exception&) {
            HeldWritten = false;
          }
          try {
            NF->ReadfromStream(Reader);
          } catch (const std::exception&) {
            if (HeldWritten) {
              try {
                std::istringstream In(Held.str());
                TReader R(In);
                NF->ReadfromStream(R);
              } catch (const std::exception&) {
                // Its own form does not read back: it stays as the broken part left it.
              }
            }
            Error("Error reading Class " + S + " of Field " + N + CRLF + "from FieldForm " + IDstr());
            ReadResultCode = TReadResultCode::rrcStreamError;
            Recover(Reader);
            return true;
          }
          continue;
        }
        if (Warn)
          Warning("Class " + S + " of Field " + N + CRLF + "unknown to FieldForm " + IDstr() + CRLF +
                  "(probably old model version)");
        ReadResultCode = TReadResultCode::rrcUnknownClass;
        Recover(Reader);
        return true;
      }
      if (Warn)
        Warning("Classes " + S + " (read) and " + Field->ClassName() + " (assigned)" + CRLF + "of Field " + N +
                " do not match while reading FieldForm " + IDstr() + CRLF + "(probably old model version)");
      ReadResultCode = TReadResultCode::rrcClassMisMatch;
      if (SkipWithStandIn(S, Reader)) continue;
      Recover(Reader);
      return true;
    }
    Reader.ReadListEnd();
    return ReadStreamCode(Reader, EndCode);
  } catch (const std::exception&) {
    // The stream broke off inside the form's part (or holds something else): pass over the rest.
    ReadResultCode = TReadResultCode::rrcStreamError;
    Recover(Reader);
    return true;
  }
}

// ---- values -------------------------------------------------------------------------------------

void TFieldForm::ResetToCreateFormState(bool AlsoIfInvisible) {
  TFlagGuard Guard(RevertingToDefaults);
  for (const auto& C : Components())
    if (INumFld* F = C->AsNumFld())
      if (AlsoIfInvisible || ControlIsVisible(C.get())) F->ResetToFormCreateVal();
}

void TFieldForm::Assign(const TControlBase& Source) {
  auto* Src = dynamic_cast<const TFieldForm*>(&Source);
  if (!Src || Src->ClassName() != ClassName()) AssignError(Source);
  for (const auto& C : Components()) {
    if (C->AsNumFld()) {
      if (TControlBase* From = Src->FindComponent(C->Name())) C->Assign(*From);
    } else if (auto* Frame = dynamic_cast<TFrame*>(C.get())) {
      auto* SrcFrame = dynamic_cast<TFrame*>(Src->FindComponent(Frame->Name()));
      if (!SrcFrame) continue;
      for (const auto& FC : Frame->Components())
        if (FC->AsNumFld())
          if (TControlBase* From = SrcFrame->FindComponent(FC->Name())) FC->Assign(*From);
    }
  }
}

bool TFieldForm::ControlIsVisible(const TControlBase* AControl) {
  if (!AControl) return false;
  auto* Sheet = dynamic_cast<const TTabSheet*>(AControl);
  if (!(Sheet ? Sheet->IsActive() : AControl->Visible())) return false;
  if (AControl->IsForm()) return true;
  const TControlBase* P = AControl->Parent();
  if (!P || P->IsForm()) return true;
  if (auto* ParentSheet = dynamic_cast<const TTabSheet*>(P))
    return ParentSheet->IsActive() && ControlIsVisible(ParentSheet->PageControl());
  return ControlIsVisible(P);
}

void TFieldForm::TEditToLines(std::vector<std::string>& Lines, const std::string& Caption, const std::string& ParID,
                              const TControlBase& Fld) {
  std::string T;
  if (auto* S = dynamic_cast<const TStringFld*>(&Fld))
    T = S->Text();
  else if (auto* N = dynamic_cast<const TCustomNumInp*>(&Fld))
    T = N->Text();
  else if (INumFld* F = const_cast<TControlBase&>(Fld).AsNumFld())
    T = F->GetValueText();
  const long W = std::min<long>(60, 78 - long(Length(T))) - long(Length(Caption)) - 1;
  std::string Padded = ParID;
  const long Pad = (W >= 0 ? W : -W) - long(Length(ParID));
  if (Pad > 0) {
    if (W >= 0)
      Padded.insert(0, std::size_t(Pad), ' ');
    else
      Padded.append(std::size_t(Pad), ' ');
  }
  Lines.push_back(Caption + Padded + " " + (Fld.ClassName() == "TStringFld" ? ":" : "=") + " " + T);
}

// ---- lifecycle ----------------------------------------------------------------------------------

void TFieldForm::FormCreate() {
  ReadResultCode = TReadResultCode::rrcOk;
  VersionUpdated = false;
  RevertingToDefaults = false;
  for (INumFld* F : OwnFields()) F->SetFormCreateVal();
}

void TFieldForm::FormShow() {
  // Shown through ShowModal the form kept what it found before any show of its own ran.
  if (!FFoundKept) KeepWhatWasFound();
  // Fields whose text gives no value are named once here; while the form is shown, reading them
  // gives nothing to show instead of an error, and OK waits until they are mended.
  SetFieldsShown(*this, true);
  std::string Failed;
  ForAllFields(*this, [&Failed](INumFld& F) {
    auto* N = dynamic_cast<TCustomNumInp*>(&F);
    if (N && !N->CheckValue()) Failed += CRLF + CRLF + N->ValueError();
  });
  if (!Failed.empty()) Error(IDstr() + ": fields without a value (mend them, or Cancel):" + Failed);
}

void TFieldForm::OKbtnClick() {
  FModalResult = mrOk;
  // The value being typed is checked as if the user had left the field.
  if (auto* N = dynamic_cast<TNumFld*>(FActiveControl)) {
    N->DoExit();
    if (!N->IsValid) FModalResult = mrNone;
  }
}

void TFieldForm::HelpBtnClick() { FormPresenter().ShowHelp(FHelpContext); }

bool TFieldForm::FormClose() {
  if (FModalResult == mrCancel) {
    PutBackWhatWasFound();
  } else if (FModalResult == mrOk) {
    // Every field agrees first; only then does any commit (the memo forgets its copy).
    bool Refused = false;
    ForAllFields(*this, [&Refused](INumFld& F) {
      if (!Refused && !F.OkAllowed()) Refused = true;
    });
    if (Refused) return false;
    ForAllFields(*this, [&Refused](INumFld& F) {
      if (!Refused && !F.OkChanges()) Refused = true;
    });
    if (Refused) return false;
  }
  if (OKbtn && OKbtn->Visible() && OKbtn->Enabled()) FActiveControl = OKbtn;
  SetFieldsShown(*this, false);
  FFoundKept = false;
  return true;
}

bool TFieldForm::CloseWith(TModalResult Result) {
  FModalResult = mrNone;
  // Closing runs the checks and the commit or restore of every field. An error there (a field
  // left in a state it cannot handle by a failed read) is shown and never escapes the dialog: OK
  // keeps the form open, any other answer closes it.
  try {
    TButton* B = Result == mrOk ? OKbtn : Result == mrCancel ? Cancelbtn : nullptr;
    // A button that is hidden or disabled cannot be pressed: OK stays refused while the form
    // keeps it disabled (a passphrase not yet confirmed, security markings not yet filled).
    if (B && !(B->Visible() && B->Enabled())) return false;
    if (B)
      B->Click();
    else
      FModalResult = Result;
    if (FModalResult == mrNone) return false;
    if (!FormClose()) {
      FModalResult = mrNone;
      return false;
    }
    return true;
  } catch (const std::exception& E) {
    Error("Error closing " + IDstr() + ":" + CRLF + E.what());
    FModalResult = Result == mrOk ? mrNone : Result;
    return FModalResult != mrNone;
  }
}

TModalResult TFieldForm::WhileShown(const std::function<TModalResult()>& Present) {
  FModalResult = mrNone;
  TFlagGuard Guard(FShowing);
  struct TShownGuard {
    TFieldForm& Form;
    ~TShownGuard() {
      SetFieldsShown(Form, false);
      Form.FFoundKept = false;
    }
  } Shown{*this};
  KeepWhatWasFound();
  FormShow();
  return Present();
}

TModalResult TFieldForm::ShowModal() {
  return WhileShown([this] { return FormPresenter().ShowModal(*this); });
}

void TFieldForm::ShowAndConfirmUnseen() {
  if (FShowing) return;
  WhileShown([this] {
    if (!CloseWith(mrOk)) CloseWith(mrCancel);
    return FModalResult;
  });
}

TModalResult TFieldForm::ShowModalFocused(const std::string& FocusCompName) {
  FModalResult = mrNone;
  const auto First = FocusCompName.find_first_not_of(" \t");
  if (First != std::string::npos) {
    const auto Last = FocusCompName.find_last_not_of(" \t");
    if (TControlBase* F = FindNumFld(FocusCompName.substr(First, Last - First + 1))) {
      bool Reached = true;
      for (TControlBase* P = F->Parent(); P && !P->IsForm(); P = P->Parent())
        if (auto* Sheet = dynamic_cast<TTabSheet*>(P)) {
          if (!Sheet->TabVisible()) {
            Reached = false;
            break;
          }
          if (Sheet->PageControl()) Sheet->PageControl()->SetActivePage(Sheet);
        }
      if (Reached && F->Visible() && F->Enabled()) FActiveControl = F;
    }
  }
  if (FShowing) return mrNone;
  try {
    return ShowModal();
  } catch (const std::exception&) {
    return mrCancel;
  }
}

}  // namespace vyn
