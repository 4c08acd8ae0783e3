// The generic form window: any field form shown as a dialog, with no dialog code of its own.
//
// The window is built from the form's control tree in its order: page controls become tabs, group
// boxes and panels boxes, frames plain areas, and the fields rows of a grid layout (caption, edit,
// unit), so labels and units line up within each container. Every widget is bound to its core
// control: handlers of the form that hide, show, enable or rename controls are followed at once,
// and every user edit goes through the core field. The buttons run the form's own lifecycle (OK,
// Cancel, Help through CloseWith and the button handlers); the window only closes when the form
// agrees.
//
// A control that needs more than a row of the grid (a drawn list, a table of fields) gets a
// hand-written widget: RegisterCustomWidget names the form class and the control (any control, a
// page too), and the window places what the factory makes where it would have shown the control,
// following the control's visible and enabled state. Everything else of the form stays generic.
//
// TQtFormPresenter makes every TFieldForm::ShowModal (NumInputQuery, the time edit of a series
// grid, the option forms, component forms) open such a window.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "numfields/fieldform.h"
#include "numfields/ui/viewhook.h"

class QDialogButtonBox;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace vyn {

class TNumEdit;

class TFieldFormWindow;

// Makes the widget of Control (a control of Form, shown in Window) as a child of Parent.
using TCustomWidgetFactory =
    std::function<QWidget*(TFieldFormWindow& Window, TFieldForm& Form, TControlBase& Control, QWidget* Parent)>;

class TFieldFormWindow : public QDialog {
  Q_OBJECT
 public:
  // Every window of a form of class FormClass shows the control named ControlName (letter case
  // ignored) with the factory's widget. Registered once, at start-up; an empty factory takes the
  // registration back.
  static void RegisterCustomWidget(const std::string& FormClass, const std::string& ControlName,
                                   TCustomWidgetFactory Factory);

  explicit TFieldFormWindow(TFieldForm& Form, QWidget* Parent = nullptr);
  ~TFieldFormWindow() override;

  TFieldForm& Form() const { return FForm; }
  // The widget that shows a control (for a numeric field its edit), or null.
  QWidget* WidgetOf(const TControlBase* Control) const;
  template <class T>
  T* WidgetAs(const TControlBase* Control) const {
    return qobject_cast<T*>(WidgetOf(Control));
  }
  QPushButton* OKButton() const { return FOKButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QPushButton* HelpButton() const { return FHelpButton; }

  // What pressing a form button does: a button with a modal result closes the form with it when
  // the form agrees (OK checks and commits, Cancel restores); any other runs its OnClick.
  void PressButton(TButton& Button);
  // Focuses the form's active control (set by ShowModalFocused), else the first field.
  void FocusActiveControl();
  // Lines up the edits of all containers (pages, group boxes, frames) on one column, as far as
  // the containers' insets allow; runs when the window is shown.
  void AlignCaptions();
  // Lets the control of a field take the rest of its row (an expression typed at length): it keeps
  // its column, beside its caption, and reaches to the row's end. Answers the column it starts in,
  // -1 for a control that is no row of a grid.
  int WidenField(const TControlBase& Field);
  // Fixes the window at the client size the form was designed with, if it has one.
  void KeepDesignedSize();
  // Sizes the window for its screen: the controls scroll in their area where the screen is too
  // small for them, and the window with its buttons stays on the screen.
  void FitToScreen();
  // The area the form's controls scroll in.
  QScrollArea* BodyArea() const { return FBodyArea; }

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  struct TBinding;
  // Builds the children of Container into Layout, from row Row on; answers the next free row.
  void BuildChildren(const TControlBase& Container, QGridLayout* Layout, QWidget* Host);
  QWidget* BuildContainer(TControlBase& Control, QWidget* Host);
  QWidget* BuildPageControl(TPageControl& Pages, QWidget* Host);
  QPushButton* BuildButton(TButton& Button, QWidget* Host);
  // Widget shows Control. Refresh draws it (or what the window shows beside a widget that draws
  // its control itself, IControlView: its caption) from the control, at once and at every change
  // the control reports.
  void Bind(TControlBase& Control, QWidget* Widget, std::function<void()> Refresh);
  // A control's enabled state also answers to its owner's lock (TControlBase::LocksInput), which
  // moves with other controls (a group box shown, an option picked) without the control reporting
  // it: after any change of any control the window draws again, once the event is handled, every
  // widget whose control's state moved since it was drawn.
  void FollowEnabledStates();
  // The registered widget of Control, or null.
  QWidget* BuildCustomWidget(TControlBase& Control, QWidget* Host);
  void FollowFocus(QWidget* Old, QWidget* Now);
  TControlBase* ControlOf(QWidget* Widget) const;

  TFieldForm& FForm;
  std::map<const TControlBase*, QPointer<QWidget>> FWidgets;
  // Each container's grid with the caption labels of its field rows.
  std::vector<std::pair<QGridLayout*, std::vector<QWidget*>>> FGrids;
  std::vector<std::unique_ptr<TViewHook>> FHooks;
  // Every widget of the window with its control and the enabled state it was last drawn with.
  struct TDrawnWidget {
    const TControlBase* Control;
    QPointer<QWidget> Widget;
    std::function<void()> Refresh;
    bool Seen;
    // Draws the widget from its control (the widget itself where it can, and Refresh) and notes
    // the state drawn.
    void Draw();
  };
  std::vector<std::shared_ptr<TDrawnWidget>> FDrawn;
  bool FEnabledPassPending = false;
  QPushButton* FOKButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  QPushButton* FHelpButton = nullptr;
  QScrollArea* FBodyArea = nullptr;
  // The largest client size the window's screen has room for.
  QSize FMaxClient{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  // The numeric field that had the focus last: a click on OK has moved the focus away from it
  // after it checked its text, and a refused text must keep the dialog open.
  QPointer<TNumEdit> FLastNumEdit;
  QMetaObject::Connection FFocusConnection;
};

// Shows field forms in TFieldFormWindow dialogs.
class TQtFormPresenter : public IFormPresenter {
 public:
  TModalResult ShowModal(TFieldForm& Form) override;
  void ShowHelp(int HelpContext) override;
  // Called with the help context number of a form whose Help button was pressed.
  std::function<void(int HelpContext)> OnHelp;
  // The window that shows forms' dialogs on top of it.
  QPointer<QWidget> ParentWindow;
};

// Installs a TQtFormPresenter for the rest of the run.
void InstallQtFormPresenter();

// A widget for a control class of another layer that has its own drawing (a preview, a chart):
// the layer that owns the class registers how to make it. The window places the widget on a row
// of its own, shows the control's common state on it and repaints it whenever the control reports
// a change; the widget draws from the control.
using TControlWidgetFactory = std::function<QWidget*(TControlBase& Control, QWidget* Parent)>;
void RegisterControlWidget(const std::string& ClassName, TControlWidgetFactory Factory);

// What a layer adds to the windows of the forms it knows, beyond single controls (a caret that a
// form's buttons insert at, a pop-up menu of the form's own, a step when the window opens): run
// once every window is built, before it shows; each extension picks the forms it serves by type.
// Registered once per key at start-up (a second registration under a key replaces the first; an
// empty one removes it).
using TFormWindowExtension = std::function<void(TFieldFormWindow& Window, TFieldForm& Form)>;
void RegisterFormWindowExtension(const std::string& Key, TFormWindowExtension Extension);

}  // namespace vyn
