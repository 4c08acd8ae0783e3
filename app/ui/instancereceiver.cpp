/*
 * Watches the receiver's socket with a notifier, reads a message when one arrives and passes it to
 * OnMessage on a later turn of the event loop.
 */
#include "app/ui/instancereceiver.h"

#include <QSocketNotifier>
#include <QTimer>

#include <iostream>

namespace vyn {

TQtInstanceReceiver::TQtInstanceReceiver(QObject* Parent) : QObject(Parent) {}

// Deleted here because FReceiver is destroyed before QObject deletes its children, and the
// notifier watches FReceiver's descriptor.
TQtInstanceReceiver::~TQtInstanceReceiver() { delete FNotifier; }

bool TQtInstanceReceiver::Listen(std::string& Error, const std::string& Path) {
  if (!FReceiver.Listen(Error, Path)) return false;
  FNotifier = new QSocketNotifier(FReceiver.Fd(), QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Ready(); });
  return true;
}

void TQtInstanceReceiver::Ready() {
  TInstanceMessage Message;
  std::string Error;
  // A failed receive without an error text is dropped silently.
  if (!FReceiver.Receive(Message, Error)) {
    if (!Error.empty()) std::cerr << "vyn: " << Error << "\n";
    return;
  }
  // The sender has its answer; the work is done from the event loop.
  QTimer::singleShot(0, this, [this, Message] {
    if (OnMessage) OnMessage(Message);
  });
}

}  // namespace vyn
