// The update check's downloads over Qt Network: asynchronous, http and https addresses only, with
// a time limit; the answer arrives through the event loop.
#pragma once

#include <QObject>

#include "app/updatecheck.h"

class QNetworkAccessManager;

namespace vyn {

class TQtUpdateDownloader : public QObject, public IUpdateDownloader {
  Q_OBJECT
 public:
  explicit TQtUpdateDownloader(QObject* Parent = nullptr);
  // Done(false) at once for an address that is not http or https; otherwise when the reply came:
  // true with the body for a success (HTTP status below 400), false for anything else.
  void Get(const std::string& Address, TDone Done) override;
  // Longest wait for a server that does not answer, ms.
  int TimeoutMs = 15000;

 private:
  QNetworkAccessManager* FManager;
};

}  // namespace vyn
