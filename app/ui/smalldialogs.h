// The application's small dialogs: the about box, the window list, the docking window list of the
// palettes, and the splash screen.
#pragma once

#include <QDialog>
#include <QWidget>

#include "app/appdialogs.h"

class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QTreeWidget;

namespace vyn {

// "About Vyn": product, file version, product version, copyright, the maker and its web pages (the
// page labels open the addresses of the settings; without an address they are plain text).
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  TAboutBox(const TAboutInfo& Info, QWidget* Parent = nullptr);
  QLabel* FileVersionLabel;
  QLabel* ProductVersionLabel;
  QLabel* LegalCopyrightLabel;
};

// "Vyn Window List": the captions of all visible windows, sorted; after OK the chosen window is
// brought forward (of two with one caption, the first).
class TWListForm : public QDialog {
  Q_OBJECT
 public:
  explicit TWListForm(QWidget* Parent = nullptr);
  QListWidget* WlistBox;
  // Refills the list from the windows on the screen (the dialog itself left out).
  void FillList();
  // Brings the first window with the chosen caption forward; false when none is chosen.
  bool SelectForm();

 protected:
  void showEvent(QShowEvent* Event) override;
};

// "Window List" of a docking site: one row per dock window with its caption and state; "Toggle
// Show/Hide" shows a hidden one and hides a shown one; after OK the chosen one is brought forward.
// The main window's list of its palettes is captioned after its command, "Library List".
class TDockWindowListForm : public QDialog {
  Q_OBJECT
 public:
  TDockWindowListForm(QMainWindow& Site, QWidget* Parent = nullptr, const QString& Caption = QString());
  QTreeWidget* lvWindows;
  QPushButton* btnOK;
  void UpdateWindow();
  void ToggleSelected();
  // Shows the chosen dock window; false when none is chosen.
  bool ShowSelected();

 private:
  QMainWindow& FSite;
};

// The splash screen: 400 x 400, no border, centred; it may close once its minimum time passed.
class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSplashForm(int MinimumMs = SplashMinimumTime, QWidget* Parent = nullptr);
  bool MayClose() const { return FTimeUp; }
  QLabel* ProductNameLabel;

 private:
  bool FTimeUp = false;
};

}  // namespace vyn
