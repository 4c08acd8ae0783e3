// How a widget follows the core control it shows.
//
// A core control reports every change of its value or state through OnViewChange. A widget that
// shows it installs a TViewHook: the hook keeps whatever handler was there before and calls it as
// well, and puts it back when the widget goes, so views can come and go over a form that lives on.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "numfields/controlbase.h"

class QAction;
class QMenu;
class QWidget;

namespace vyn {

class TViewHook {
 public:
  TViewHook(TControlBase& Control, std::function<void()> Refresh);
  ~TViewHook();
  TViewHook(const TViewHook&) = delete;
  TViewHook& operator=(const TViewHook&) = delete;

  // True while the widget writes into the control, so that the change it causes does not come
  // back as a refresh that would move the caret or reset the selection.
  bool Writing() const { return FWriting > 0; }
  class TWriteScope {
   public:
    explicit TWriteScope(TViewHook& H) : FHook(H) { ++FHook.FWriting; }
    ~TWriteScope() { --FHook.FWriting; }
    TWriteScope(const TWriteScope&) = delete;
    TWriteScope& operator=(const TWriteScope&) = delete;

   private:
    TViewHook& FHook;
  };

 private:
  struct TState {
    bool Alive = true;
    TNotifyEvent Previous;
    std::function<void()> Refresh;
  };
  struct TCall {
    std::shared_ptr<TState> S;
    void operator()(TControlBase* Sender) const;
  };
  TControlBase& FControl;
  std::shared_ptr<TState> FState;
  int FWriting = 0;
};

// A widget that shows one control and draws it again at every change the control reports (through
// a TViewHook of its own). What a control answers can also move without a report of its own: its
// enabled state follows its owner's lock (TControlBase::LocksInput), which moves with other
// controls (its group box shown, an option picked). A window holding the widget then asks it to
// draw again.
class IControlView {
 public:
  virtual ~IControlView() = default;
  // Draws the widget from its control as the control stands now.
  virtual void Refresh() = 0;
};

inline QString QStr(const std::string& S) { return QString::fromStdString(S); }
inline std::string StdStr(const QString& S) { return S.toStdString(); }

// A stored colour (0x00BBGGRR) as a Qt colour; system colours (top byte 0xFF) give Default.
QColor ToQColor(TColor Color, const QColor& Default = QColor());
// Whether a widget draws Control enabled: as the control says, except that a number the user
// cannot type (a numeric field set read-only: a value computed among the inputs) is drawn as
// computed, greyed, like a disabled field. A read-only text keeps its look: it may say something
// by its colour (a map file that is missing shows red).
bool DrawnEnabled(const TControlBase& Control);
// Shows a control's common state on a widget: visible, enabled as drawn (DrawnEnabled), hint and
// font colour (navy marks a design-point input).
void ApplyControlState(QWidget* Widget, const TControlBase& Control);
// Runs what a Qt event handler asks of the core. No exception may pass through Qt: an error the
// core raises is shown with its message (an error box through the message service) instead.
void RunGuarded(const std::function<void()>& Action);
// The Paste entry of an edit's standard context menu (named "edit-paste" as newer Qt names it),
// or null. Numeric edits send it where Ctrl+V goes.
QAction* StandardPasteAction(QMenu* Menu);
// A font of the core on top of Base (the widget's own): an empty name or a size of 0 keeps Base's.
QFont ToQFont(const TFont& Font, const QFont& Base);

// Texts from the original carry "&" accelerators and CR LF line breaks; Qt wants "&" and "\n".
QString CaptionText(const std::string& Caption);

}  // namespace vyn
