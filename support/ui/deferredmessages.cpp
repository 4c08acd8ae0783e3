#include "support/ui/deferredmessages.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace vyn {

TDeferredMessages::~TDeferredMessages() {
  FHeld.Release();
  std::set<std::string> Once;
  std::vector<TMessageRecord> Tell = FHeld.Fresh(FRepeats ? *FRepeats : Once);
  if (Tell.empty() || !QCoreApplication::instance()) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [Tell = std::move(Tell)] {
    for (const TMessageRecord& M : Tell)
      // The answer was taken already: a question is told, not asked again.
      MessageDlg(M.Text, M.Kind, mbOK | (M.Buttons & mbHelp), M.HelpCtx);
  });
}

}  // namespace vyn
