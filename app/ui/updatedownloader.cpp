/*
 * Fetches an address through one network manager and passes the outcome to Done, which runs before
 * Get returns when the address is refused and from the event loop otherwise.
 */
#include "app/ui/updatedownloader.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vyn {

TQtUpdateDownloader::TQtUpdateDownloader(QObject* Parent)
    : QObject(Parent), FManager(new QNetworkAccessManager(this)) {}

void TQtUpdateDownloader::Get(const std::string& Address, TDone Done) {
  const QUrl Url(QString::fromStdString(Address), QUrl::StrictMode);
  if (!Url.isValid() || (Url.scheme() != "http" && Url.scheme() != "https")) {
    Done(false, {});
    return;
  }
  QNetworkRequest Request(Url);
  Request.setTransferTimeout(TimeoutMs);
  Request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName() + "/" +
                                                          QCoreApplication::applicationVersion());
  QNetworkReply* Reply = FManager->get(Request);
  // With this object as the context, the connection ends when the downloader is destroyed, and
  // Done is then not called.
  connect(Reply, &QNetworkReply::finished, this, [Reply, Done = std::move(Done)] {
    // Deferred because the reply is still emitting its signal; placed first, it covers both exits
    // below.
    Reply->deleteLater();
    const int Status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (Reply->error() != QNetworkReply::NoError || Status >= 400) {
      Done(false, {});
      return;
    }
    const QByteArray Body = Reply->readAll();
    Done(true, std::string(Body.constData(), std::size_t(Body.size())));
  });
}

}  // namespace vyn
