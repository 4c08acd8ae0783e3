// Component panels and their connection points, as data.
//
// A model is drawn as component panels (TVyncomp) joined at their connection points (TVynLink). A
// panel owns its component's data form (TVyncompform) and knows its neighbours in the model; a
// connection point carries a link type and a gas path station number. Drawn connection lines are
// panels too (line links, ctLineLink) with two ltLine points that pass a link through, so the
// model-level neighbour of a point is found by following line links.
//
// Everything a view needs to draw is kept here as integer geometry (pixels relative to the
// container) and colours; the model panel editor draws and moves these objects, the core decides
// what joins what, which station numbers hold and how a panel turns.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/numcolumn.h"
#include "support/messages.h"
#include "support/xmlnode.h"

namespace vyn {

class TVyncomp;
class TVyncompform;
class TVynLink;

// Calculation order priority of a component (or of the component downstream of an outlet).
// Ordered: the model compares priorities.
enum TCalcOrderPriority : int { copLast, copNone, copFirst };
enum TLinkLoc : int { llRight, llLeft, llTop, llBottom };
enum TArrowdir : int { adRight, adLeft, adUp, adDown };

inline constexpr std::array<std::string_view, 3> TCalcOrderPriorityNames = {"copLast", "copNone",
                                                                            "copFirst"};
inline constexpr std::array<std::string_view, 4> TLinkLocNames = {"llRight", "llLeft", "llTop",
                                                                  "llBottom"};
inline constexpr std::array<std::string_view, 4> TArrowdirNames = {"adRight", "adLeft", "adUp",
                                                                   "adDown"};
constexpr const auto& EnumNames(TCalcOrderPriority) { return TCalcOrderPriorityNames; }
constexpr const auto& EnumNames(TLinkLoc) { return TLinkLocNames; }
constexpr const auto& EnumNames(TArrowdir) { return TArrowdirNames; }

inline constexpr int StationNrHelpContext = 27060;

// A station number of -0.1 or less means "no station".
constexpr bool HasStationNr(double Station) { return Station > -0.1; }

// Text of a station number, always with '.' whatever the display settings say.
std::string StationNrText(double Station);

// A label of a panel (the calculation-number label) or of a connection point (the station label).
struct TVynLabel {
  std::string Name;
  int Tag = 0;
  std::string Hint;
  bool ShowHint = false;
  bool Visible = true;
  std::string Caption;
  TFont Font;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TColor Color = static_cast<TColor>(0xFF00000Fu);  // button face
  bool Transparent = false;
  bool AutoSize = false;
  bool WordWrap = false;
  TAlignment Alignment = taLeftJustify;
};

// Copies what a label shows and where (used when panels are copied).
void AssignLabel(TVynLabel& Targetlabel, const TVynLabel& SourceLabel);

// A picture of a panel: its place and its pixels (row by row, Width x Height).
struct TVynPicture {
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int BitmapWidth = 0, BitmapHeight = 0;
  std::vector<std::uint32_t> Pixels;
  // Turns the bitmap a quarter turn clockwise.
  void RotateBitmap();
};

// Whether two connection points dx, dy pixels apart lie on each other and link: within 10 pixels
// one way and 8 the other.
bool WithinLinkDistance(int dx, int dy);

// The colours a connection point is drawn in.
struct TLinkColors {
  TColor Brush;
  TColor Pen;
};

// ---- one connection point -----------------------------------------------------------------------
class TVynLink {
 public:
  // Points are 10 x 10 pixels, ltNone, not linked and without station label when created.
  explicit TVynLink(TVyncomp* AParent = nullptr, TLinktype ALtype = ltNone);
  ~TVynLink();
  TVynLink(const TVynLink&) = delete;
  TVynLink& operator=(const TVynLink&) = delete;

  // ---- published
  double Station() const { return FStation; }
  void SetStation(double Value) { FStation = Value; }
  TLinktype Ltype() const { return FLtype; }
  void SetLtype(TLinktype Value);
  TCalcOrderPriority CalcOrderPriority() const { return FCalcOrderPriority; }
  void SetCalcOrderPriority(TCalcOrderPriority Value) { FCalcOrderPriority = Value; }

  // ---- geometry, relative to the panel
  int Left = 0, Top = 0, Width = 10, Height = 10;
  bool Visible = true;
  TVyncomp* Parent() const { return FParent; }

  // ---- link state
  bool Linked = false;
  TVyncomp* OtherComp = nullptr;      // panel at the other end of the direct link
  TVynLink* OtherCompLink = nullptr;  // model-level counterpart found by the last OtherModelComp
  TVynLink* Otherlink = nullptr;      // point at the other end of the direct link
  std::unique_ptr<TVynLabel> StationLab;
  TGasioLinkOutputsDoneStatus GasioLinkOutputsDoneStatus{};
  TLinkColors Colors{0xFFFFFF, 0x000000};

  // Whether this point may be joined to AnotherLink (both visible and free, matching types).
  bool CanLink(const TVynLink& AnotherLink) const;
  // Whether points of these two types may be joined (an inlet to an outlet, a control input to a
  // control output, a line end to anything), whatever their state.
  static bool TypesMatch(TLinktype A, TLinktype B);
  // Joins the two points and reconciles their station numbers (asking the user when two different
  // numbers meet at a labelled gas path point). Changed tells whether a number was changed.
  void SetLinked(TVynLink& AnotherLink, bool& Changed);
  // Undoes the direct link on both sides.
  void Unlink();
  // The model component at the other end, following line links; OtherMLink becomes its point.
  TVyncomp* OtherModelComp(TVynLink*& OtherMLink);
  // False when linked to nothing at model level; points joined to the wrong kind are unlinked.
  bool CheckLink();

  void SetColor();
  void CreateStationLab();
  void DeleteStationLab();
  // Asks for the station number, stores it here and at the model-level counterpart.
  bool GetStationNr();
  std::string LinkIDstr() const;
  // The point as the user knows it: "gas path entry (station 3)", "control input", ...
  std::string LinkUserText() const;
  TLinkLoc LinkLoc() const;
  TArrowdir ArrowDir() const;

  // A line-link search that found a loop stays abandoned (every search answers nothing) until the
  // next TryLinkwithComp; per thread, like the search itself.
  static bool CircularSearchAbandoned();
  static void ClearCircularSearchAbandoned();

 private:
  friend class TVyncomp;
  TVyncomp* FollowLineLinks(TVynLink*& OtherMLink, std::vector<const TVynLink*>& Visited);
  // Gives Station to every line end between this point and the model component beyond the lines.
  void PassStationAlongLines(double Station);

  double FStation = 0;
  TLinktype FLtype = ltNone;
  TCalcOrderPriority FCalcOrderPriority = copNone;
  TVyncomp* FParent;
};

// What holds component panels: the model. A panel made for its model knows it from creation, so
// its form reaches the model from its very first operation on; the kernel knows no more of it.
class TVyncompOwner {
 public:
  virtual ~TVyncompOwner() = default;
};

// ---- one component panel ----------------------------------------------------------------------
class TVyncomp {
 public:
  // 70 x 70 pixels, a model component of priority copNone, no neighbours, no form, no label.
  explicit TVyncomp(TVyncompOwner* AOwner = nullptr);
  virtual ~TVyncomp();
  TVyncomp(const TVyncomp&) = delete;
  TVyncomp& operator=(const TVyncomp&) = delete;

  // ---- the panel as a control
  const std::string& Name() const { return FName; }
  void SetName(std::string Value) { FName = std::move(Value); }
  std::string Hint;
  int HelpContext = 0;
  int Left = 0, Top = 0, Width = 70, Height = 70;
  bool Visible = true;
  TColor Color = static_cast<TColor>(0xFF00000Fu);  // button face

  // ---- published
  std::string Formclassname;
  TCompType CompType = ctModelComp;
  TCalcOrderPriority CalcOrderPriority = copNone;
  bool AllowOnlyOneComp = false;
  TCfgType ModelConfigType = ctCfgNone;
  std::string ModelCompGroup = "none";
  bool NoSaveLE = false;
  bool DeprecatedComp = false;
  bool NoComponentLabelCreate = false;

  // Rotation in quarter turns: 0, 90, 180 or 270. Setting turns the panel until it matches; a value
  // that is no multiple of 90 within a turn is first taken to the nearest one.
  int RotAngle() const { return FRotAngle; }
  void SetRotAngle(int Value);
  // A stored angle as the panel can take it: the nearest of 0, 90, 180, 270.
  static int NormalizedRotAngle(int Value);

  int Nrinlinks = 0, Nroutlinks = 0, Nrctrllinks = 0;

  // ---- public
  std::string Formclass;  // registered spelling of the form class, set by CompformCreate
  TVyncomp *Cin1 = nullptr, *Cin2 = nullptr, *Cout1 = nullptr, *Cout2 = nullptr, *Cctrl = nullptr;
  TVyncomp* Cctrl2 = nullptr;
  int Hold = 70, Wold = 70;
  TLinktype In1othersidelinktype = ltNone, In2othersidelinktype = ltNone,
            Out1othersidelinktype = ltNone, Out2othersidelinktype = ltNone;
  bool Deleted = false;
  bool Rotating = false;
  bool Modelcopy = false;
  bool ConfirmUnLinked = true;
  std::string SavedXmlIDstr;

  TVyncompform* Compform() const { return FCompform.get(); }
  TVynLabel* CompLab() const { return FCompLab.get(); }
  // The model holding the panel; null for a palette panel or a copy not yet placed.
  TVyncompOwner* Owner() const { return FOwner; }
  void SetOwner(TVyncompOwner* AOwner) { FOwner = AOwner; }

  // ---- children, in child order (every walk over the points uses this order)
  TVynLink& AddLink(TLinktype ALtype, int ALeft, int ATop);
  const std::vector<std::unique_ptr<TVynLink>>& Links() const { return FLinks; }
  // Keeps the panel's points Kept, in that order; its others are unlinked and dropped.
  void KeepLinks(const std::vector<const TVynLink*>& Kept);
  TVynPicture& AddPicture();
  // Labels of the panel's own design (a label with Tag 1 shows the component name).
  TVynLabel& AddLabel();
  const std::vector<std::unique_ptr<TVynLabel>>& Labels() const { return FLabels; }
  const std::vector<std::unique_ptr<TVynPicture>>& Pictures() const { return FPictures; }

  // The point of that type (the last in child order when there are several); null when none.
  TVynLink* GetLink(TLinktype ALtype) const;
  // The neighbour set by SetModelLinks for that link type; null for other types.
  TVyncomp* GetLinkedVyncomp(TLinktype ALinkType) const;
  void Unlink();
  bool AllLinked() const;
  // Joins every pair of points of the two panels that lie on each other (WithinLinkDistance).
  // Modified tells whether a station number changed.
  void TryLinkwithComp(TVyncomp& C2, bool& Modified);
  bool CheckLinks();
  bool SetModelLinks(bool WarnIfNotLinked);
  void GetLinkNumbers();
  void ClearLinksgioOutputsDoneStatus();
  void SetgioOutputDone(TLinktype ALinkType, TGasioLinkPar aglp);

  void CreateCompLab();
  void DeleteCompLab();
  void CreateStationLabs();
  void DeleteStationLabs();

  // -11 when the panel has no point of that type.
  double LinkStationNr(TLinktype Ltyp) const;
  // Empty unless the number is above -1.
  std::string LinkStationStr(TLinktype Ltyp) const;
  std::string AllStationNrsStr() const;

  // Drops the form and creates a new one of the class named Formclassname.
  bool CompformCreate();
  // Shows the form with the named field focused and answers how it was closed; without a form an
  // error and mrNone.
  TModalResult EditForm(const std::string& FocusCompName);
  std::string CompIDstr() const;
  std::string ShortIDstr() const;
  std::string MessageIDstr() const;
  // The component as the user knows it: its name in quotes, with its calculation number once the
  // model has numbered it ("Component "HPC" (Nr. 3)"); messages about links use it.
  std::string UserIDstr() const;
  int CalcNr() const;

  // One quarter turn clockwise.
  void Rotate();

  // Colour of a line link after a change of its links (red marks stay).
  void UpdateLineLinkColor();

  // Content of the component's "TVyncomp" element. WritePosition adds Left, Top and RotAngle (and
  // a line link's size).
  void WriteToXML(TXmlNode VyncompNode, bool WritePosition);
  void ReadFromXML(TXmlNode VyncompNode);

 private:
  std::string FName;
  int FRotAngle = 0;
  TVyncompOwner* FOwner = nullptr;
  std::unique_ptr<TVyncompform> FCompform;
  std::unique_ptr<TVynLabel> FCompLab;
  std::vector<std::unique_ptr<TVynLink>> FLinks;
  std::vector<std::unique_ptr<TVynPicture>> FPictures;
  std::vector<std::unique_ptr<TVynLabel>> FLabels;
};

}  // namespace vyn
