#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <utility>

#include <QUrl>
#include <qcoro/qcorotask.h>

#include "Learning/ExploreAPIClientError.hpp"
#include "Learning/ExploreSnapshot.hpp"
#include "Learning/ExploreTopicPage.hpp"
#include "Learning/LearningWebRequest.hpp"

namespace zelvora {

class HttpSession;

// The public client of Explore: the snapshot (daily problem, trending problems, topics, metadata)
// and one topic page. A small immutable value, freely copied and usable from any thread; copies
// share the session, which the client never configures. Every operation follows the learning
// request conventions and fails with ExploreAPIClientError, a transport error or the decoder's
// error; stopping the token cancels the transfer.
class ExploreAPIClient {
public:
  // Nothing is checked here.
  explicit ExploreAPIClient(std::shared_ptr<HttpSession> session, QUrl baseURL = defaultBaseURL())
      : baseURL_(std::move(baseURL)), session_(std::move(session)) {}

  // The learning site's base address, the same as the reference client's.
  static QUrl defaultBaseURL();

  const QUrl& baseURL() const { return baseURL_; }
  const std::shared_ptr<HttpSession>& session() const { return session_; }

  // GET "/api/explore".
  QCoro::Task<ExploreSnapshot> fetchSnapshot(std::stop_token stopToken = {}) const;
  // GET "/api/topics/" and the slug as one escaped segment, the slug used as given.
  QCoro::Task<ExploreTopicPage> fetchTopicPage(std::string slug, std::stop_token stopToken = {}) const;

  // GET of an absolute path, decoded as one record.
  template <class Record>
  QCoro::Task<Record> get(std::string path, std::stop_token stopToken = {}) const {
    return LearningWebRequest::get<Record, ExploreAPIClientError>(baseURL_, session_, std::move(path),
                                                                  std::move(stopToken));
  }

private:
  QUrl baseURL_;
  std::shared_ptr<HttpSession> session_;
};

} // namespace zelvora
