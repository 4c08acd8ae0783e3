/*
 * Connects the graph frames, which know nothing of Qt dialogs, to the desktop. InstallGraphFrameUi
 * puts functions into the table of GraphFrameServices and sets the modal presenter; later the
 * frames call back through these slots. The presenter wraps the widget that CreateGraphFrameWidget
 * picks in a dialog and turns its result into mrOk or mrCancel. Printing and page setup work on
 * the same static printer. The dialogs take the active window as parent at the time they open.
 */
#include "model/ui/graphframeui.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

#include "graphs/ui/graphexport.h"
#include "graphs/ui/qtcanvas.h"
#include "model/graphframes/graphservices.h"
#include "model/graphframes/xygraphframe.h"
#include "model/ui/flyconwidgets.h"
#include "model/ui/graphframewidget.h"
#include "model/ui/outpoptwidgets.h"
#include "numfields/ui/viewhook.h"
#include "support/ui/filefilters.h"

namespace vyn {

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

// The one printer of the program, so that the printer setup holds for the next print.
QPrinter& ThePrinter() {
  static QPrinter Printer(QPrinter::HighResolution);
  return Printer;
}


bool ExecuteSaveDialog(TSaveDialogRequest& R) {
  QFileDialog D(DialogParent(), QStr(R.Title));
  D.setAcceptMode(QFileDialog::AcceptSave);
  const QStringList Filters = QtNameFilters(R.Filter);
  D.setNameFilters(Filters);
  // FilterIndex counts from 1: an index of 2 selects Filters[1]. With 0 or a number past the list
  // the dialog keeps its own first choice.
  if (R.FilterIndex >= 1 && R.FilterIndex <= Filters.size()) D.selectNameFilter(Filters[R.FilterIndex - 1]);
  D.setDefaultSuffix(QStr(R.DefaultExt).toLower());
  if (!R.OverwritePrompt) D.setOption(QFileDialog::DontConfirmOverwrite);
  if (!R.FileName.empty()) D.selectFile(QStr(R.FileName));
  if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty()) return false;
  R.FileName = StdStr(D.selectedFiles().first());
  // Back to counting from 1. A filter that is not in the list has indexOf -1 and so gives 0, which
  // the range check above passes over next time.
  R.FilterIndex = int(Filters.indexOf(D.selectedNameFilter())) + 1;
  return true;
}

bool ExecuteFontDialog(TCanvasFont& F) {
  bool Ok = false;
  const QFont Q = QFontDialog::getFont(&Ok, ToQFont(F), DialogParent(), "Select Font");
  if (!Ok) return false;
  F.Name = StdStr(Q.family());
  // Qt gives a point size of -1 for a font sized in pixels; the old size is kept then.
  F.Size = Q.pointSize() > 0 ? Q.pointSize() : F.Size;
  F.Bold = Q.bold();
  F.Italic = Q.italic();
  F.Underline = Q.underline();
  return true;
}

bool ExecuteColorDialog(TColor& C) {
  const QColor Q = QColorDialog::getColor(QColor(RedOf(C), GreenOf(C), BlueOf(C)), DialogParent(), "Select Color");
  // Cancel gives an invalid colour, so C is left as it was.
  if (!Q.isValid()) return false;
  C = RGBColor(Q.red(), Q.green(), Q.blue());
  return true;
}

}  // namespace

std::function<bool(QPrinter& Printer)>& GraphPrintDialog() {
  static std::function<bool(QPrinter&)> Dialog = [](QPrinter& P) {
    QPrintDialog D(&P, DialogParent());
    return D.exec() == QDialog::Accepted;
  };
  return Dialog;
}

namespace {

std::vector<TGraphFrameWidgetMaker>& WidgetMakers() {
  static std::vector<TGraphFrameWidgetMaker> Makers;
  return Makers;
}

}  // namespace

void RegisterGraphFrameWidgetMaker(TGraphFrameWidgetMaker Maker) { WidgetMakers().push_back(std::move(Maker)); }

TGraphFrameWidget* CreateGraphFrameWidget(TGraphFrame& Frame, QWidget* Parent) {
  // The makers are asked in the order they registered and the first widget wins. They come before
  // the XY test so that a maker can supply its own widget even for a frame derived from
  // TXYGraphFrame.
  for (const TGraphFrameWidgetMaker& Make : WidgetMakers())
    if (TGraphFrameWidget* W = Make(Frame, Parent)) return W;
  if (auto* XY = dynamic_cast<TXYGraphFrame*>(&Frame)) return new TXYGraphFrameWidget(*XY, Parent);
  return new TGraphFrameWidget(Frame, Parent);
}

TModalResult TQtGraphHostPresenter::ShowModal(TGraphHostForm& Host) {
  QDialog D(ParentWindow ? ParentWindow.data() : DialogParent());
  D.setObjectName(QStr(Host.Name));
  D.setWindowTitle(CaptionText(Host.Caption));
  auto* L = new QVBoxLayout(&D);
  L->setContentsMargins(0, 0, 0, 0);
  TGraphFrameWidget* W = CreateGraphFrameWidget(Host.Frame, &D);
  L->addWidget(W);
  D.resize(760, 560);
  if (OnShown) {
    // Laid out and shown before the hook sees it.
    D.setModal(true);
    D.show();
    L->activate();
    // The timer fires inside the event loop of exec below, so the hook meets a running dialog and
    // can close it. D is the timer's context object: if the dialog is gone first, the call is
    // dropped and its references are not used.
    QTimer::singleShot(0, &D, [this, &D, W] { OnShown(D, *W); });
  }
  return D.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

TQtGraphHostPresenter& QtGraphHostPresenter() {
  static TQtGraphHostPresenter Presenter;
  return Presenter;
}

void InstallGraphFrameUi() {
  TGraphFrameServices& S = GraphFrameServices();
  S.ExecuteFontDialog = ExecuteFontDialog;
  S.ExecuteColorDialog = ExecuteColorDialog;
  S.ExecuteSaveDialog = ExecuteSaveDialog;
  S.CopyMetaFileToFile = [](TDBGraph& G, const std::string& Name, bool Enhanced) { CopyMetaFileToFile(G, Name, Enhanced); };
  S.CopyMetaFileToClipBoard = [](TDBGraph& G) { CopyMetaFileToClipBoard(G); };
  S.PrintGraph = [](TDBGraph& G) {
    QPrinter& P = ThePrinter();
    // The first pair of brackets fetches the replaceable function, the second runs it. On false
    // nothing is printed.
    if (GraphPrintDialog()(P)) vyn::PrintGraph(G, P);
  };
  S.PrinterSetup = [] {
    QPageSetupDialog D(&ThePrinter(), DialogParent());
    D.exec();
  };
  S.ProcessMessages = [] { QCoreApplication::processEvents(); };
  SetGraphHostPresenter(&QtGraphHostPresenter());
  RegisterGraphSettingsWidgets();
  RegisterFlightConditionsWidgets();
  RegisterOutputOptionsWidgets();
}

}  // namespace vyn
