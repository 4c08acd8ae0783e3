// Text put into an edit the ways a person does besides typing: the context menu's Paste and a
// drag and drop.
#pragma once

#include <QLineEdit>
#include <QString>

namespace vyn::testing {

// Selects the whole text and pastes Text over it through the edit's context menu.
void PasteByMenu(QLineEdit& Edit, const QString& Text);
// Drags Text onto the middle of Target and drops it there.
void DropText(QWidget& Target, const QString& Text);

}  // namespace vyn::testing
