/*
 * Writes and reads a binary model file: signature, version text, window place, the component list,
 * then the option sections, with an end code after the place, the list and each section. Saving
 * runs from SaveModel through WriteLegacyModelFile to WriteLegacyModel and ends with a warning
 * naming what such a file cannot hold. Reading goes through ReadLegacyModelFile, which mostly
 * reports damage and reads on, and a completely read model can then be converted to a project.
 * Writer and reader share one fixed order of values, so a change to one needs the same change in
 * the other.
 */
#include "app/legacymodel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/appdialogs.h"
#include "app/mainfrm.h"
#include "components/controls/casectrl.h"
#include "kernel/compbase/kernelutils.h"
#include "maps/mapcontrol.h"
#include "model/graphframes/graphsetsform.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/runoptions.h"
#include "model/project/complib.h"
#include "model/project/compnames.h"
#include "model/project/loadedvalues.h"
#include "model/project/panelorder.h"
#include "model/project/projfiles.h"
#include "numfields/loadrefusals.h"
#include "numfields/numinp.h"
#include "numfields/storedvalues.h"
#include "support/inputfile.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/projectpaths.h"
#include "support/strutils.h"
#include "support/versioncompare.h"

namespace fs = std::filesystem;

namespace vyn {

namespace {

// The component types that get a form of their own on reading; a panel of another type is handled
// as a line or link and just gets a unique name.
bool IsModelCompType(TCompType T) { return T == ctModelComp || T == ctNoLink || T == ctNoGpLink; }

// ---- writing a record -----------------------------------------------------------------------------

template <class E>
void WriteEnumProp(TWriter& W, std::string_view Name, E Value) {
  // The value goes out as its enumerator's name, not its number, and ReadEnum looks it up by that
  // name. Renaming an enumerator therefore makes files already written unreadable at this
  // property.
  W.WriteStr(Name);
  W.WriteIdent(EnumName(Value));
}
void WriteIntProp(TWriter& W, std::string_view Name, int Value) {
  W.WriteStr(Name);
  W.WriteInteger(Value);
}
void WriteBoolProp(TWriter& W, std::string_view Name, bool Value) {
  W.WriteStr(Name);
  W.WriteBoolean(Value);
}
void WriteStringProp(TWriter& W, std::string_view Name, std::string_view Value) {
  W.WriteStr(Name);
  W.WriteString(Value);
}
// ReadGeometry is the counterpart. The four names are shared by the panel, its connection points,
// its pictures and its labels.
void WriteGeometry(TWriter& W, int Left, int Top, int Width, int Height) {
  WriteIntProp(W, "Left", Left);
  WriteIntProp(W, "Top", Top);
  WriteIntProp(W, "Width", Width);
  WriteIntProp(W, "Height", Height);
}

void WriteLinkRecord(TWriter& W, const TVynLink& L) {
  W.WriteStr("TVynLink");
  // A connection point has no name to store, but the reader takes two strings, class and name,
  // before the properties of each child, so an empty one must stand here.
  W.WriteStr("");
  WriteGeometry(W, L.Left, L.Top, L.Width, L.Height);
  WriteBoolProp(W, "Visible", L.Visible);
  WriteEnumProp(W, "Ltype", L.Ltype());
  W.WriteStr("Station");
  W.WriteFloat(L.Station());
  WriteEnumProp(W, "CalcOrderPriority", L.CalcOrderPriority());
  // Colours travel as signed 32-bit integers; the reader casts them back to TColor, so the bit
  // pattern is what counts and a negative number in the file is normal.
  WriteIntProp(W, "Brush.Color", static_cast<std::int32_t>(L.Colors.Brush));
  WriteIntProp(W, "Pen.Color", static_cast<std::int32_t>(L.Colors.Pen));
  W.WriteListEnd();  // properties
  W.WriteListEnd();  // children
}

void WritePictureRecord(TWriter& W, const TVynPicture& P) {
  W.WriteStr("TImage");
  W.WriteStr(P.Name);
  WriteGeometry(W, P.Left, P.Top, P.Width, P.Height);
  WriteIntProp(W, "BitmapWidth", P.BitmapWidth);
  WriteIntProp(W, "BitmapHeight", P.BitmapHeight);
  W.WriteStr("Picture.Data");
  // The pixels are written as they lie in memory, four bytes each. ReadPictureRecord checks this
  // length against BitmapWidth and BitmapHeight, so a picture whose pixel vector does not match
  // its two sizes would be written but refused on reading.
  W.WriteBinary(P.Pixels.data(), P.Pixels.size() * sizeof(std::uint32_t));
  W.WriteListEnd();
  W.WriteListEnd();
}

void WriteLabelRecord(TWriter& W, const TVynLabel& L) {
  W.WriteStr("TLabel");
  W.WriteStr(L.Name);
  WriteGeometry(W, L.Left, L.Top, L.Width, L.Height);
  WriteIntProp(W, "Tag", L.Tag);
  WriteStringProp(W, "Caption", L.Caption);
  WriteStringProp(W, "Hint", L.Hint);
  WriteBoolProp(W, "ShowHint", L.ShowHint);
  WriteBoolProp(W, "Visible", L.Visible);
  WriteIntProp(W, "Color", static_cast<std::int32_t>(L.Color));
  WriteBoolProp(W, "Transparent", L.Transparent);
  WriteBoolProp(W, "AutoSize", L.AutoSize);
  WriteBoolProp(W, "WordWrap", L.WordWrap);
  W.WriteListEnd();
  W.WriteListEnd();
}

// ---- reading a record -----------------------------------------------------------------------------

template <class E>
E ReadEnum(TReader& R, std::string_view Prop) {
  // A name that is not an enumerator throws rather than falling back to a default. Inside a
  // component record this costs the whole component, because ReadLegacyModelFile catches the error
  // per component and skips on.
  const std::string Ident = R.ReadIdent();
  E Value{};
  if (!EnumFromName(Ident, Value)) throw EReadError("Invalid value \"" + Ident + "\" of property " + std::string(Prop));
  return Value;
}

// Reads the properties of one record: Known handles the names it knows (answers false for the
// others, which are passed over by the type of their value).
template <class F>
void ReadProperties(TReader& R, F Known) {
  // Known has a strict contract: when it answers true it must have read exactly one value, and
  // when it answers false it must have read nothing, since SkipValue then passes over that value.
  // Breaking either rule shifts the stream, and the next value is taken for a property name. A
  // property that is missing leaves its field as it was.
  while (!R.EndOfList()) {
    const std::string Name = R.ReadStr();
    if (!Known(Name)) R.SkipValue();
  }
  R.ReadListEnd();
}

// Declared ahead because SkipRecord and SkipChildren call each other.
void SkipRecord(TReader& R, int Depth);

// Passes over the child records of a record (classes that the panel does not keep below them).
void SkipChildren(TReader& R, int Depth) {
  // Each child begins with its class and its name, both dropped here, followed by the two lists
  // that SkipRecord passes over.
  while (!R.EndOfList()) {
    R.ReadStr();
    R.ReadStr();
    SkipRecord(R, Depth);
  }
  R.ReadListEnd();
}

// Passes over a whole record of an unknown class (its properties and children).
void SkipRecord(TReader& R, int Depth) {
  // Depth counts the levels below the panel: an unknown child of the panel is 1, its children 2,
  // and a record at level 9 throws. The limit bounds the recursion, which a damaged file could
  // otherwise drive until the stack is used up.
  if (Depth > 8) throw EReadError("Component records nested too deep");
  ReadProperties(R, [](const std::string&) { return false; });
  SkipChildren(R, Depth + 1);
}

// Reads a value only if the name is one of the four, and otherwise leaves the stream untouched.
// That lets the property handlers try it first and go on testing other names when it answers
// false.
bool ReadGeometry(TReader& R, const std::string& Name, int& Left, int& Top, int& Width, int& Height) {
  if (Name == "Left") Left = R.ReadInteger();
  else if (Name == "Top") Top = R.ReadInteger();
  else if (Name == "Width") Width = R.ReadInteger();
  else if (Name == "Height") Height = R.ReadInteger();
  else return false;
  return true;
}

// The point is added with placeholder type and position, then filled from the record. If a value
// throws, the half-filled point goes away with the panel, which the unwinding destroys.
void ReadLinkRecord(TReader& R, TVyncomp& Panel) {
  TVynLink& L = Panel.AddLink(ltNone, 0, 0);
  ReadProperties(R, [&](const std::string& N) {
    if (ReadGeometry(R, N, L.Left, L.Top, L.Width, L.Height)) return true;
    if (N == "Visible") L.Visible = R.ReadBoolean();
    else if (N == "Ltype") L.SetLtype(ReadEnum<TLinktype>(R, N));
    else if (N == "Station") {
      const double S = R.ReadFloat();
      // Infinity and NaN are refused here, before they can get into the model as a station number.
      if (!std::isfinite(S)) throw EReadError("Station number of a connection point is not a number");
      L.SetStation(S);
    } else if (N == "CalcOrderPriority") L.SetCalcOrderPriority(ReadEnum<TCalcOrderPriority>(R, N));
    else if (N == "Brush.Color") L.Colors.Brush = static_cast<TColor>(R.ReadInteger());
    else if (N == "Pen.Color") L.Colors.Pen = static_cast<TColor>(R.ReadInteger());
    else return false;
    return true;
  });
  SkipChildren(R, 2);
}

void ReadPictureRecord(TReader& R, TVyncomp& Panel, std::string Name) {
  TVynPicture& P = Panel.AddPicture();
  P.Name = std::move(Name);
  // The bytes are held back until the property list has ended, because the two bitmap sizes they
  // are checked against may come in any order.
  std::string Data;
  ReadProperties(R, [&](const std::string& N) {
    if (ReadGeometry(R, N, P.Left, P.Top, P.Width, P.Height)) return true;
    if (N == "BitmapWidth") P.BitmapWidth = R.ReadInteger();
    else if (N == "BitmapHeight") P.BitmapHeight = R.ReadInteger();
    else if (N == "Picture.Data") Data = R.ReadBinary();
    else return false;
    return true;
  });
  // Four bytes a pixel: a 24 by 24 bitmap needs 2304 bytes. The signs are tested separately
  // because two negative sizes have a positive product, so -2 by -3 would otherwise match 24 bytes
  // of data. A picture without pixels passes when a size is 0 and the data is empty.
  const long long Expected = static_cast<long long>(P.BitmapWidth) * P.BitmapHeight * 4;
  if (P.BitmapWidth < 0 || P.BitmapHeight < 0 || Expected != static_cast<long long>(Data.size()))
    throw EReadError("Picture " + P.Name + ": its size does not match its data");
  P.Pixels.resize(Data.size() / 4);
  // For an empty picture both data pointers may be null, which memcpy does not allow even for a
  // length of 0.
  if (!Data.empty()) std::memcpy(P.Pixels.data(), Data.data(), Data.size());
  SkipChildren(R, 2);
}

// A label that lacks a property keeps the value AddLabel gave it, so files written before a
// property existed can still be read.
void ReadLabelRecord(TReader& R, TVyncomp& Panel, std::string Name) {
  TVynLabel& L = Panel.AddLabel();
  L.Name = std::move(Name);
  ReadProperties(R, [&](const std::string& N) {
    if (ReadGeometry(R, N, L.Left, L.Top, L.Width, L.Height)) return true;
    if (N == "Tag") L.Tag = R.ReadInteger();
    else if (N == "Caption") L.Caption = R.ReadString();
    else if (N == "Hint") L.Hint = R.ReadString();
    else if (N == "ShowHint") L.ShowHint = R.ReadBoolean();
    else if (N == "Visible") L.Visible = R.ReadBoolean();
    else if (N == "Color") L.Color = static_cast<TColor>(R.ReadInteger());
    else if (N == "Transparent") L.Transparent = R.ReadBoolean();
    else if (N == "AutoSize") L.AutoSize = R.ReadBoolean();
    else if (N == "WordWrap") L.WordWrap = R.ReadBoolean();
    else return false;
    return true;
  });
  SkipChildren(R, 2);
}

// The common message for a damaged section boundary. It only informs: the callers carry on reading
// after it.
void Error81305(const std::string& Text) {
  MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, LegacySectionHelpContext);
}

}  // namespace

// ---- the component record -------------------------------------------------------------------------

void WriteVyncompToStream(TWriter& W, const TVyncomp& P) {
  // A record is class, name, a list of properties and a list of children, each list closed by its
  // own end mark. ReadVyncompFromStream expects this shape; the component's form data is not part
  // of it and follows separately.
  W.WriteStr("TVyncomp");
  W.WriteStr(P.Name());
  // The angle first: a reader turns the bare panel, before its size and points are read.
  WriteIntProp(W, "RotAngle", P.RotAngle());
  WriteGeometry(W, P.Left, P.Top, P.Width, P.Height);
  WriteStringProp(W, "Hint", P.Hint);
  WriteIntProp(W, "HelpContext", P.HelpContext);
  WriteBoolProp(W, "Visible", P.Visible);
  WriteIntProp(W, "Color", static_cast<std::int32_t>(P.Color));
  WriteStringProp(W, "Formclassname", P.Formclassname);
  WriteEnumProp(W, "CompType", P.CompType);
  WriteEnumProp(W, "CalcOrderPriority", P.CalcOrderPriority);
  WriteBoolProp(W, "AllowOnlyOneComp", P.AllowOnlyOneComp);
  WriteEnumProp(W, "ModelConfigType", P.ModelConfigType);
  WriteStringProp(W, "ModelCompGroup", P.ModelCompGroup);
  WriteBoolProp(W, "NoSaveLE", P.NoSaveLE);
  WriteBoolProp(W, "DeprecatedComp", P.DeprecatedComp);
  WriteBoolProp(W, "NoComponentLabelCreate", P.NoComponentLabelCreate);
  WriteIntProp(W, "Nrinlinks", P.Nrinlinks);
  WriteIntProp(W, "Nroutlinks", P.Nroutlinks);
  WriteIntProp(W, "Nrctrllinks", P.Nrctrllinks);
  W.WriteListEnd();
  // The order of the points is kept and has meaning: of several points of one kind,
  // CopyTemplateAppearance keeps the last stored.
  for (const auto& L : P.Links()) WriteLinkRecord(W, *L);
  for (const auto& Pic : P.Pictures()) WritePictureRecord(W, *Pic);
  for (const auto& Lab : P.Labels()) WriteLabelRecord(W, *Lab);
  W.WriteListEnd();
}

// Returns a panel that belongs to the caller and is not yet in the model. On a bad class or value
// it throws EReadError with the stream somewhere inside the record, so the caller must find its
// own way to the next one.
std::unique_ptr<TVyncomp> ReadVyncompFromStream(TReader& R, TVyncompOwner* Owner) {
  const std::string Class = R.ReadStr();
  if (Class != "TVyncomp") throw EReadError("Class " + Class + " not found");
  auto P = std::make_unique<TVyncomp>(Owner);
  P->SetName(R.ReadStr());
  // The first angle in the record counts. A second RotAngle is still read, to keep the stream in
  // step, but is not applied, so the panel is not turned twice.
  bool AngleSet = false;
  const auto ApplyAngle = [&](int Angle) {
    // Turning the bare panel: its stored size and points are read after the angle.
    const int W = P->Width, H = P->Height;
    // Turning may change the panel's width and height, so both are put back afterwards. Thus a
    // record that holds the angle after the size still ends with its stored size.
    P->SetRotAngle(Angle);
    P->Width = W;
    P->Height = H;
    AngleSet = true;
  };
  ReadProperties(R, [&](const std::string& N) {
    if (ReadGeometry(R, N, P->Left, P->Top, P->Width, P->Height)) return true;
    if (N == "RotAngle") {
      const int A = R.ReadInteger();
      if (!AngleSet) ApplyAngle(A);
    } else if (N == "Hint") P->Hint = R.ReadString();
    else if (N == "HelpContext") P->HelpContext = R.ReadInteger();
    else if (N == "Visible") P->Visible = R.ReadBoolean();
    else if (N == "Color") P->Color = static_cast<TColor>(R.ReadInteger());
    else if (N == "Formclassname") P->Formclassname = R.ReadString();
    else if (N == "CompType") P->CompType = ReadEnum<TCompType>(R, N);
    else if (N == "CalcOrderPriority") P->CalcOrderPriority = ReadEnum<TCalcOrderPriority>(R, N);
    else if (N == "AllowOnlyOneComp") P->AllowOnlyOneComp = R.ReadBoolean();
    else if (N == "ModelConfigType") P->ModelConfigType = ReadEnum<TCfgType>(R, N);
    else if (N == "ModelCompGroup") P->ModelCompGroup = R.ReadString();
    else if (N == "NoSaveLE") P->NoSaveLE = R.ReadBoolean();
    else if (N == "DeprecatedComp") P->DeprecatedComp = R.ReadBoolean();
    else if (N == "NoComponentLabelCreate") P->NoComponentLabelCreate = R.ReadBoolean();
    else if (N == "Nrinlinks") P->Nrinlinks = R.ReadInteger();
    else if (N == "Nroutlinks") P->Nroutlinks = R.ReadInteger();
    else if (N == "Nrctrllinks") P->Nrctrllinks = R.ReadInteger();
    else return false;
    return true;
  });
  // Children are told apart by class name. One of an unknown class is passed over whole, without a
  // message, and does not stop the others from being read.
  while (!R.EndOfList()) {
    const std::string ChildClass = R.ReadStr();
    std::string ChildName = R.ReadStr();
    if (ChildClass == "TVynLink") ReadLinkRecord(R, *P);
    else if (ChildClass == "TImage") ReadPictureRecord(R, *P, std::move(ChildName));
    else if (ChildClass == "TLabel") ReadLabelRecord(R, *P, std::move(ChildName));
    else SkipRecord(R, 1);
  }
  R.ReadListEnd();
  return P;
}

// ---- template appearance --------------------------------------------------------------------------

int LinkIconSide(const TVynLink& L, int PanelWidth, int PanelHeight) {
  // The tests compare exactly and in this order, so a point in the top left corner counts as top.
  // On a panel 60 wide, a point 10 wide at Left 50 and Top 20 is on the right, as 50 = 60 - 10; at
  // Left 49 it would be on no edge.
  if (L.Top == 0) return 1;
  if (L.Left == PanelWidth - L.Width) return 2;
  if (L.Top == PanelHeight - L.Height) return 3;
  if (L.Left == 0) return 4;
  return 0;
}

// Finds how many quarter turns clockwise lead from the template's orientation to the loaded
// panel's, by comparing the edge on which a point of the same kind lies in each. The result picks
// the number of bitmap rotations in CopyTemplateAppearance.
int TemplateQuarterTurns(const TVyncomp& Template, const TVyncomp& Loaded) {
  if (Template.Links().empty()) return 0;
  // The template's last point is the reference; the loaded panel's first point of that kind is
  // compared with it. Without a pair to compare, the panel counts as not turned.
  const TVynLink& TL = *Template.Links().back();
  const TVynLink* LL = nullptr;
  for (const auto& L : Loaded.Links())
    if (L->Ltype() == TL.Ltype()) {
      LL = L.get();
      break;
    }
  if (!LL) return 0;
  // Each point is judged against its own panel: the palette panel may be turned against the loaded
  // one, so their sizes differ.
  const auto Side = [](const TVynLink& L, const TVyncomp& P) {
    const int S = LinkIconSide(L, P.Width, P.Height);
    if (S == 0) MessageDlg("Invalid Link Icon position", TMsgDlgType::mtError, mbOK, 0);
    return S;
  };
  int Count = Side(*LL, Loaded) - Side(TL, Template);
  // Edges wrap round after 4. A point on the left (4) in the template and on the top (1) in the
  // loaded panel gives 1 - 4 = -3, and with 4 added one quarter turn.
  if (Count < 0) Count += 4;
  return Count;
}

// Brings a loaded panel up to its class's present look and set of points, but leaves its place,
// size and angle as stored. The result holds a line of text for each stored point that was
// dropped, for the caller to show; it is empty when nothing was lost.
std::vector<std::string> CopyTemplateAppearance(const TVyncomp& Template, TVyncomp& Loaded) {
  Loaded.Hint = Template.Hint;
  Loaded.CalcOrderPriority = Template.CalcOrderPriority;
  Loaded.AllowOnlyOneComp = Template.AllowOnlyOneComp;
  Loaded.ModelConfigType = Template.ModelConfigType;
  if (const TVynLabel* TLab = Template.CompLab()) {
    // A panel stored without a component label gets one first, so that there is something to copy
    // the template's label into.
    if (!Loaded.CompLab()) Loaded.CreateCompLab();
    if (TVynLabel* LLab = Loaded.CompLab()) AssignLabel(*LLab, *TLab);
  }
  // The class's points in its order, each the one of its kind the panel uses (the last stored) or
  // the class's own where the file stores none; a project holds no others.
  std::vector<const TVynLink*> Kept;
  for (const auto& TL : Template.Links()) {
    if (TVynLink* L = Loaded.GetLink(TL->Ltype())) {
      // If the template has two points of one kind, GetLink finds the same loaded point for both;
      // it must enter the list once.
      if (std::find(Kept.begin(), Kept.end(), L) != Kept.end()) continue;
      // A point found in the file keeps its stored position, station number, colours and
      // visibility. Its calculation priority comes from the class.
      L->SetCalcOrderPriority(TL->CalcOrderPriority());
      Kept.push_back(L);
      continue;
    }
    // A point the file lacks is built from the template in full, at the template's own position.
    TVynLink& N = Loaded.AddLink(TL->Ltype(), TL->Left, TL->Top);
    N.SetStation(TL->Station());
    N.Width = TL->Width;
    N.Height = TL->Height;
    N.Colors = TL->Colors;
    N.Visible = TL->Visible;
    N.SetCalcOrderPriority(TL->CalcOrderPriority());
    Kept.push_back(&N);
  }
  // The texts must be gathered before KeepLinks, which drops these points from the panel. Looking
  // the kind up in the template tells a duplicate of a known point from a point the class does not
  // have.
  std::vector<std::string> LeftOut;
  for (const auto& L : Loaded.Links()) {
    if (std::find(Kept.begin(), Kept.end(), L.get()) != Kept.end()) continue;
    LeftOut.push_back(L->LinkUserText() + (Template.GetLink(L->Ltype()) ? ": stored more than once, the last one is kept"
                                                                        : ": the class has none"));
  }
  Loaded.KeepLinks(Kept);
  // The first picture of each panel is the icon. Without one on either side the loaded panel stays
  // as it is.
  if (!Template.Pictures().empty() && !Loaded.Pictures().empty()) {
    const TVynPicture& TP = *Template.Pictures().front();
    TVynPicture& LP = *Loaded.Pictures().front();
    LP.Pixels = TP.Pixels;
    LP.BitmapWidth = TP.BitmapWidth;
    LP.BitmapHeight = TP.BitmapHeight;
    LP.Left = TP.Left;
    LP.Top = TP.Top;
    // The icon leaves 20 units of the loaded panel free in each direction, so a panel 80 wide gets
    // an icon 60 wide.
    LP.Width = Loaded.Width - 20;
    LP.Height = Loaded.Height - 20;
    // The pixels just copied are in the template's orientation, so they are turned until they suit
    // the loaded panel.
    const int Turns = TemplateQuarterTurns(Template, Loaded);
    for (int i = 0; i < Turns; ++i) LP.RotateBitmap();
  }
  return LeftOut;
}

// ---- writing --------------------------------------------------------------------------------------

namespace {

// The forms of the sections after the component list, in file order.
std::array<TFieldForm*, 8> LegacySectionForms(const TModelform& Model) {
  // The order is the file's: it must match the end codes listed in WriteLegacyModel and the order
  // in which ReadLegacyModelFile reads its sections. The pointers still belong to the model, and
  // one is null where the model lacks that form.
  return {Model.FlightConditionsForm.get(), Model.IterOptions.get(),      Model.TransOptions.get(),
          Model.GenOptions.get(),           Model.ThermoDynOptions.get(), Model.OutpOptions.get(),
          Model.StStGraphSets.get(),        Model.TransGraphSets.get()};
}

}  // namespace

std::string LegacyModelVersionText() { return "Vyn " + ProgramFileVersion(); }

// Writes the whole model to an open stream and throws on failure, leaving what was written so far
// in the stream. WriteLegacyModelFile therefore points it at a temporary file.
void WriteLegacyModel(std::ostream& Out, TModelform& Model, std::string_view VersionText,
                      const TLegacyWindowRect& Rect) {
  TWriter W(Out);
  W.WriteSignature();
  W.WriteString(VersionText);
  // The four numbers stand without names, so their order alone says which is which; the reader
  // takes left, top, width and height.
  W.WriteInteger(Rect.Left);
  W.WriteInteger(Rect.Top);
  W.WriteInteger(Rect.Width);
  W.WriteInteger(Rect.Height);
  WriteStreamCode(W, PosSizeEndCode);
  // The count serves the reader's progress display. The list marks around the components decide
  // where they end.
  W.WriteInteger(Model.Nr_of_TVyncomps());
  W.WriteListBegin();
  // The components as the project stores them: a value a run computed into a field is no input.
  Model.LoadedValues->WithValuesBeforeRuns([&] {
    for (const auto& P : Model.ModelBox()) {
      WriteVyncompToStream(W, *P);
      // The form's data comes straight after its panel, with nothing in between, because the
      // reader creates the form from the panel and reads on at once.
      if (TVyncompform* F = P->Compform()) F->WritetoStream(W);
    }
  });
  W.WriteListEnd();
  WriteStreamCode(W, ComplistEndCode);
  const std::array<TFieldForm*, 8> Forms = LegacySectionForms(Model);
  const TStreamCode Codes[] = {FcondEndCode,        IteroptEndCode, TransoptEndCode,  GenoptEndCode,
                               ThermodynOptEndCode, OutpoptEndCode, StStGroptEndCode, TransGroptEndCode};
  for (std::size_t i = 0; i < Forms.size(); ++i) {
    // A model that lacks one of these forms cannot be written: leaving out a section would shift
    // the ones after it.
    if (!Forms[i])
      throw EReadError("The model has no " + std::string(Codes[i].begin(), Codes[i].end()) + " section form");
    Forms[i]->WritetoStream(W);
    WriteStreamCode(W, Codes[i]);
  }
  WriteStreamCode(W, Model70EndCode);
  // Flushing brings out errors of data still in the buffer, so that the test after it also covers
  // the last bytes.
  Out.flush();
  if (!Out) throw EReadError("Stream write error");
}

// Saves by way of a temporary file, so that an existing file is replaced by a complete one or not
// touched. Returns false with the reason in Error; exceptions derived from std::exception do not
// leave it.
bool WriteLegacyModelFile(const std::string& FileName, TModelform& Model, std::string_view VersionText,
                          const TLegacyWindowRect& Rect, std::string& Error) {
  const fs::path Target(FileName);
  fs::path Temp = Target;
  // The temporary file lies in the target's own folder, so the rename does not have to cross file
  // systems. The suffix goes after the full name: engine.mdl is first written as
  // engine.mdl.saving~.
  Temp += ".saving~";
  std::error_code Ec;
  // The file names the model keeps relative to its project's folder are written as names that
  // reach the same files from the file's folder; the model keeps them only once the file is there.
  TProjectFileNameRebase Rebase(Model, ProjectFolder(FileName));
  try {
    {
      std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
      if (!Out) throw EReadError("cannot create " + Temp.string() + ": " + std::strerror(errno));
      WriteLegacyModel(Out, Model, VersionText, Rect);
      // Closing by hand lets a failure of the last write be seen; the destructor would swallow it.
      // The stream must also be closed before the rename, which Windows may refuse for an open
      // file.
      Out.close();
      if (!Out) throw EReadError("cannot complete writing " + Temp.string());
    }
    fs::rename(Temp, Target, Ec);
    if (Ec) throw EReadError("cannot replace " + FileName + ": " + Ec.message());
    // Must stay after the rename: if anything before it throws, the model's file names are not
    // committed to the new folder.
    Rebase.Commit();
    return true;
  } catch (const std::exception& E) {
    fs::remove(Temp, Ec);
    Error = E.what();
    return false;
  }
}

// ---- what a model file cannot hold ---------------------------------------------------------------

namespace {

// "ID" of each configuration and case below Node, as a path ("SeaLevel : SS"), but for Saved's.
void CollectOtherNodes(const TXmlNode& Node, const std::string& Path, const TXmlNode& Saved,
                       std::vector<std::string>& Names) {
  // Other elements, and whatever lies below them, are ignored. The saved node is left out of the
  // names, but the walk still goes below it, so its own cases are listed. The starting node itself
  // is never added.
  for (const TXmlNode& C : Node.Elements()) {
    if (C.Name() != "Config" && C.Name() != "Case") continue;
    const std::string ID = C.AttributeByName("ID");
    const std::string P = Path.empty() ? ID : Path + " : " + ID;
    if (!(C == Saved)) Names.push_back(P);
    CollectOtherNodes(C, P, Saved, Names);
  }
}

// The node's path as CollectOtherNodes gives it.
std::string NodePath(TXmlNode Node) {
  // Climbs from the node towards the root and puts each ID in front, stopping at the first element
  // that is neither a configuration nor a case. A null node gives an empty path.
  std::string P;
  for (; Node && (Node.Name() == "Config" || Node.Name() == "Case"); Node = Node.Parent())
    P = P.empty() ? Node.AttributeByName("ID") : Node.AttributeByName("ID") + " : " + P;
  return P;
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// At most a few names, and how many there are.
std::string NameList(const std::vector<std::string>& Names) {
  constexpr std::size_t Shown = 8;
  std::string L;
  // With 10 names, the first 8 are quoted and separated by commas and " and 2 more" follows; with
  // exactly 8 nothing is added.
  for (std::size_t i = 0; i < Names.size() && i < Shown; ++i) L += (i ? ", " : "") + Quoted(Names[i]);
  if (Names.size() > Shown) L += " and " + std::to_string(Names.size() - Shown) + " more";
  return L;
}

// The project's configurations and cases besides the node whose model is saved.
void OmitOtherNodes(TModelform& Model, std::vector<std::string>& Omitted) {
  const TXmlNode Ref = Model.RefModelNode();
  // Without a reference node there is no project tree to compare with, so nothing can be reported
  // as left out.
  if (!Ref) return;
  const TXmlNode Saved = Model.GetFocusedXmlNode();
  std::vector<std::string> Others;
  CollectOtherNodes(Ref, "", Saved, Others);
  if (Others.empty()) return;
  // The case is tested first, and a model without a focused node is described as the reference
  // model.
  const std::string Held = Model.IsCase()                     ? "case " + Quoted(NodePath(Saved))
                           : Model.IsRefModel() || !Saved ? std::string("the reference model")
                                                          : "configuration " + Quoted(NodePath(Saved));
  Omitted.push_back("the configurations and cases " + NameList(Others) + " (it holds the model of " + Held +
                    " only)");
}

// Opened, a model file is the reference model of a new project: a case's type, and the case input
// its case controls drive, do not act there.
void OmitCaseContext(TModelform& Model, std::vector<std::string>& Omitted) {
  if (!Model.IsCase()) return;
  Omitted.push_back("the case type " + Quoted(std::string(CaseSelectStrings[Model.GetCaseType()])) +
                    " of case " + Quoted(NodePath(Model.GetFocusedXmlNode())) +
                    ": opened, the model is a reference model, which has no case type and may run otherwise");
  // An input the case takes and a reference model does not (looked up without a word: a choice
  // that names nothing is the run's to report).
  const auto Takes = [&](const TNumFld& Fld, bool InCase) {
    // Asks the same question twice, once as the present case and once as a reference model, which
    // is tested with the simulation type stDP.
    return InputControlActiveForCfgAndCase(Fld, false, true, InCase, Model.Options.CaseInputInConfigs,
                                           Model.Options.ODInputInDPCases,
                                           InCase ? Model.SimulationType() : stDP);
  };
  for (const auto& P : Model.ModelBox()) {
    auto* Ctrl = dynamic_cast<TCaseCtrlForm*>(P->Compform());
    // The controls' parameters are numbered from 1. The test of Ctrl in the loop condition skips
    // components that are not case controls, for which the cast gives null.
    for (int i = 1; Ctrl && i <= Ctrl->CaseCtrlParCount(); ++i) {
      if (!Ctrl->CaseCtrlParActive(i)) continue;
      TFieldForm* Form = nullptr;
      const TNumFld* Fld = Ctrl->GetNumFldFromModelForm(Ctrl->CtrlCompName(i), Ctrl->CtrlNumFldName(i), Form, false);
      // Reported are inputs the case accepts and a reference model refuses. One that acts in both
      // is still driven after opening, and one that acts in neither loses nothing.
      if (!Fld || !Takes(*Fld, true) || Takes(*Fld, false)) continue;
      Omitted.push_back(Quoted(Ctrl->CtrlNumFldName(i)) + " of " + Quoted(Ctrl->CtrlCompName(i)) +
                        " as input of case control " + Quoted(Ctrl->CompNameText()) +
                        ": a case input, which a reference model does not take");
    }
  }
}

// A map kept in the project ("Local") is written by the project beside the component's fields; a
// model file holds the fields only.
void OmitEmbeddedMaps(TModelform& Model, std::vector<std::string>& Omitted) {
  std::vector<std::string> Embedding;
  for (const auto& P : Model.ModelBox()) {
    const TVyncompform* F = P->Compform();
    if (!F) continue;
    const std::vector<TFrame*> Frames = F->Frames();
    // One embedded map is enough: a component with several is named once.
    if (std::any_of(Frames.begin(), Frames.end(), [](TFrame* Fr) {
          const auto* M = dynamic_cast<const TMapControlFrame*>(Fr);
          return M && M->MapLocal();
        }))
      Embedding.push_back(F->CompNameText());
  }
  if (!Embedding.empty())
    Omitted.push_back("the maps embedded in " + NameList(Embedding) + " (it names map files only)");
}

// A numeric field is a number there: an expression is held by its present value.
void OmitExpressions(TModelform& Model, std::vector<std::string>& Omitted) {
  std::vector<std::string> Expressions;
  const auto Find = [&](TFieldForm& Form, const std::string& Name) {
    ForEachStoredField(Form, [&](TControlBase& C, const std::string& ID) {
      const std::string Text = StoredFieldText(C);
      // Non-numeric fields and numeric fields without stored text have no expression to lose.
      if (!dynamic_cast<TCustomNumInp*>(&C) || Text.empty()) return;
      TXmlDocument Stored;
      Stored.LoadFromString(Text);
      const TXmlNode V = Stored.Root() ? Stored.Root().NodeByName("Value") : TXmlNode();
      double X;
      // The field's stored text is parsed as XML and its Value examined: text that reads as a
      // number, such as 0.85, is no expression, and a blank one is not reported either. What
      // remains is text that only evaluates to a number.
      if (V && !TrimView(V.Value()).empty() && !TryXmlTextToFloat(V.Value(), X))
        Expressions.push_back(Name + "." + ID);
    });
  };
  for (const auto& P : Model.ModelBox())
    if (TVyncompform* F = P->Compform()) Find(*F, F->CompNameText());
  for (TFieldForm* F : LegacySectionForms(Model))
    if (F) Find(*F, F->ShownName());
  if (!Expressions.empty())
    Omitted.push_back("the expressions of " + NameList(Expressions) + " (it holds their present values)");
}

}  // namespace

// Collects, for the user, one line per kind of content that goes missing in a model file. It
// changes nothing in the model, and an empty result means there is nothing to warn about.
std::vector<std::string> LegacyModelOmissions(TModelform& Model) {
  std::vector<std::string> Omitted;
  OmitOtherNodes(Model, Omitted);
  OmitCaseContext(Model, Omitted);
  OmitEmbeddedMaps(Model, Omitted);
  OmitExpressions(Model, Omitted);
  if (!Trim(Model.ConfCaseNotesMemo).empty()) Omitted.push_back("the notes");
  if (!Model.Options.SecurityMarking.empty())
    Omitted.push_back("the project's security marking " + Quoted(Model.Options.SecurityMarking));
  if (Model.Options.EncryptOnSave)
    Omitted.push_back("the project's encryption: the model file is not encrypted");
  return Omitted;
}

// Returns an empty string when nothing is left out, which SaveModel takes as the sign to show no
// message.
std::string LegacyModelOmissionsWarning(const std::string& FileName, TModelform& Model) {
  const std::vector<std::string> Omitted = LegacyModelOmissions(Model);
  if (Omitted.empty()) return {};
  std::string W = "Model saved to " + FileName + "; a model file does not hold:";
  for (const std::string& O : Omitted) W += "\r\n- " + O;
  return W;
}

namespace {

std::string UpperExt(const std::string& FileName) { return UpperCase(fs::path(FileName).extension().string()); }

std::string NameOnly(const std::string& FileName) { return fs::path(FileName).filename().string(); }

// Keeps the window's name, the model's name and the caption in step. SaveModelAs deliberately does
// not use it, because there the model must keep its old name until the file is written.
void SetWindowFileName(TModelWindow& Window, const std::string& FileName) {
  Window.ProjectFileName = FileName;
  Window.Model().ProjectFileName = FileName;
  Window.SetModelFormCaption(FileName);
}

}  // namespace

// Asks for a name and hands it to SaveModelAs. A missing dialog service, a cancelled dialog and an
// empty name all give false, with nothing written or renamed.
bool SaveModelAsDlg(TModelWindow& Window, const TLegacySaveServices& Services) {
  TFileDialogProperties D;
  D.Title = "Save Vyn model";
  D.Filter = "Vyn Model files [*.mdl]|*.mdl";
  D.DefaultExt = "mdl";
  // The proposed name has no extension: engine.mdl is offered as engine. The variable then
  // receives the user's choice.
  std::string FileName = fs::path(Window.ProjectFileName).replace_extension().string();
  if (!Services.OnSelectSaveFile || !Services.OnSelectSaveFile(D, FileName) || FileName.empty()) return false;
  return SaveModelAs(Window, FileName, Services);
}

bool SaveModelAs(TModelWindow& Window, const std::string& AProjectFileName, const TLegacySaveServices& Services) {
  if (UpperExt(AProjectFileName) == ".MDLOLD") {
    // Such a file is the original an upgrade kept; it is never written over.
    MessageDlg("Cannot save the model as " + AProjectFileName +
                   ": files ending in .MDLOLD keep the original of an older model file and are never overwritten.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The window takes the new name only with a file written under it: after a failed save it
  // keeps the name it had, and the next save asks again. The model takes it from the save: until
  // then its file names are those of its own folder.
  const std::string Previous = Window.ProjectFileName;
  // SaveModel takes its target from the window, so the new name has to be set before the call and
  // taken back if the save fails.
  Window.ProjectFileName = AProjectFileName;
  Window.SetModelFormCaption(AProjectFileName);
  if (SaveModel(Window, Services)) return true;
  // The old name comes back only if the window still carries the one set above; a name changed
  // during the save is left alone.
  if (Window.ProjectFileName == AProjectFileName) {
    Window.ProjectFileName = Previous;
    Window.SetModelFormCaption(Previous);
  }
  return false;
}

// Saves under the window's present name, or by the dialog when there is no usable one. The dialog
// path comes back here through SaveModelAs with the chosen name, so the two call each other.
bool SaveModel(TModelWindow& Window, const TLegacySaveServices& Services) {
  TModelform& Model = Window.Model();
  if (UpperExt(Window.ProjectFileName) == ".MDLOLD") {
    const std::string Old = Window.ProjectFileName;
    // Cutting three characters turns engine.mdlold into engine.mdl. The kept original is thus no
    // longer the target, and the user confirms or changes the new name in the dialog.
    const std::string New = Old.substr(0, Old.size() - 3);
    SetWindowFileName(Window, New);
    MessageDlg("Model name changed from " + NameOnly(Old) + "\r\n" + "                     to " + NameOnly(New) +
                   "\r\n" + "Must save with new Model file format!",
               TMsgDlgType::mtInformation, mbOK | mbHelp, LegacyMdlOldHelpContext);
    return SaveModelAsDlg(Window, Services);
  }
  if (Services.OnCheckFileSave) Services.OnCheckFileSave();
  if (Window.ProjectFileName == "Untitled") return SaveModelAsDlg(Window, Services);

  // Whatever extension the window's name has, the file written ends in .mdl.
  const std::string FileName = fs::path(Window.ProjectFileName).replace_extension(".mdl").string();
  const TLegacyWindowRect Rect{Window.Left, Window.Top, Window.Width, Window.Height};
  std::string Error;
  // The window is disabled while its model is being written. The earlier state is put back instead
  // of plain true, so a window that was disabled before stays so.
  const bool WasEnabled = Window.Enabled;
  Window.Enabled = false;
  const bool Ok = WriteLegacyModelFile(FileName, Model, LegacyModelVersionText(), Rect, Error);
  Window.Enabled = WasEnabled;
  if (!Ok) {
    MessageDlg("Cannot save Vyn model to file " + FileName + "\r\n" + Error +
                   "\r\nThe previous file, if any, is unchanged.",
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // The file names written are those of the file's folder, which the model now belongs to.
  SetWindowFileName(Window, Window.ProjectFileName);
  // The change mark is cleared after a successful write only; the failure path returns before it,
  // so unsaved changes stay marked.
  Model.SetChangeStatus(false, ctModel);
  if (const std::string Warning = LegacyModelOmissionsWarning(FileName, Model); !Warning.empty())
    MessageDlg(Warning, TMsgDlgType::mtWarning, mbOK, 0);
  return true;
}

// ---- reading --------------------------------------------------------------------------------------

namespace {

// A name or ID field made unique among the model's components: trailing digits count up.
void MakeFieldUnique(TModelform& Model, TVyncompform& Form, TStringFld& Field, std::string_view FieldName) {
  // The form itself is excluded from the search, so its own value does not count as a duplicate. A
  // value that is already unique is left exactly as it stands, blanks included.
  std::string Text(TrimView(Field.Text()));
  if (!Model.FindVyncompform_by_Fld_Value(FieldName, Text, &Form)) return;
  std::string Base = Text;
  while (!Base.empty() && std::isdigit(static_cast<unsigned char>(Base.back()))) Base.pop_back();
  // Counting starts at 1, not at the old number: if Inlet7 is taken, Inlet1 is tried first, then
  // Inlet2. With n components there are n + 1 candidates, more than the others can occupy, so a
  // free one is found.
  for (std::size_t i = 1; i <= Model.ModelBox().size() + 1; ++i) {
    std::string Candidate = Base + std::to_string(i);
    if (!Model.FindVyncompform_by_Fld_Value(FieldName, Candidate, &Form)) {
      Field.SetText(Candidate);
      return;
    }
  }
}

const TVyncomp* FindTemplate(const TMainFrm& Main, const std::string& FormClassName) {
  // The main window's palette comes first, and the general component palette answers for classes
  // it does not hold. The result may be null.
  if (const TVyncomp* T = Main.FindPaletteTemplate(FormClassName)) return T;
  return ComponentPalette().FindPanel(FormClassName);
}

// Thrown when the user stops the reading. It is not derived from std::exception, so the handlers
// for read errors let it pass and it reaches its own handler at the end of ReadLegacyModelFile.
struct TCancelled {};

}  // namespace

// Fills M from the file and reports problems in message boxes. lrRefused means the file was not
// accepted, lrAborted that the user stopped, and lrPartial that an error ended the reading with
// the components read so far still in M. Rect goes in with a default place and comes out with the
// stored one where that fits the desktop.
TLegacyReadResult ReadLegacyModelFile(const std::string& Filename, TModelform& M, TLegacyWindowRect& Rect,
                                      const std::string& Caption, const TLegacyReadContext& Ctx) {
  const bool Warn = Ctx.WarnUpgrade;
  // Set when a form reports anything but rrcOk after reading; at the end it marks the model as
  // changed.
  bool FormUpgraded = false;
  // A device or a FIFO under the name would never end (or never begin) the stream.
  std::string Problem;
  // This check has to come before the open, which can itself block on a FIFO.
  if (!CheckRegularFile(Filename, 0, Problem)) {
    MessageDlg("Cannot open Vyn model file " + Filename + "\r\n" + Problem, TMsgDlgType::mtError, mbOK, 0);
    return TLegacyReadResult::lrRefused;
  }
  std::ifstream In(Filename, std::ios::binary);
  if (!In) {
    MessageDlg("Cannot open Vyn model file " + Filename + "\r\n" + std::strerror(errno), TMsgDlgType::mtError,
               mbOK, 0);
    return TLegacyReadResult::lrRefused;
  }
  TReader R(In);
  // True means the user wants to stop. Without a progress box it is always false and the reading
  // cannot be interrupted.
  const auto Add = [&](double Step) { return Ctx.Progress && Ctx.Progress->AddProgress_or_Exit(Step); };
  if (Add(5)) return TLegacyReadResult::lrRefused;

  // Names the component being read, for the error message at the end; empty outside the component
  // list.
  std::string ReadingClass;
  try {
    // The signature and the version: a file without them is no model file.
    std::string Version;
    bool Readable = true;
    try {
      R.ReadSignature();
      Version = R.ReadString();
    } catch (const EReadError&) {
      Readable = false;
    }
    // A file without the signature of a model file is neither that nor a project (a project would
    // not have come here): it is named as what it is not.
    if (!Readable) {
      MessageDlg("File " + Filename + "\ris neither a Vyn project nor a Vyn model file of an older version.",
                 TMsgDlgType::mtError, mbOK | mbHelp, LegacyVersionHelpContext);
      return TLegacyReadResult::lrRefused;
    }
    const std::optional<int> Cmp = VersionCompare(Version, OldestLegacyModelVersion);
    // A version text that cannot be compared is refused like one that is too old.
    if (!Cmp || *Cmp < 0) {
      MessageDlg("Vyn Model version ID: " + Version + "\r" + "not valid or invalid file " + Filename,
                 TMsgDlgType::mtError, mbOK | mbHelp, LegacyVersionHelpContext);
      return TLegacyReadResult::lrRefused;
    }
    M.ProjectFileVynversion = Version;

    // The window's place and size, kept on the screen.
    try {
      // The numbers must be read in the order they were written; declarators in one declaration
      // are evaluated left to right, so this holds.
      const std::int64_t L = R.ReadInteger(), T = R.ReadInteger();
      const int Wd = R.ReadInteger(), Ht = R.ReadInteger();
      Rect.Width = Wd;
      Rect.Height = Ht;
      // On a desktop 1920 wide, a window 800 wide may start at 1120 at most: a stored 1000 is
      // taken, while 1200 leaves the caller's Left. A negative place is raised to 0. The 64-bit
      // subtraction cannot overflow, whatever width a damaged file holds.
      if (std::int64_t(Ctx.DesktopWidth) - Wd >= L) Rect.Left = int(L);
      if (std::int64_t(Ctx.DesktopHeight) - Ht >= T) Rect.Top = int(T);
      if (Rect.Left < 0) Rect.Left = 0;
      if (Rect.Top < 0) Rect.Top = 0;
      if (!ReadStreamCode(R, PosSizeEndCode))
        Error81305("Error reading Position and Size end code of\rModelform " + Caption);
    } catch (const EReadError&) {
      Error81305("Error reading Position and Size properties of\rModelform " + Caption);
      // After an unreadable value the position in the stream is unknown, so reading resumes behind
      // the section's end code.
      SkipStreamUntilCode(R, PosSizeEndCode, "Model form " + Caption);
    }

    if (Add(5)) throw TCancelled{};
    // The count only paces the progress; the list itself says how many panels there are.
    const int Count = R.ReadInteger();
    // The steps add up to 100: 5 after opening, 5 after the window's place, 80 shared by the
    // components and twice 5 in the sections. 20 components advance it by 4 each; a count of 0 or
    // less gives no steps instead of a division by zero.
    const double Step = Count > 0 ? 80.0 / Count : 0.0;
    R.ReadListBegin();
    while (!R.EndOfList()) {
      ReadingClass = "TVyncomp";
      std::unique_ptr<TVyncomp> Read;
      try {
        Read = ReadVyncompFromStream(R, &M);
      } catch (const EReadError&) {
        // The panel's form data follows the damaged record and is useless without the panel, so
        // both are skipped up to the form's end code. The list then continues with the next
        // component.
        SkipStreamUntilCode(R, FieldFormEndCode, "Vyn Comp.Form");
        MessageDlg("Could not read a component or all component data", TMsgDlgType::mtWarning, mbOK, 0);
        continue;
      }
      if (!Read->Formclassname.empty()) ReadingClass = Read->Formclassname;
      Read->Wold = Read->Width;
      Read->Hold = Read->Height;
      // The model owns the panel from here on and Read is null, so the code below uses C.
      TVyncomp& C = M.AddComponent(std::move(Read));
      std::vector<std::string> PointsLeftOut;
      if (!IsModelCompType(C.CompType)) {
        M.AssignUniqueLineLinkName(C);
      } else if (C.CompformCreate()) {
        // The template is applied before the form's data is read. If no template is found, the
        // panel keeps the look stored in the file.
        if (const TVyncomp* T = Ctx.FindTemplate ? Ctx.FindTemplate(C.Formclassname)
                                                 : ComponentPalette().FindPanel(C.Formclassname))
          PointsLeftOut = CopyTemplateAppearance(*T, C);
      } else {
        // Without a form nothing can take the data that follows, so the panel is removed again and
        // the data skipped; left in place, it would be read as the next panel. C must not be used
        // after this line.
        M.RemoveComponent(&C);
        SkipStreamUntilCode(R, FieldFormEndCode, "Vyn Comp.Form");
        continue;
      }
      if (TVyncompform* F = C.Compform()) {
        F->ReadfromStream(R, Warn);
        if (F->ReadResultCode != TReadResultCode::rrcOk) FormUpgraded = true;
      }
      if (Add(Step)) throw TCancelled{};
      C.Modelcopy = true;
      if (IsModelCompType(C.CompType) && C.Compform()) {
        C.CreateCompLab();
        C.CreateStationLabs();
        TVyncompform& F = *C.Compform();
        // As a project's load does, the steps after reading take the stored values as they stand
        // (a table's cells are not rewritten in their display format) and name what they refuse.
        std::vector<TRefusedValue> Refused;
        {
          TRefusedValueCollector Collect(Refused);
          F.AfterLoad();
        }
        if (!Refused.empty()) {
          std::string Text = "Refused values in " + Filename + ":";
          for (const TRefusedValue& V : Refused) Text += "\r\n" + V.Text();
          MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0);
        }
        // The name as a project stores and reads it (compnames.h): without the blanks around it,
        // a blank one the class's, then made unique.
        const std::string Name = ComponentName(F.CompNameText());
        // The blank name is replaced before the check for duplicates, because several nameless
        // components of one class would all get the same name.
        F.SetCompNameText(Name.empty() ? ComponentNameOfClass(C.Formclassname) : Name);
        MakeFieldUnique(M, F, F.CompName(), "CompName");
        // A blank ID stays blank and is not made unique, so several components may be without one.
        if (!TrimView(F.ID().Text()).empty()) MakeFieldUnique(M, F, F.ID(), "ID");
      }
      if (!PointsLeftOut.empty()) {
        std::string Text = "Connection points of component \"" + C.ShortIDstr() + "\" (class " + C.Formclassname +
                           ") in " + Filename + " left out:";
        for (const std::string& P : PointsLeftOut) Text += "\r\n" + P;
        MessageDlg(Text, TMsgDlgType::mtWarning, mbOK, 0);
      }
    }
    ReadingClass.clear();
    R.ReadListEnd();
    if (!ReadStreamCode(R, ComplistEndCode))
      Error81305("Error reading Component list end code of\rModelform " + Caption);

    // Reads one section and its end code. Where the model has no such form, the section is skipped
    // up to the code. If the code is not found, a message is shown and the reading goes on with
    // the next section.
    const auto Section = [&](TFieldForm* Form, const TStreamCode& Code, const char* Name) {
      if (Form) {
        Form->ReadfromStream(R, Warn);
        if (Form->ReadResultCode != TReadResultCode::rrcOk) FormUpgraded = true;
        if (ReadStreamCode(R, Code)) return;
      } else if (SkipStreamUntilCode(R, Code, std::string("Model form ") + Name)) {
        return;
      }
      Error81305(std::string("Error reading ") + Name + " end code of\rModelform " + Caption);
    };
    Section(M.FlightConditionsForm.get(), FcondEndCode, "Flight conditions");
    Section(M.IterOptions.get(), IteroptEndCode, "Iteration options");
    if (Add(5)) throw TCancelled{};
    Section(M.TransOptions.get(), TransoptEndCode, "Transient calc. opt.");
    Section(M.GenOptions.get(), GenoptEndCode, "General options");
    if (M.GenOptions) M.GenOptions->InitializeControlStates();
    Section(M.ThermoDynOptions.get(), ThermodynOptEndCode, "Model options");
    Section(M.OutpOptions.get(), OutpoptEndCode, "Output options");
    // The range includes its first version and excludes its last, and a version that cannot be
    // compared counts as having no notes. WriteLegacyModel writes no notes section, so the version
    // it is given must lie outside this range, or the reader would look for one.
    const bool HasNotes = VersionCompare(Version, LegacyNotesFromVersion).value_or(-1) >= 0 &&
                          VersionCompare(Version, LegacyNotesBelowVersion).value_or(0) < 0;
    if (HasNotes) {
      // The form is a temporary one that takes the section; only its text goes into the model.
      auto Notes = NewForm<TModelNotesForm>(nullptr);
      Section(Notes.get(), MnotesEndCode, "Model Notes");
      M.ConfCaseNotesMemo = Notes->ModelNotesMemoFld->Text();
    }
    Section(M.StStGraphSets.get(), StStGroptEndCode, "St.St. graph opt.");
    Section(M.TransGraphSets.get(), TransGroptEndCode, "Transient graph opt.");
    if (!ReadStreamCode(R, Model70EndCode)) Error81305("Error Model end code of\rModelform " + Caption);
    if (Add(5)) throw TCancelled{};

    // Connections are tried once the whole list has been read, since a line may stand in the file
    // before the components it joins.
    M.TryAlllinks();
    if (FormUpgraded) M.SetChangeStatus(true, ctModel);
    // The steps after loading run when components, options and connections are complete, so they
    // may look at other parts of the model.
    if (M.FlightConditionsForm) M.FlightConditionsForm->AfterModelLoad();
    for (const auto& P : M.ModelBox())
      if (IsModelCompType(P->CompType) && P->Compform()) P->Compform()->AfterModelLoad();
    // The power setting choice is one of the components just read, as a project load has it.
    if (M.OutpOptions) M.OutpOptions->FillPowerSettingList();
    return TLegacyReadResult::lrOk;
  } catch (const TCancelled&) {
    // No message here: the user asked for the stop. The caller has to discard the half-read model.
    return TLegacyReadResult::lrAborted;
  } catch (const std::exception& E) {
    std::string Text = "Cannot complete reading Vyn model\r\nfrom file " + Filename;
    if (!ReadingClass.empty()) Text += "\r\nError reading component: " + ReadingClass;
    Text += std::string("\r\n(") + E.what() + ")";
    MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, LegacyReadHelpContext);
    return TLegacyReadResult::lrPartial;
  }
}

// Reads into the window the caller created. A refused or stopped read destroys the window and
// leaves ModelForm null. After a partial read the window stays, placed and shown if asked, yet the
// result is false, so the caller must look at ModelForm as well as at the result.
bool ReadModelFromFileStream(TMainFrm& Main, const std::string& Filename, bool& Aborted,
                             std::unique_ptr<TModelWindow>& ModelForm, bool DoShow) {
  Aborted = false;
  if (!ModelForm) return false;
  TModelWindow& W = *ModelForm;
  TLegacyReadContext Ctx;
  Ctx.WarnUpgrade = Main.EnvOptions().WarnUpgrade->Checked();
  Ctx.Progress = Main.ProgressBox.Visible() ? &Main.ProgressBox : nullptr;
  Ctx.DesktopWidth = Main.DesktopWidth;
  Ctx.DesktopHeight = Main.DesktopHeight;
  Ctx.FindTemplate = [&Main](const std::string& FormClassName) { return FindTemplate(Main, FormClassName); };
  // The window's present place is the fallback for coordinates that the reader does not accept.
  TLegacyWindowRect Rect{W.Left, W.Top, W.Width, W.Height};
  const TLegacyReadResult Result = ReadLegacyModelFile(Filename, W.Model(), Rect, W.Caption, Ctx);
  switch (Result) {
    case TLegacyReadResult::lrRefused:
    case TLegacyReadResult::lrAborted:
      Aborted = Result == TLegacyReadResult::lrAborted;
      ModelForm.reset();
      return false;
    case TLegacyReadResult::lrPartial:
    case TLegacyReadResult::lrOk:
      break;
  }
  W.Left = Rect.Left;
  W.Top = Rect.Top;
  W.Width = Rect.Width;
  W.Height = Rect.Height;
  W.ProjectFileVynversion = W.Model().ProjectFileVynversion;
  if (DoShow) W.Visible = true;
  if (Result != TLegacyReadResult::lrOk) return false;
  // Reached after a complete read only; a partly read model does not get its window enabled here.
  W.Enabled = true;
  return true;
}

void ConvertLegacyModelToProject(TModelform& M, const std::string& UserNameID) {
  // The project stores what the model's windows would show, as a project's load derives it, and
  // its components in the order a project's load puts them in: a model file holds them in panel
  // order with the numbers of their calculation order, and written so the project would be
  // written by those numbers at its next save.
  M.LoadedValues->DeriveShownValues();
  RestackByCalcNr(M);
  M.SaveProjectToNewXML();
  // The focus moves to the reference node of the document just created, so this has to follow the
  // save.
  M.SetFocusedXmlNode(M.RefModelNode());
  M.LogMemo.push_back(Format("Converted %s by %s", {FormatDateTime("c", Now()), UserNameID}));
}

// Converts the model and then brings the window's copies of name, document, focus and log into
// line with it.
void ConvertLegacyModelToProject(TModelWindow& Window, const std::string& UserNameID) {
  TModelform& M = Window.Model();
  M.ProjectFileName = Window.ProjectFileName;
  ConvertLegacyModelToProject(M, UserNameID);
  // The window's own copy of the project document follows the model's.
  auto Doc = std::make_unique<TXmlDocument>();
  // The copy is made through text, so the window and the model own separate documents and a change
  // in one does not show in the other.
  Doc->LoadFromString(M.ProjectXmlDoc.SaveToString(false));
  Window.ProjectXmlDoc = std::move(Doc);
  // A node belongs to its own document, so the focus is carried over as a path of indexes, which
  // leads to the same place in the copy.
  Window.FocusedNodeIndexPath = M.RefModelNode().GetIndexPath();
  Window.LogMemo.push_back(M.LogMemo.back());
}

// Looks at the first four bytes only. A file too short for them gives false; a true answer says
// nothing about the version, which ReadLegacyModelFile checks later.
bool IsLegacyModelFile(const std::string& FileName) {
  std::string Problem;
  if (!CheckRegularFile(FileName, 0, Problem)) return false;
  std::ifstream In(FileName, std::ios::binary);
  char Signature[4] = {};
  return In.read(Signature, 4) && std::string_view(Signature, 4) == "TPF0";
}

// Opens and converts without a window: the stored place is read and dropped, there is no progress
// to stop, and templates come from the general component palette. A partly read model also gives
// false and is not converted, though Model keeps what was read.
bool OpenLegacyModelFile(const std::string& FileName, TModelform& Model, const std::string& UserNameID) {
  Model.ProjectFileName = FileName;
  TLegacyWindowRect Rect;
  if (ReadLegacyModelFile(FileName, Model, Rect, FileName, TLegacyReadContext{}) != TLegacyReadResult::lrOk)
    return false;
  ConvertLegacyModelToProject(Model, UserNameID);
  return true;
}

}  // namespace vyn
