#include "tests/numfields_ui/userinput.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "numfields/ui/viewhook.h"

namespace vyn::testing {

void PasteByMenu(QLineEdit& Edit, const QString& Text) {
  QApplication::clipboard()->setText(Text);
  Edit.selectAll();
  bool triggered = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    if (QAction* paste = StandardPasteAction(menu)) {
      paste->trigger();
      triggered = true;
    }
    menu->close();
  });
  const QPoint at = Edit.rect().center();
  QContextMenuEvent ev(QContextMenuEvent::Mouse, at, Edit.mapToGlobal(at));
  QApplication::sendEvent(&Edit, &ev);
  EXPECT_TRUE(triggered);
  // The offscreen screen gives the activation back to no window when a popup closes; a desktop
  // gives it back to the window the menu belonged to. A grid's cell editor closes with the popup
  // and goes with the deferred deletions: its window is taken before.
  const QPointer<QWidget> window = Edit.window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (window && window->isVisible()) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
}

void DropText(QWidget& Target, const QString& Text) {
  QMimeData mime;
  mime.setText(Text);
  const QPoint at = Target.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &drop);
}

}  // namespace vyn::testing
