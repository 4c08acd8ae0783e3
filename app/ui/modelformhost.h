// The model window of the desktop program: the model layer's Qt window (TModelformWindow) over the
// model of a window the main window owns. The project the main window read is handed to the model
// (which loads the node the project was saved on), the stored docking layout is restored, and the
// close question and the closing go through the main window.
#pragma once

#include <QWidget>

#include "app/mainfrm.h"

namespace vyn {

QWidget* CreateModelformWindow(TMainFrm& Main, TModelWindow& Window, QWidget* Parent);

}  // namespace vyn
