// The windows of model components and control components: the generic form window over the
// component's form, with what these forms add to it.
//
// Every model component: the output page's groups of check boxes stand in columns; the
// "DEPRECATED COMPONENT" mark in the top panel stands out. The name,
// units combo, read-only name of an inherited component and the uniqueness checks of OK are the
// form's own and need nothing here.
//
// Every control component: the operator buttons and the parameter list insert at the expression's
// caret and leave the caret behind what they inserted; the series table and the one-input table
// have the control's pop-up menu ("&Edit time" only on the series table, "&Edit point value"
// outside transients); the control's activation step (first cell of the series table, confirmation
// of row deletes) runs when the window opens.
#pragma once

class QMenu;
class QWidget;

namespace vyn {

class TCtrlForm;
class TNumGrid;

// Makes every form window of a model component or a control show as above. Called once at
// start-up (more calls do nothing more).
void InstallComponentWindowUi();

// The pop-up menu of one of the control's tables (its series table or its one-input table), set
// up by the control for that table; each item runs the control's handler and shows the table
// again. The caller owns the menu.
QMenu* CreateCtrlTableMenu(TCtrlForm& Form, TNumGrid& Grid, QWidget* Parent);

}  // namespace vyn
