#include "fakes/fake_app_store_connect.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "kit/workspace/timestamp.h"
#include "support/gzipped.h"
#include "support/token_check.h"

namespace quillmar::testing {
namespace {

using namespace std::chrono;

FakeAnswer errorAnswer(int status, const std::string& code, const std::string& title,
                       const std::string& detail, sys_seconds now) {
  return {.status = status,
          .body = appleError(status, code, title, detail),
          .headers = {{"Content-Type", "application/json"}, {"Date", httpDate(now)}}};
}

}  // namespace

std::string appleError(int status, const std::string& code, const std::string& title,
                       const std::string& detail) {
  const nlohmann::json error{{"id", "f2c1b1a0-6d4e-4c57-9a86-4b2f1e0d9c3a"},
                             {"status", std::to_string(status)},
                             {"code", code},
                             {"title", title},
                             {"detail", detail}};
  return nlohmann::json{{"errors", nlohmann::json::array({error})}}.dump();
}

std::string httpDate(sys_seconds time) {
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02u %s %04d %02lld:%02lld:%02lld GMT",
                kDays[weekday(day).c_encoding()], unsigned(date.day()),
                kMonths[unsigned(date.month()) - 1], int(date.year()),
                static_cast<long long>(clock.hours().count()),
                static_cast<long long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()));
  return text;
}

FakeAppStoreConnect::FakeAppStoreConnect(std::string publicPEM)
    : publicPEM_(std::move(publicPEM)), now_(floor<seconds>(system_clock::now())) {
  server_.handleUnscripted([this](const RecordedRequest& request) { return answer(request); });
}

void FakeAppStoreConnect::setReport(const std::string& day, const std::string& text) {
  std::lock_guard lock(mutex_);
  reports_[day] = text;
}

void FakeAppStoreConnect::serveVersion(std::string version) {
  std::lock_guard lock(mutex_);
  version_ = std::move(version);
}

void FakeAppStoreConnect::setNow(sys_seconds now) {
  std::lock_guard lock(mutex_);
  now_ = now;
}

void FakeAppStoreConnect::addReview(const std::string& appID, const FakeReview& review) {
  std::lock_guard lock(mutex_);
  reviews_[appID].push_back(review);
}

void FakeAppStoreConnect::addVersion(const std::string& appID, const std::string& versionString,
                                     const std::string& createdDate) {
  std::lock_guard lock(mutex_);
  versions_[appID + "-" + versionString] = {appID, versionString, createdDate};
}

void FakeAppStoreConnect::forgetApp(const std::string& appID) {
  std::lock_guard lock(mutex_);
  unknownApps_.insert(appID);
}

void FakeAppStoreConnect::refuseReviews() {
  std::lock_guard lock(mutex_);
  refusesReviews_ = true;
}

FakeAnswer FakeAppStoreConnect::answer(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  static constexpr std::string_view kApps = "/v1/apps/";
  static constexpr std::string_view kVersions = "/v1/appStoreVersions/";
  static constexpr std::string_view kReviews = "/customerReviews";
  static constexpr std::string_view kVersionList = "/appStoreVersions";
  // The id between a prefix and a suffix of the path, or "" when it is not that path.
  auto idIn = [&](std::string_view prefix, std::string_view suffix) {
    const std::string& path = request.path;
    if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
        path.size() <= prefix.size() + suffix.size())
      return std::string();
    return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  };
  const std::string reviewsOf = idIn(kApps, kReviews);
  const std::string versionsOf = idIn(kApps, kVersionList);
  const std::string versionReviews = idIn(kVersions, kReviews);
  const bool reviews = !reviewsOf.empty() || !versionsOf.empty() || !versionReviews.empty();
  if (request.method != "GET" || (request.path != "/v1/salesReports" && !reviews)) {
    return errorAnswer(404, "NOT_FOUND", "The specified resource does not exist",
                       "The path provided does not match a defined resource type.", now_);
  }
  // The token: signed with the key, and expiring no more than 20 minutes after now.
  const std::string authorization = request.header("Authorization");
  bool signedIn = authorization.starts_with("Bearer ");
  if (signedIn) {
    const std::string token = authorization.substr(7);
    signedIn = verifies(token, publicPEM_);
    if (signedIn) {
      const DecodedToken decoded = decodeToken(token);
      const auto exp = decoded.claims.value("exp", std::int64_t{0});
      signedIn = sys_seconds(seconds(exp)) <= now_ + minutes(20) &&
                 sys_seconds(seconds(exp)) > now_ &&
                 decoded.claims.value("aud", "") == "appstoreconnect-v1";
    }
  }
  if (!signedIn) {
    return errorAnswer(401, "NOT_AUTHORIZED", "Authentication credentials are missing or invalid.",
                       "Provide a properly configured and signed bearer token, and make sure "
                       "that it has not expired. Learn more about Generating Tokens for API "
                       "Requests https://developer.apple.com/go/?id=api-generating-tokens",
                       now_);
  }
  if (reviews && refusesReviews_) {
    return errorAnswer(403, "FORBIDDEN_ERROR", "This request is forbidden for security reasons",
                       "The API key in use does not allow this request", now_);
  }
  const std::string app = !reviewsOf.empty() ? reviewsOf : versionsOf;
  if (!app.empty() && unknownApps_.contains(app)) {
    return errorAnswer(404, "NOT_FOUND", "The specified resource does not exist",
                       "There is no resource of type 'apps' with id '" + app + "'", now_);
  }
  if (!versionsOf.empty()) return versionsAnswer(versionsOf);
  if (!versionReviews.empty()) {
    const auto version = versions_.find(versionReviews);
    if (version == versions_.end()) {
      return errorAnswer(
          404, "NOT_FOUND", "The specified resource does not exist",
          "There is no resource of type 'appStoreVersions' with id '" + versionReviews + "'", now_);
    }
    std::vector<FakeReview> ofVersion;
    for (const FakeReview& each : reviews_[version->second.app]) {
      if (each.version == version->second.versionString) ofVersion.push_back(each);
    }
    return reviewsAnswer(request, std::move(ofVersion));
  }
  if (reviews) return reviewsAnswer(request, reviews_[reviewsOf]);
  std::map<std::string, std::string> filters;
  for (const auto& [name, value] : request.queryItems()) filters.emplace(name, value);
  auto filter = [&](const char* name) {
    const auto found = filters.find(name);
    return found == filters.end() ? std::string() : found->second;
  };
  if (filter("filter[frequency]") != "DAILY" || filter("filter[reportType]") != "SALES" ||
      filter("filter[reportSubType]") != "SUMMARY" || filter("filter[vendorNumber]").empty() ||
      filter("filter[reportDate]").empty()) {
    return errorAnswer(400, "PARAMETER_ERROR.INVALID", "A parameter has an invalid value",
                       "One or more parameters are invalid.", now_);
  }
  if (filter("filter[version]") != version_) {
    return errorAnswer(400, "PARAMETER_ERROR.INVALID", "A parameter has an invalid value",
                       "The version parameter you have specified is invalid. The latest version "
                       "for this report is " +
                           version_ + ".",
                       now_);
  }
  const auto report = reports_.find(filter("filter[reportDate]"));
  if (report == reports_.end()) {
    return errorAnswer(404, "NOT_FOUND", "The request expected results but none were found",
                       "Report is not available yet. Daily reports for the Americas are "
                       "available by 5 am Pacific Time; Japan, Australia, and New Zealand by 5 "
                       "am Japan Standard Time; and 5 am Central European Time for all other "
                       "territories.",
                       now_);
  }
  return {.body = gzipped(report->second),
          .headers = {{"Content-Type", "application/a-gzip"}, {"Date", httpDate(now_)}}};
}

FakeAnswer FakeAppStoreConnect::versionsAnswer(const std::string& appID) {
  nlohmann::json data = nlohmann::json::array();
  for (const auto& [id, version] : versions_) {
    if (version.app != appID) continue;
    data.push_back({{"type", "appStoreVersions"},
                    {"id", id},
                    {"attributes",
                     {{"platform", "IOS"},
                      {"versionString", version.versionString},
                      {"appStoreState", "READY_FOR_SALE"},
                      {"createdDate", version.createdDate}}},
                    {"links", {{"self", url() + "/v1/appStoreVersions/" + id}}}});
  }
  const nlohmann::json page{
      {"data", data},
      {"links", {{"self", url() + "/v1/apps/" + appID + "/appStoreVersions"}}},
      {"meta", {{"paging", {{"total", data.size()}, {"limit", 50}}}}}};
  return {.body = page.dump(),
          .headers = {{"Content-Type", "application/json"}, {"Date", httpDate(now_)}}};
}

FakeAnswer FakeAppStoreConnect::reviewsAnswer(const RecordedRequest& request,
                                              std::vector<FakeReview> ordered) {
  std::map<std::string, std::string> query;
  for (const auto& [name, value] : request.queryItems()) query.emplace(name, value);
  auto item = [&](const char* name) {
    const auto at = query.find(name);
    return at == query.end() ? std::string() : at->second;
  };
  const std::string sort = item("sort");
  int limit = 50;  // Apple's page size when none is asked for
  if (!item("limit").empty()) limit = std::atoi(item("limit").c_str());
  if (limit < 1 || limit > 200) {
    return errorAnswer(400, "PARAMETER_ERROR.INVALID", "A parameter has an invalid value",
                       "'" + item("limit") +
                           "' is not a valid value for 'limit'. The maximum "
                           "value is 200.",
                       now_);
  }
  if (!sort.empty() && sort != "createdDate" && sort != "-createdDate" && sort != "rating" &&
      sort != "-rating") {
    return errorAnswer(400, "PARAMETER_ERROR.INVALID", "A parameter has an invalid value",
                       "'" + sort + "' is not a valid field name", now_);
  }
  auto createdAt = [](const FakeReview& review) {
    return parseTimestamp(review.createdDate).value_or(sys_seconds{});
  };
  std::stable_sort(ordered.begin(), ordered.end(), [&](const FakeReview& a, const FakeReview& b) {
    if (sort == "createdDate") return createdAt(a) < createdAt(b);
    if (sort == "rating") return a.rating < b.rating;
    if (sort == "-rating") return a.rating > b.rating;
    return createdAt(a) > createdAt(b);  // -createdDate, and Apple's order when none is asked
  });
  // The cursor is opaque to clients; here it is where the page starts.
  std::size_t start = 0;
  if (const std::string cursor = item("cursor"); !cursor.empty()) {
    if (!cursor.starts_with("AO") || cursor.size() < 3) {
      return errorAnswer(400, "PARAMETER_ERROR.INVALID", "A parameter has an invalid value",
                         "'" + cursor + "' is not a valid cursor for this request", now_);
    }
    start = std::stoul(cursor.substr(2));
  }
  nlohmann::json data = nlohmann::json::array();
  const std::string self = url() + request.path;
  for (std::size_t i = start; i < ordered.size() && i < start + std::size_t(limit); ++i) {
    const FakeReview& review = ordered[i];
    data.push_back(
        {{"type", "customerReviews"},
         {"id", review.id},
         {"attributes",
          {{"rating", review.rating},
           {"title", review.title},
           {"body", review.body},
           {"reviewerNickname", review.nickname},
           {"createdDate", review.createdDate},
           {"territory", review.territory}}},
         {"relationships",
          {{"response",
            {{"links",
              {{"self", url() + "/v1/customerReviews/" + review.id + "/relationships/response"},
               {"related", url() + "/v1/customerReviews/" + review.id + "/response"}}}}}}},
         {"links", {{"self", url() + "/v1/customerReviews/" + review.id}}}});
  }
  nlohmann::json links{{"self", self + (request.query.empty() ? "" : "?" + request.query)}};
  if (start + std::size_t(limit) < ordered.size()) {
    std::string next = self + "?cursor=AO" + std::to_string(start + std::size_t(limit)) +
                       "&limit=" + std::to_string(limit);
    if (!sort.empty()) next += "&sort=" + sort;
    links["next"] = next;
  }
  const nlohmann::json page{{"data", std::move(data)},
                            {"links", std::move(links)},
                            {"meta", {{"paging", {{"total", ordered.size()}, {"limit", limit}}}}}};
  return {.body = page.dump(),
          .headers = {{"Content-Type", "application/json"}, {"Date", httpDate(now_)}}};
}

}  // namespace quillmar::testing
