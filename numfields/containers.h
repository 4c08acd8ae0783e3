// The controls a form arranges its fields in: pages, group boxes, panels, labels, buttons, frames.
//
// They hold only what the program reads or changes (caption, visibility, enabled state, the
// active page, a button's modal result); the generic form renderer draws them. An owner (form or
// frame) owns its controls in creation order, which is the order every walk over them follows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numfields/controlbase.h"
#include "support/messages.h"

namespace vyn {

class TOwnerControl : public TControlBase {
 public:
  using TControlBase::TControlBase;
  ~TOwnerControl() override;
  bool IsComponentOwner() const override { return true; }

  // Creates a control owned by this one and puts it into AParent (this one when null).
  template <class T, class... TArgs>
  T& Add(TControlBase* AParent, std::string AName, TArgs&&... Args) {
    auto C = std::make_unique<T>(std::move(AName), std::forward<TArgs>(Args)...);
    T& Ref = *C;
    Insert(std::move(C), AParent);
    return Ref;
  }
  TControlBase& Insert(std::unique_ptr<TControlBase> Control, TControlBase* AParent);

  const std::vector<std::unique_ptr<TControlBase>>& Components() const { return FComponents; }
  // The owned control of that name (compared without case), or null.
  TControlBase* FindComponent(std::string_view AName) const;

 private:
  std::vector<std::unique_ptr<TControlBase>> FComponents;
};

// A frame embedded in a form; the fields it owns are saved as "frame.field".
class TFrame : public TOwnerControl {
 public:
  using TOwnerControl::TOwnerControl;
  std::string ClassName() const override { return "TFrame"; }
  // Its form's Cancel put the frame's fields back as they were, with the change handlers quiet:
  // a frame brings what it keeps beside its fields in line with them again.
  virtual void FieldsPutBack() {}
};

class TLabel : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TLabel"; }
  // The control the label names (its accelerator focuses it).
  TControlBase* FocusControl = nullptr;
};

class TGroupBox : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TGroupBox"; }
};

class TPanel : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TPanel"; }
};

class TButton : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TButton"; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // The button of Enter / of Escape.
  bool Default = false;
  bool Cancel = false;
  // A picture shown on the button, for buttons without a caption: one of the names below.
  std::string Glyph;
  static constexpr const char* GlyphRevertToParent = "RevertToParent";  // values come down from the parent
  static constexpr const char* GlyphCopyToParent = "CopyToParent";      // values go up to the parent
  static constexpr const char* GlyphRefresh = "Refresh";                // shows the stored state again
  // Pressing the button: its modal result goes to its form, then OnClick runs.
  void Click();

 private:
  TModalResult FModalResult = mrNone;
};

class TTabSheet;

class TPageControl : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TPageControl"; }
  std::vector<TTabSheet*> Pages() const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Page);
  // A person's change of page (a click on a tab): OnChanging may refuse it, for example while the
  // field being edited holds an invalid value. False when the page stays as it was.
  bool ChangeActivePage(TTabSheet* Page);

  std::function<void(TPageControl* Sender, bool& AllowChange)> OnChanging;

 private:
  TTabSheet* FActivePage = nullptr;
};

class TTabSheet : public TControlBase {
 public:
  using TControlBase::TControlBase;
  std::string ClassName() const override { return "TTabSheet"; }
  TPageControl* PageControl() const { return dynamic_cast<TPageControl*>(FParent); }
  // Whether the page's tab is offered at all.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool IsActive() const { return PageControl() && PageControl()->ActivePage() == this; }

 private:
  bool FTabVisible = true;
};

}  // namespace vyn
