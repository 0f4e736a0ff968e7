#pragma once

// A loopback fake of App Store Connect's sales report download, GET /v1/salesReports, as
// Apple documents it:
//   https://developer.apple.com/documentation/appstoreconnectapi/get-v1-salesreports
//   (SALES / SUMMARY / DAILY is served in version 1_0; "If you use other types, it results in
//   an error.")
//   https://developer.apple.com/documentation/appstoreconnectapi/errorresponse
//   (errors come as {"errors": [{"id", "status", "code", "title", "detail"}]})
//   https://developer.apple.com/documentation/appstoreconnectapi/generating-tokens-for-api-requests
//   (an ES256 token whose "exp" lies no more than 20 minutes after the service's now)
//
// It also serves the customer reviews of the apps it was given, GET /v1/apps/{id}/customerReviews:
//   https://developer.apple.com/documentation/appstoreconnectapi/get-v1-apps-_id_-customerreviews
//   (a page of {"data": [{"type": "customerReviews", "id", "attributes": {"rating", "title",
//   "body", "reviewerNickname", "createdDate", "territory"}}], "links": {"self", "next"?},
//   "meta": {"paging": {"total", "limit"}}}; `sort` one of rating, -rating, createdDate,
//   -createdDate; `limit` at most 200)
//   https://developer.apple.com/documentation/appstoreconnectapi/paginginformation and
//   https://developer.apple.com/forums/thread/652124 (the document-level links.next, a full
//   address with a cursor, is on every page but the last)
//   https://developer.apple.com/documentation/appstoreconnectapi/get-v1-apps-_id_-appstoreversions
//   and .../get-v1-appstoreversions-_id_-customerreviews (a review names no version: the
//   versions of an app are listed, {"data": [{"type": "appStoreVersions", "id", "attributes":
//   {"platform", "versionString", "createdDate", ...}}]}, and each version's reviews apart)
//   https://developer.apple.com/help/account/manage-your-team/roles/ (reading reviews needs the
//   Customer Support role or one above it) and https://developer.apple.com/forums/thread/770673
//   (a key without it: 403 FORBIDDEN_ERROR, "The API key in use does not allow this request")
//
// It serves the reports it was given (gzip-compressed, application/a-gzip), answers 404 with
// Apple's error document for a day without one, refuses any report version but the one it
// serves (1_0, or the one it is told to serve) with a 400 whose detail names that version,
// refuses a token signed by another key or expiring more than 20 minutes after its own clock
// with 401, and sends a Date header from that clock.
//
//   FakeAppStoreConnect asc(keys.publicPEM);
//   asc.setReport("2024-03-01", salesReport({...}));
//   ... point the client at asc.url() ...
//
// Thread-safe; the requests it read are on server().

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"

namespace quillmar::testing {

// A review as Apple serves it; `createdDate` as Apple writes it ("2024-03-01T08:10:34-08:00").
struct FakeReview {
  std::string id;
  int rating = 5;
  std::string title;
  std::string body;
  std::string nickname = "A reader";
  std::string createdDate;
  std::string territory = "USA";
  std::string version;  // the versionString of the App Store version reviewed, or none
};

class FakeAppStoreConnect {
 public:
  // `publicPEM` is the public half of the key the client's tokens must be signed with.
  explicit FakeAppStoreConnect(std::string publicPEM);

  std::string url() const { return server_.url(); }
  FakeHttpServer& server() { return server_; }

  // The report text of `day` ("YYYY-MM-DD").
  void setReport(const std::string& day, const std::string& text);
  // The one version served from now on, e.g. "1_3" (Apple's newest).
  void serveVersion(std::string version);
  // A review of app `appID`, added to its reviews (an app has none until given some).
  void addReview(const std::string& appID, const FakeReview& review);
  // An App Store version of app `appID`; reviews naming `versionString` are listed under it.
  void addVersion(const std::string& appID, const std::string& versionString,
                  const std::string& createdDate);
  // App `appID` is none of the account's: its reviews are answered 404.
  void forgetApp(const std::string& appID);
  // From now on the key lacks the role to read reviews: every review request is refused.
  void refuseReviews();

  // The fake's own clock, which the tokens are checked against and the Date header tells.
  void setNow(std::chrono::sys_seconds now);

 private:
  FakeAnswer answer(const RecordedRequest& request);
  FakeAnswer reviewsAnswer(const RecordedRequest& request, std::vector<FakeReview> reviews);
  FakeAnswer versionsAnswer(const std::string& appID);

  FakeHttpServer server_;
  const std::string publicPEM_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> reports_;
  std::map<std::string, std::vector<FakeReview>> reviews_;
  struct Version {
    std::string app, versionString, createdDate;
  };
  std::map<std::string, Version> versions_;  // by id
  std::set<std::string> unknownApps_;
  bool refusesReviews_ = false;
  std::string version_ = "1_0";
  std::chrono::sys_seconds now_;
};

// Apple's error document with one error.
std::string appleError(int status, const std::string& code, const std::string& title,
                       const std::string& detail);

// `time` as an HTTP Date header value, "Sat, 02 Mar 2024 06:00:00 GMT".
std::string httpDate(std::chrono::sys_seconds time);

}  // namespace quillmar::testing
