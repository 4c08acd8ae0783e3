// What every control of a form holds as data, whether a window shows it or not.
//
// Fields, pages, group boxes, labels and buttons of a form are core objects: the calculation reads
// whether an input is visible or enabled, its Tag and its font colour, and the handlers of a form
// change that state without any display. A view (the Qt renderer) shows these objects and follows
// their changes through OnViewChange.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numfields/runwrites.h"

namespace vyn {

class INumFld;
class TControlBase;

// A caption as the user reads it on the screen, on one line: accelerator marks gone ("&&" is an
// ampersand), line breaks and runs of blanks one blank.
std::string ShownText(std::string_view Caption);

// Colours as files store them: 0x00BBGGRR, or a system colour with the top byte 0xFF.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;  // marks a design-point input
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWindowText = 0xFF000008;

// Text alignment of a control or grid column (keep the member order: it is compared and stored).
enum TAlignment : int { taLeftJustify, taRightJustify, taCenter };

enum TFontStyle : int { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::uint8_t;  // bit (1u << member) per TFontStyle
constexpr TFontStyles FontStyleSet(TFontStyle S) { return static_cast<TFontStyles>(1u << S); }

enum TFontPitch : int { fpDefault, fpVariable, fpFixed };
inline constexpr int DEFAULT_CHARSET = 1;

// A font as the core keeps it; the UI turns it into its own font object. An empty Name or a Size
// of 0 leaves family or size to the screen's own font (the grids' fonts start that way).
struct TFont {
  std::string Name = "Tahoma";
  int Size = 8;  // points
  TFontStyles Style = 0;
  int Pitch = fpDefault;
  TColor Color = clWindowText;
  int Charset = DEFAULT_CHARSET;
  bool operator==(const TFont&) const = default;
};

using TNotifyEvent = std::function<void(TControlBase* Sender)>;

// While one lives (on this thread), the controls' change handlers (OnClick, OnChange, a grid's
// OnCellChange) stay quiet: a form that puts back what it found sets every value as it was,
// without a handler acting on the values passed on the way (refilling a list, clearing a choice).
class TQuietHandlers {
 public:
  TQuietHandlers() { ++FDepth; }
  ~TQuietHandlers() { --FDepth; }
  TQuietHandlers(const TQuietHandlers&) = delete;
  TQuietHandlers& operator=(const TQuietHandlers&) = delete;
  static bool Active() { return FDepth > 0; }

 private:
  static inline thread_local int FDepth = 0;
};

class TControlBase {
 public:
  explicit TControlBase(std::string AName = {}) : FName(std::move(AName)) {}
  virtual ~TControlBase();
  TControlBase(const TControlBase&) = delete;
  TControlBase& operator=(const TControlBase&) = delete;

  // The class name written to files ("TStringFld", "TNumFld" ...).
  virtual std::string ClassName() const = 0;
  // The interface query: the field interface, or null for a control that is no field.
  virtual INumFld* AsNumFld() { return nullptr; }

  const std::string& Name() const { return FName; }
  void SetName(std::string AName) { FName = std::move(AName); }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string ACaption);
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string AHint);
  int Tag() const { return FTag; }
  void SetTag(int ATag) { FTag = ATag; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool AVisible);
  // Enabled as set, unless the form or frame that owns the control locks it now (LocksInput).
  // The lock is asked at every read, never remembered: what a window, a load or a Cancel left
  // behind cannot keep a field closed or open it.
  bool Enabled() const { return FEnabled && !LockedByOwner(); }
  // The enabled state as set by the window, whatever its owner's lock.
  bool EnabledAsSet() const { return FEnabled; }
  virtual void SetEnabled(bool AEnabled);
  TColor FontColor() const { return FFontColor; }
  virtual void SetFontColor(TColor AColor);
  // The container the control sits in (page, group box, frame, form); not owned. Setting it puts
  // the control at the end of the container's children.
  TControlBase* Parent() const { return FParent; }
  void SetParent(TControlBase* AParent);
  // The controls inside this one, in the order they were put there.
  const std::vector<TControlBase*>& Children() const { return FChildren; }

  // A form (the top of a parent chain).
  virtual bool IsForm() const { return false; }
  // A form or frame: the owner of the controls it holds, named in messages about them.
  virtual bool IsComponentOwner() const { return false; }
  // The nearest form or frame above the control, or null.
  TControlBase* OwnerControl() const;
  // The control as messages name it to the user: its caption as shown (ShownText), else its name.
  // A component form adds the component's name.
  virtual std::string ShownName() const;
  // The form the control stands on (the outermost form or frame above it), or null when none.
  const TControlBase* ShownForm() const;
  // True while the user is cancelling the form (its Cancel button has the focus), when checks of
  // typed values are skipped.
  virtual bool IsCancelling() const { return false; }
  // Whether this owner locks Control, one of the controls it owns, against input as things stand
  // now (a component form: what the model's selected node lets the user edit). Asked by Enabled().
  virtual bool LocksInput(const TControlBase& /*Control*/) const { return false; }

  // Copies the value of another control of a kind this one accepts; the default refuses
  // (EConvertError "Cannot assign a X to a Y").
  virtual void Assign(const TControlBase& Source);

  // A radio button among this container's children became checked: the others are unchecked.
  virtual void ChildChecked(TControlBase* Child);
  // A value, text, cell or choice of a field inside this control is about to change: called on
  // the outermost control above the field (its form), from the path every setter passes.
  virtual void FieldValueChanges() {}

  // For the view showing the control: called after any change of value or state.
  TNotifyEvent OnViewChange;
  // The control's own events, raised where each class says.
  TNotifyEvent OnClick;
  TNotifyEvent OnChange;

 protected:
  void ViewChanged() {
    if (OnViewChange) OnViewChange(this);
  }
  // Sets a member of what the view draws (a state, not a value) and tells the view, where it
  // changed.
  template <class T>
  void SetDrawn(T& Member, T Value) {
    if (Member == Value) return;
    Member = std::move(Value);
    ViewChanged();
  }
  void Click() {
    if (OnClick && !TQuietHandlers::Active()) OnClick(this);
  }
  void DoChange() {
    if (OnChange && !TQuietHandlers::Active()) OnChange(this);
  }
  // Every setter calls it before it changes the value or text: the form the field stands on
  // counts a change (FieldValueChanges), and a run in progress records what the field held
  // (TRunWriteRecord).
  void WillChangeValue() {
    TellOutermost();
    if (TRunWriteRecord::Active()) TRunWriteRecord::FieldWillChange(*this, FRunWriteSerial);
  }
  [[noreturn]] void AssignError(const TControlBase& Source) const;

  std::string FName;
  std::string FCaption;
  std::string FHint;
  int FTag = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FFontColor = clWindowText;
  TControlBase* FParent = nullptr;
  std::vector<TControlBase*> FChildren;

 private:
  // The number of the last run this field told that it changes in (TRunWriteRecord).
  std::uint32_t FRunWriteSerial = 0;
  friend class TOwnerControl;
  void TellOutermost();
  bool LockedByOwner() const;
  // Forgets parent and children without touching the others (the owner destroys them all).
  void DetachAll() {
    FParent = nullptr;
    FChildren.clear();
  }
};

}  // namespace vyn
