#include "numfields/fieldform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "numfields/timeseriesgrid.h"
#include "sampleform.h"
#include "support/messages.h"

namespace vyn {

namespace {

int CountWarnings(const THeadlessMessageService& M) {
  int N = 0;
  for (const auto& R : M.Messages()) N += R.Kind == TMsgDlgType::mtWarning;
  return N;
}

// The stored form of a sample form, as a project's "CompForm" element.
struct TStoredForm {
  TXmlDocument Doc{"CompForm"};
  TXmlNode Node() { return Doc.Root(); }
  TXmlNode Element(const std::string& ID) { return Node().NodeByAttributeValue("INumFld", "ID", ID); }
  TXmlNode AddElement(const std::string& ID, const std::string& Cls, const std::string& Value) {
    TXmlNode E = Node().NodeNew("INumFld");
    E.SetAttribute("ID", ID);
    E.SetAttribute("ClassName", Cls);
    E.WriteString("Value", Value);
    return E;
  }
};

}  // namespace

TEST(FieldForm, XmlRoundTripOfEveryFieldKind) {
  TScopedHeadlessMessages Msgs;
  auto A = NewForm<TSampleForm>();
  A->Wdes->SetValue(12.5);
  A->NameFld->SetText("LP turbine");
  A->FrameScale->SetValue(2.5);
  A->ModeFld->SetItemIndex(2);
  A->FuelFld->SetText("Hydrogen");
  A->OutputsFld->SetChecked(0, true);
  A->RadioB->SetChecked(true);
  EXPECT_FALSE(A->RadioA->Checked());  // radio buttons of one container exclude each other
  TStoredForm S;
  A->WriteToXML(S.Node());
  ASSERT_TRUE(S.Element("MapFrame.ScaleFld"));
  EXPECT_EQ(S.Element("Wdes").AttributeByName("ClassName"), "TNumFld");
  EXPECT_EQ(S.Node().NodesByName("INumFld").size(), 14u);

  auto B = NewForm<TSampleForm>();
  EXPECT_TRUE(B->ReadFromXML(S.Node(), true));
  EXPECT_EQ(B->ReadResultCode, TReadResultCode::rrcOk);
  EXPECT_FALSE(B->VersionUpdated);
  EXPECT_EQ(B->Wdes->Value(), 12.5);
  EXPECT_EQ(B->NameFld->Text(), "LP turbine");
  EXPECT_EQ(B->FrameScale->Value(), 2.5);
  EXPECT_EQ(B->ModeFld->ItemIndex(), 2);
  EXPECT_EQ(B->FuelFld->Text(), "Hydrogen");
  EXPECT_TRUE(B->OutputsFld->Checked(0));
  EXPECT_TRUE(B->RadioB->Checked());
  EXPECT_FALSE(B->RadioA->Checked());
  EXPECT_TRUE(Msgs->Messages().empty());

  // Writing again updates the same elements in place; unknown siblings stay.
  S.Node().NodeInsert(0, "SomethingElse");
  B->FrameScale->SetValue(3);
  B->WriteToXML(S.Node());
  EXPECT_EQ(S.Node().NodesByName("INumFld").size(), 14u);
  EXPECT_EQ(S.Node().Nodes(0).Name(), "SomethingElse");
  EXPECT_EQ(S.Element("mapframe.scalefld").ReadString("Value"), "3");
}

TEST(FieldForm, UnreadableElementsGiveOneWarningAndAreDeleted) {
  TScopedHeadlessMessages Msgs;
  auto F = NewForm<TSampleForm>();
  TStoredForm S;
  S.AddElement("Removed", "TNumFld", "1");
  EXPECT_TRUE(F->ReadFromXML(S.Node(), true));
  EXPECT_EQ(F->ReadResultCode, TReadResultCode::rrcUnknownComp);
  EXPECT_TRUE(F->VersionUpdated);
  EXPECT_FALSE(S.Element("Removed"));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Field with name \"Removed\" not found while reading SampleForm\r\ndue to old model version.\r\n\r\n"
            "The data is ignored and will be deleted from config/case XML data.\r\n\"Save-as\" to different "
            "filename or do not save if you wish to keep the original data.");

  // Three bad elements: one warning, for the first; a mismatching class keeps the field's value.
  Msgs->Clear();
  S.AddElement("NameFld", "TNumFld", "5");
  S.AddElement("Gone", "TStringFld", "x");
  S.AddElement("Wdes", "TOldFld", "7");
  S.AddElement("PRdes", "TNumFld", "7");
  F->ReadResultCode = TReadResultCode::rrcOk;
  EXPECT_TRUE(F->ReadFromXML(S.Node(), true));
  EXPECT_EQ(CountWarnings(*Msgs), 1);
  EXPECT_EQ(Msgs->Messages()[0].Text.rfind("Classes \"TNumFld\" (read) and TStringFld (assigned)\r\nof Field NameFld", 0),
            0u);
  EXPECT_EQ(F->ReadResultCode, TReadResultCode::rrcUnknownComp);  // the missing field came after
  EXPECT_EQ(F->NameFld->Text(), "HP compressor");
  EXPECT_EQ(F->PRdes->Value(), 7);
  EXPECT_EQ(S.Node().NodesByName("INumFld").size(), 1u);

  // Without Warn nothing is shown, but the codes and the deletion are the same.
  Msgs->Clear();
  S.AddElement("Removed", "TNumFld", "1");
  EXPECT_TRUE(F->ReadFromXML(S.Node(), false));
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_EQ(F->ReadResultCode, TReadResultCode::rrcUnknownComp);
  EXPECT_FALSE(S.Element("Removed"));

  // An error inside a field's read stops the read: nothing deleted, VersionUpdated unchanged.
  S.AddElement("Gone2", "TNumFld", "1");
  S.AddElement("UseMapFld", "TCheckFld", "maybe");
  EXPECT_FALSE(F->ReadFromXML(S.Node(), true));
  EXPECT_EQ(F->ReadResultCode, TReadResultCode::rrcStreamError);
  // (the field names the text it refused)
  EXPECT_EQ(Msgs->Messages().back().Text.rfind("Error reading Class TCheckFld of Field UseMapFld\r\nfrom FieldForm "
                                                "SampleForm:\r\nStored value \"maybe\" of ",
                                                0),
            0u)
      << Msgs->Messages().back().Text;
  EXPECT_TRUE(S.Element("Gone2"));
  EXPECT_FALSE(F->VersionUpdated);
}

TEST(FieldForm, NoSaveWriteFieldsAreNeitherWrittenNorForgotten) {
  TScopedHeadlessMessages Msgs;
  auto F = NewForm<TSampleForm>();
  F->PRdes->SetNoSaveWrite(true);
  TStoredForm S;
  S.AddElement("PRdes", "TNumFld", "9");
  F->WriteToXML(S.Node());
  EXPECT_EQ(S.Element("PRdes").ReadString("Value"), "9");  // untouched by the write
  F->ReadFromXML(S.Node(), true);
  EXPECT_EQ(F->PRdes->Value(), 9);  // and still read

  std::stringstream Out;
  TWriter W(Out);
  F->WritetoStream(W);
  EXPECT_EQ(Out.str().find("PRdes"), std::string::npos);
  EXPECT_NE(Out.str().find("Wdes"), std::string::npos);
}

TEST(FieldForm, LegacyStreamRoundTripAndRecovery) {
  TScopedHeadlessMessages Msgs;
  auto A = NewForm<TSampleForm>();
  A->Wdes->SetValue(33);
  A->NotesFld->SetText("one\r\ntwo");
  A->FrameScale->SetValue(4);  // a frame field travels as "frame.name"
  std::stringstream S;
  TWriter W(S);
  A->WritetoStream(W);
  W.WriteString("after the form");
  const std::string Bytes = S.str();
  EXPECT_EQ(Bytes.substr(0, 5), std::string("TPF0\x01", 5));
  EXPECT_NE(Bytes.find("CustomWriteToStream"), std::string::npos);
  EXPECT_NE(Bytes.find("MapFrame.ScaleFld"), std::string::npos);
  // The list ends (0), then the four commas of the end code, then whatever follows the form.
  const auto After = Bytes.find("\x06\x0E" "after the form");
  ASSERT_NE(After, std::string::npos);
  EXPECT_EQ(Bytes.substr(After - 5, 5), std::string("\0,,,,", 5));

  auto B = NewForm<TSampleForm>();
  TReader R(S);
  EXPECT_TRUE(B->ReadfromStream(R, true));
  EXPECT_EQ(B->ReadResultCode, TReadResultCode::rrcOk);
  EXPECT_EQ(B->Wdes->Value(), 33);
  EXPECT_EQ(B->NotesFld->Text(), "one\r\ntwo");
  EXPECT_EQ(B->FrameScale->Value(), 4);
  EXPECT_EQ(R.ReadString(), "after the form");
  EXPECT_TRUE(Msgs->Messages().empty());

  // A form of an older version: a field it no longer has is skipped by a stand-in of its class.
  std::stringstream Old;
  TWriter WO(Old);
  WO.WriteSignature();
  WO.WriteListBegin();
  WO.WriteString("TNumFld");
  WO.WriteString("Retired");
  WO.WriteFloat(1);
  WO.WriteBoolean(true);
  WO.WriteBoolean(true);
  WO.WriteString("TStringFld");
  WO.WriteString("NameFld");
  WO.WriteString("Old name");
  WO.WriteBoolean(true);
  WO.WriteBoolean(true);
  WO.WriteString("CustomWriteToStream");
  WO.WriteListEnd();
  WriteStreamCode(WO, FieldFormEndCode);
  WO.WriteString("next");
  TReader RO(Old);
  EXPECT_TRUE(B->ReadfromStream(RO, true));
  EXPECT_EQ(B->ReadResultCode, TReadResultCode::rrcUnknownComp);
  EXPECT_EQ(B->NameFld->Text(), "Old name");
  EXPECT_EQ(RO.ReadString(), "next");
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Some fields not found while reading SampleForm\r\ndue to old model version, model is now upgraded");

  // An unregistered class: recovery skips to the end code.
  std::stringstream Unk;
  TWriter WU(Unk);
  WU.WriteSignature();
  WU.WriteListBegin();
  WU.WriteString("TFancyFld");
  WU.WriteString("Fancy");
  WU.WriteString("payload");
  WU.WriteString("TStringFld");
  WU.WriteString("NameFld");
  WU.WriteString("not read");
  WU.WriteBoolean(true);
  WU.WriteBoolean(true);
  WU.WriteListEnd();
  WriteStreamCode(WU, FieldFormEndCode);
  WU.WriteString("next");
  TReader RU(Unk);
  EXPECT_TRUE(B->ReadfromStream(RU, false));
  EXPECT_EQ(B->ReadResultCode, TReadResultCode::rrcUnknownClass);
  EXPECT_EQ(B->NameFld->Text(), "Old name");
  EXPECT_EQ(RU.ReadString(), "next");
}

TEST(FieldForm, ShowOkCancelLifecycle) {
  TScopedHeadlessMessages Msgs;
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  auto F = NewForm<TSampleForm>();
  Presenter.OnShow = [](TFieldForm& Form) {
    auto& S = static_cast<TSampleForm&>(Form);
    S.Wdes->SetValue(99);
    S.FrameScale->SetValue(7);
    S.UseMapFld->SetChecked(false);
  };
  Presenter.QueueAnswer(mrCancel);
  EXPECT_EQ(F->ShowModal(), mrCancel);
  EXPECT_EQ(F->Wdes->Value(), 10);
  EXPECT_EQ(F->FrameScale->Value(), 1);
  EXPECT_TRUE(F->UseMapFld->Checked());
  EXPECT_FALSE(F->Wdes->ChangedAfterOK());

  EXPECT_EQ(F->ShowModal(), mrOk);
  EXPECT_EQ(F->Wdes->Value(), 99);
  EXPECT_TRUE(F->Wdes->ChangedAfterOK());
  EXPECT_TRUE(F->FrameScale->ChangedAfterOK());
  EXPECT_FALSE(F->PRdes->ChangedAfterOK());
  EXPECT_EQ(F->ActiveControl(), F->OKbtn);

  // OK while the field being typed in holds a refused value keeps the form open.
  F->PRdes->SetText("500");  // above 50
  F->SetActiveControl(F->PRdes);
  EXPECT_FALSE(F->CloseWith(mrOk));
  EXPECT_EQ(F->ModalResult(), mrNone);

  // Reset goes back to the designed values, of the visible page only unless asked for all.
  F->NameFld->SetText("changed");
  F->ModeFld->SetItemIndex(0);
  F->ResetToCreateFormState(false);
  EXPECT_EQ(F->NameFld->Text(), "HP compressor");
  EXPECT_EQ(F->ModeFld->ItemIndex(), 0);  // on the Options page, not shown
  F->ResetToCreateFormState(true);
  EXPECT_EQ(F->ModeFld->ItemIndex(), 1);
  EXPECT_FALSE(F->RevertingToDefaults);

  F->HelpBtn->Click();
  ASSERT_EQ(Presenter.HelpShown().size(), 1u);
  EXPECT_EQ(Presenter.HelpShown()[0], 81999);
  SetFormPresenter(nullptr);
}

namespace {
// A form holding a transient input series and a date.
class TSeriesForm : public TFieldForm {
 public:
  TSeriesForm() : TFieldForm("SeriesForm") {
    Series = &Add<TTimeSeriesGrid>(this, "Series");
    Series->SetColCount(3);
    Series->SetRowCount(3);
    Dt = &Add<TDateTimePickerFld>(this, "Dt");
    Dt->SetDateTime(36526.0);
  }
  TTimeSeriesGrid* Series;
  TDateTimePickerFld* Dt;
};
}  // namespace

TEST(FieldForm, FailedReadsLeaveAFormThatSavesAndCloses) {
  TScopedHeadlessMessages Msgs;
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  // Stored parts a form must refuse, each naming its field: a series without its time column, and
  // dates that could never be written again.
  struct TCase {
    std::string What;
    std::function<bool(TSeriesForm&)> Read;
  };
  auto xmlRead = [](const std::string& Element) {
    return [Element](TSeriesForm& F) {
      TXmlDocument Doc;
      Doc.LoadFromString("<CompForm>" + Element + "</CompForm>");
      return F.ReadFromXML(Doc.Root(), true);
    };
  };
  auto streamRead = [](double Date) {
    return [Date](TSeriesForm& F) {
      std::stringstream S;
      TWriter W(S);
      W.WriteSignature();
      W.WriteListBegin();
      W.WriteString("TDateTimePickerFld");
      W.WriteString("Dt");
      W.WriteFloat(Date);
      W.WriteBoolean(true);
      W.WriteBoolean(true);
      W.WriteListEnd();
      WriteStreamCode(W, FieldFormEndCode);
      TReader R(S);
      return F.ReadfromStream(R, true);
    };
  };
  const TCase Cases[] = {
      {"Series", xmlRead("<INumFld ID='Series' ClassName='TTimeSeriesGrid'><Colcount>0</Colcount></INumFld>")},
      {"Series", xmlRead("<INumFld ID='Series' ClassName='TTimeSeriesGrid'><Colcount>0</Colcount>"
                         "<Rowcount>4</Rowcount></INumFld>")},
      {"Dt", streamRead(std::numeric_limits<double>::infinity())},
      {"Dt", streamRead(1e300)},
      {"Dt", streamRead(-1e7)},
  };
  for (const TCase& C : Cases) {
    auto F = NewForm<TSeriesForm>();
    Msgs->Clear();
    C.Read(*F);
    ASSERT_FALSE(Msgs->Messages().empty());
    EXPECT_NE(Msgs->Messages()[0].Text.find("of Field " + C.What), std::string::npos) << Msgs->Messages()[0].Text;
    EXPECT_EQ(F->ReadResultCode, TReadResultCode::rrcStreamError);
    EXPECT_EQ(F->Series->ColCount(), 3);
    EXPECT_EQ(F->Dt->DateTime(), 36526.0);
    // The form saves and closes with OK and with Cancel.
    TXmlDocument Out("CompForm");
    EXPECT_NO_THROW(F->WriteToXML(Out.Root()));
    Presenter.QueueAnswer(mrOk);
    EXPECT_EQ(F->ShowModal(), mrOk);
    Presenter.QueueAnswer(mrCancel);
    EXPECT_EQ(F->ShowModal(), mrCancel);
  }

  // Whatever state a field is left in, no error escapes OK or Cancel: OK shows it and keeps the
  // form open, Cancel closes.
  auto F = NewForm<TSeriesForm>();
  F->FormShow();
  // A series without its time column fails its own checks, here already while it is cut.
  EXPECT_THROW(F->Series->SetColCount(0), std::out_of_range);
  ASSERT_EQ(F->Series->ColCount(), 0);
  Msgs->Clear();
  EXPECT_FALSE(F->CloseWith(mrOk));
  EXPECT_EQ(F->ModalResult(), mrNone);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text.rfind("Error closing SeriesForm:\r\n", 0), 0u) << Msgs->Messages()[0].Text;
  EXPECT_TRUE(F->CloseWith(mrCancel));
  EXPECT_EQ(F->ModalResult(), mrCancel);
  SetFormPresenter(nullptr);
}

TEST(FieldForm, FindFocusVisibilityAndAssign) {
  TScopedHeadlessMessages Msgs;
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  auto F = NewForm<TSampleForm>();
  EXPECT_EQ(F->FindNumFld("Wdes"), F->Wdes);
  EXPECT_EQ(F->FindNumFld("wdes"), nullptr);  // names compare exactly here
  EXPECT_EQ(F->FindNumFld("ScaleFld"), F->FrameScale);
  EXPECT_EQ(F->FindNumFld("MapFrame.ScaleFld"), F->FrameScale);
  EXPECT_EQ(F->FindNumFld("AnyFrame.ScaleFld"), nullptr);
  EXPECT_EQ(F->FindNumFld("X.Wdes"), nullptr);
  // A second frame with a field of the same name (a fan's duct map beside its core map): a frame
  // field's ID names its own frame's field, also when the form reads stored IDs; a plain name is
  // the last frame's.
  auto& Duct = F->Add<TFrame>(F->Frame->Parent(), "DuctFrame");
  auto& DuctScale = Duct.Add<TNumFld>(&Duct, "ScaleFld");
  DuctScale.SetBounds(0, 10);
  for (const auto& [ID, Field] : {std::pair<std::string, TControlBase*>{"MapFrame.ScaleFld", F->FrameScale},
                                  {"DuctFrame.ScaleFld", &DuctScale}}) {
    EXPECT_EQ(F->FindNumFld(ID), Field) << ID;
    EXPECT_EQ(F->FindStoredFld(ID), Field) << ID;
  }
  EXPECT_EQ(F->FindStoredFld("mapframe.scalefld"), F->FrameScale);  // stored names: case aside
  EXPECT_EQ(F->FindNumFld("ScaleFld"), &DuctScale);
  EXPECT_EQ(F->FindStoredFld("ScaleFld"), nullptr);  // stored frame fields carry their frame
  TStoredForm S;
  S.AddElement("MapFrame.ScaleFld", "TNumFld", "2.5");
  S.AddElement("DuctFrame.ScaleFld", "TNumFld", "7");
  EXPECT_TRUE(F->ReadFromXML(S.Node(), true));
  EXPECT_EQ(F->FrameScale->Value(), 2.5);
  EXPECT_EQ(DuctScale.Value(), 7);

  EXPECT_TRUE(TFieldForm::ControlIsVisible(F->Wdes));
  EXPECT_FALSE(TFieldForm::ControlIsVisible(F->FuelFld));
  F->DesignGroup->SetVisible(false);
  EXPECT_FALSE(TFieldForm::ControlIsVisible(F->Wdes));
  F->DesignGroup->SetVisible(true);

  // Focusing a field brings its page to the front.
  TControlBase* Focused = nullptr;
  Presenter.OnShow = [&](TFieldForm& Form) {
    Focused = Form.ActiveControl();
    EXPECT_EQ(Form.ShowModalFocused("NotesFld"), mrNone);  // already shown
  };
  EXPECT_EQ(F->ShowModalFocused(" FuelFld "), mrOk);
  EXPECT_EQ(Focused, F->FuelFld);
  EXPECT_EQ(F->Pages->ActivePage(), F->Options);
  F->Pages->SetActivePage(F->General);
  F->Options->SetTabVisible(false);
  Focused = nullptr;
  F->SetActiveControl(nullptr);
  F->ShowModalFocused("FuelFld");
  EXPECT_EQ(Focused, nullptr);
  EXPECT_EQ(F->Pages->ActivePage(), F->General);

  auto G = NewForm<TSampleForm>();
  G->Wdes->SetValue(55);
  G->FrameScale->SetValue(6);
  G->ModeFld->SetItemIndex(0);
  F->Assign(*G);
  EXPECT_EQ(F->Wdes->Value(), 55);
  EXPECT_EQ(F->FrameScale->Value(), 6);
  EXPECT_EQ(F->ModeFld->ItemIndex(), 0);
  TFieldForm Other;
  EXPECT_THROW(F->Assign(Other), EConvertError);
  SetFormPresenter(nullptr);
}

TEST(FieldForm, ReportLines) {
  TStringFld S("S");
  S.SetText("abcd");
  TNumFld N("N");
  N.SetBounds(0, 1e9);
  N.SetValue(1234);
  std::vector<std::string> Lines;
  TFieldForm::TEditToLines(Lines, "Mass flow", "W", N);  // 9, 1, 4 characters: width 50
  TFieldForm::TEditToLines(Lines, "Name", "ID", S);
  N.SetValue(123456789012345678.0);
  TFieldForm::TEditToLines(Lines, std::string(70, 'c'), "P", N);
  EXPECT_EQ(Lines[0], "Mass flow" + std::string(49, ' ') + "W = 1234");
  EXPECT_EQ(Lines[0].size(), 66u);
  EXPECT_EQ(Lines[1], "Name" + std::string(53, ' ') + "ID : abcd");
  // A negative width left-aligns in its size.
  const long W = std::min<long>(60, 78 - long(N.Text().size())) - 70 - 1;
  ASSERT_LT(W, 0);
  EXPECT_EQ(Lines[2], std::string(70, 'c') + "P" + std::string(std::size_t(-W - 1), ' ') + " = " + N.Text());
}

}  // namespace vyn

namespace vyn {

// A formula meets the field's bounds as a typed number does: OK refuses a formula whose value is
// out of range with the message a typed number gets, and commits one in range.
TEST(FieldForm, FormulaOutOfBoundsIsRefusedLikeATypedNumber) {
  TScopedHeadlessMessages Msgs;
  auto F = NewForm<TSampleForm>();  // PRdes: bounds 1 .. 50, value 5
  F->PRdes->OnExprCheckVariable = [](TCustomParser* P, const std::string& Name, bool& Ok, bool&) {
    if (Name == "X") {
      P->SetVar("X", 3);
      Ok = true;
    }
  };
  const auto RefusedWith = [&](const std::string& Text) {
    F->FormShow();
    Msgs->Clear();
    F->PRdes->SetText(Text);
    F->SetActiveControl(F->PRdes);
    EXPECT_FALSE(F->CloseWith(mrOk)) << Text;
    EXPECT_FALSE(F->PRdes->IsValid) << Text;
    EXPECT_TRUE(F->CloseWith(mrCancel));
    return Msgs->Messages().empty() ? std::string() : Msgs->Messages()[0].Text;
  };
  const std::string Typed = RefusedWith("300");
  EXPECT_EQ(Typed, "Value of Pressure ratio (=300.000), form Sample component must be between 1.000 and 50.000");
  EXPECT_EQ(RefusedWith("100*X"), Typed);
  EXPECT_EQ(F->PRdes->Value(), 5);  // Cancel kept the value

  F->FormShow();
  Msgs->Clear();
  F->PRdes->SetText("10*X");
  F->SetActiveControl(F->PRdes);
  EXPECT_TRUE(F->CloseWith(mrOk));
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_EQ(F->PRdes->Value(), 30);
}

namespace {

// A window whose second list follows the first choice, as a component's property list follows
// the component picked: the show fills it, a change of the first choice refills it, clears a
// choice it no longer holds and hides a field; the stored choice may be a name the list does not
// hold when the window opens.
class TPickForm : public TFieldForm {
 public:
  TPickForm() : TFieldForm("PickForm") {
    Kind = &Add<TComboBoxFld>(this, "Kind");
    Kind->SetStyle(TComboBoxStyle::csDropDownList);
    Kind->SetItems({"Compressor", "Nozzle"});
    Kind->SetItemIndex(0);
    Kind->OnChange = [this](TControlBase*) {
      ++Handled;
      FillSub();
      if (Sub->ItemIndex() < 0) Sub->SetText("");
      Extra->SetVisible(Kind->Text() == "Compressor");
      Extra->SetEditLabelCaption("->" + Kind->Text());
    };
    Sub = &Add<TComboBoxFld>(this, "Sub");
    Sub->OnChange = [this](TControlBase*) { ++Handled; };
    Extra = &Add<TNumFld>(this, "Extra");
    Extra->SetValue(1);
    Extra->SetEditLabelCaption("->Compressor");
    Extra->OnChange = [this](TControlBase*) { ++Handled; };
    Flag = &Add<TCheckFld>(this, "Flag");
    Flag->OnClick = [this](TControlBase*) {
      ++Handled;
      Extra->SetEnabled(!Flag->Checked());
    };
  }
  void FormShow() override {
    TFieldForm::FormShow();
    FillSub();
  }
  void FillSub() {
    const std::string Kept = Sub->Text();
    Sub->SetItems(Kind->Text() == "Nozzle" ? std::vector<std::string>{"CX", "CV"}
                                           : std::vector<std::string>{"SFeta", "dWcperc"});
    Sub->SetText(Kept);
  }
  // What the window holds: each field's value and text, the lists, visibility and captions.
  std::string Held() const {
    std::string S = Kind->Text() + "#" + std::to_string(Kind->ItemIndex()) + "|" + Sub->Text() + "#" +
                    std::to_string(Sub->ItemIndex()) + "#" + Sub->SavedText() + "|";
    for (const std::string& I : Sub->Items()) S += I + ",";
    return S + "|" + Extra->Text() + (Extra->Visible() ? " shown " : " hidden ") + Extra->EditLabel().Caption +
           (Extra->Enabled() ? " enabled" : " disabled") + (Flag->Checked() ? " flag" : "");
  }
  TComboBoxFld *Kind, *Sub;
  TNumFld* Extra;
  TCheckFld* Flag;
  int Handled = 0;
};

}  // namespace

// Cancel gives back every field as the window found it, by value and text, lists included, and the
// state its handlers changed, whatever ran while it showed; the handlers stay quiet meanwhile.
TEST(FieldForm, CancelGivesBackWhatTheWindowFound) {
  TScopedHeadlessMessages Msgs;
  THeadlessFormPresenter Presenter;
  SetFormPresenter(&Presenter);
  struct TCase {
    const char* What;
    const char* StoredSub;  // the stored choice, read from a file
    std::function<void(TPickForm&)> Edit;
  } Cases[] = {
      {"nothing changed, a stored name the list does not hold", "Stored name", [](TPickForm&) {}},
      {"nothing changed, a stored entry", "dWcperc", [](TPickForm&) {}},
      {"another component picked", "SFeta",
       [](TPickForm& F) {
         F.Kind->SetItemIndex(1);
         F.Kind->Change();
       }},
      {"everything changed, the dependent list after its parent", "Stored name",
       [](TPickForm& F) {
         F.Kind->SetItemIndex(1);
         F.Kind->Change();
         F.Sub->SetItemIndex(1);
         F.Sub->Change();
         F.Extra->SetValue(7);
         F.Flag->SetChecked(true);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    auto F = NewForm<TPickForm>();
    TXmlDocument Stored("Sub");
    Stored.Root().NodeNew("Text").SetValue(C.StoredSub);
    F->Sub->ReadFromXML(Stored.Root());
    const std::string Found = F->Held();
    Presenter.OnShow = [&](TFieldForm&) { C.Edit(*F); };
    Presenter.QueueAnswer(mrCancel);
    ASSERT_EQ(F->ShowModal(), mrCancel);
    EXPECT_EQ(F->Held(), Found);
    // Shown again and cancelled, nothing moves either.
    const int HandledBefore = F->Handled;
    Presenter.OnShow = nullptr;
    Presenter.QueueAnswer(mrCancel);
    F->ShowModal();
    EXPECT_EQ(F->Held(), Found);
    EXPECT_EQ(F->Handled, HandledBefore) << "a handler ran while Cancel put the values back";
  }
  // A number that holds no value (an empty or blank text a file left) comes back without one,
  // not as 0.
  for (const std::string Blank : {"", "   "}) {
    SCOPED_TRACE("\"" + Blank + "\"");
    auto F = NewForm<TPickForm>();
    F->Extra->SetValue(std::numeric_limits<double>::quiet_NaN());
    F->Extra->SetText(Blank);
    ASSERT_TRUE(std::isnan(F->Extra->GetFValue()));
    Presenter.OnShow = [&](TFieldForm&) { F->Extra->SetValue(7); };
    Presenter.QueueAnswer(mrCancel);
    F->ShowModal();
    EXPECT_EQ(F->Extra->Text(), Blank);
    EXPECT_TRUE(std::isnan(F->Extra->GetFValue()));
  }
  // OK with nothing changed keeps the stored name the list does not hold.
  auto F = NewForm<TPickForm>();
  TXmlDocument Stored("Sub");
  Stored.Root().NodeNew("Text").SetValue("Stored name");
  F->Sub->ReadFromXML(Stored.Root());
  Presenter.OnShow = nullptr;
  EXPECT_EQ(F->ShowModal(), mrOk);
  EXPECT_EQ(F->Sub->Text(), "Stored name");
  EXPECT_FALSE(F->Sub->ChangedAfterOK());
  SetFormPresenter(nullptr);
}

}  // namespace vyn
