/*
 * Downloads one http or https URL into a local file while bypassing the network cache. A local
 * event loop runs the request, and reply handlers collect the body, vet redirects and enforce a
 * size cap. A single-shot timer bounds the total time on top of Qt's stall timeout. Each of these
 * stops ends in an abort, and the file is written only for a 2xx answer with a non-empty body.
 */
#include "common/platform/download.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "common/platform/safe_file.h"

namespace net {

bool Download_File_Fresh(const std::string& url, const std::string& local_file,
                         const Download_Options& opt) {
  const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  // Invalid URLs, URLs without a host, and schemes other than http and https are refused before
  // any request is made.
  if (!u.isValid() || (scheme != "http" && scheme != "https") || u.host().isEmpty()) return false;

  QNetworkAccessManager nam;
  nam.setCache(nullptr);
  QNetworkRequest req(u);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  req.setRawHeader("Cache-Control", "no-cache");
  req.setRawHeader("Pragma", "no-cache");
  // Under the user-verified policy, each redirect waits for the redirected handler below to allow
  // it; at most five are followed.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  req.setMaximumRedirectsAllowed(5);
  req.setTransferTimeout(opt.timeout_ms);

  QNetworkReply* reply = nam.get(req);
  QByteArray body;
  bool too_big = false;
  QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
    // The target is resolved against the first URL, so a relative Location stays on its host. A
    // different host (compared without case) or a scheme other than http/https aborts the reply.
    const QUrl next = u.resolved(target);
    const QString s = next.scheme().toLower();
    if (next.host().compare(u.host(), Qt::CaseInsensitive) == 0 && (s == "http" || s == "https"))
      emit reply->redirectAllowed();
    else
      reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    body += reply->readAll();
    // The size is checked after appending, so the body may exceed max_bytes by up to one chunk
    // before the abort.
    if (body.size() > opt.max_bytes) {
      too_big = true;
      reply->abort();
    }
  });
  // The stall timeout does not end a server that sends a byte now and then.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the transfer early
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline.start(opt.deadline_ms);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The loop runs only while the reply is unfinished, because a finished signal already emitted
  // would never quit it. User input events are excluded while it waits.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();
  if (reply->isOpen()) body += reply->readAll();  // an aborted reply is closed
  // A missing status, as after an abort, reads as 0 and fails the 2xx range.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // An answer without a body is no file, whatever its status says.
  const bool ok = reply->error() == QNetworkReply::NoError && !too_big && status >= 200 && status < 300 &&
                  !body.isEmpty();
  reply->deleteLater();
  if (!ok) return false;
  return safe_file::write_all(local_file, std::string_view(body.constData(), body.size()));
}

}  // namespace net
