// The running desktop program's side of the single-instance hand-over in the event loop: the
// listening socket of app/singleinstance.h watched by a socket notifier. Each message that
// arrives is answered at once and handed to the main window afterwards, so a second start never
// waits while files are being opened.
#pragma once

#include <QObject>

#include <functional>

#include "app/singleinstance.h"

class QSocketNotifier;

namespace vyn {

class TQtInstanceReceiver : public QObject {
  Q_OBJECT
 public:
  explicit TQtInstanceReceiver(QObject* Parent = nullptr);
  ~TQtInstanceReceiver() override;
  // Starts listening (Path: for tests); false with the reason when another program answers there
  // or no socket can be made.
  bool Listen(std::string& Error, const std::string& Path = {});
  const TInstanceReceiver& Receiver() const { return FReceiver; }
  // Called from the event loop with every accepted message.
  std::function<void(const TInstanceMessage& Message)> OnMessage;

 private:
  void Ready();
  TInstanceReceiver FReceiver;
  QSocketNotifier* FNotifier = nullptr;
};

}  // namespace vyn
