#include "kit/sources/curl_session.h"

#include <gtest/gtest.h>

#include "fakes/fake_http_server.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using testing::FakeAnswer;
using testing::FakeHttpServer;
using namespace std::chrono_literals;

TEST(CurlSession, SendsTheRequestAsGiven) {
  FakeHttpServer server;
  server.answer("/v1beta/properties/123:runReport",
                {{.status = 201, .body = "made", .headers = {{"X-Extra", "1"}}}});
  CurlSession session;
  const HttpResponse response = session.send({
      .method = "POST",
      .url = server.url() + "/v1beta/properties/123:runReport?alt=json&x=%2B",
      .headers = {{"Authorization", "Bearer token"}, {"Content-Type", "application/json"}},
      .body = R"({"limit":10})",
  });
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "made");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1beta/properties/123:runReport");
  EXPECT_EQ(requests[0].query, "alt=json&x=%2B");
  EXPECT_EQ(requests[0].header("authorization"), "Bearer token");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Expect"), "");
  EXPECT_EQ(requests[0].body, R"({"limit":10})");
}

TEST(CurlSession, EveryHttpStatusIsAnAnswer) {
  FakeHttpServer server;
  server.answer("/a", {{.status = 503, .body = "busy"}, {.status = 200, .body = "fine"}});
  CurlSession session;
  const HttpRequest request{.url = server.url() + "/a"};
  const HttpResponse first = session.send(request);
  const HttpResponse second = session.send(request);
  EXPECT_EQ(first.status, 503);
  EXPECT_EQ(first.body, "busy");
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "fine");
  EXPECT_EQ(session.send({.url = server.url() + "/unscripted"}).status, 404);
  EXPECT_EQ(server.requests("/a").size(), 2u);
  EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST(CurlSession, NoAnswerIsAnHttpErrorWithTheTransportsText) {
  FakeHttpServer server;
  server.answer("/slow", {{.delay = 2s}});
  server.answer("/dropped", {{.drop = true}});
  CurlSession session;
  struct Case {
    std::string url;
    bool timedOut;
    std::string text;
  };
  const std::vector<Case> cases{
      {server.url() + "/slow", true, "Timeout was reached"},
      {server.url() + "/dropped", false, "Server returned nothing (no headers, no data)"},
      {"http://127.0.0.1:1/", false, "Couldn't connect to server"},
      {"nope://127.0.0.1/", false, "Unsupported protocol"},
  };
  for (const Case& c : cases) {
    try {
      session.send({.url = c.url, .timeout = 200ms});
      ADD_FAILURE() << c.url << " gave an answer";
    } catch (const HttpError& error) {
      EXPECT_EQ(error.timedOut(), c.timedOut) << c.url;
      EXPECT_EQ(error.what(), c.text) << c.url;
    }
  }
}

TEST(CurlSession, AnAnswerFromOutsideHttpHasStatusZero) {
  const testing::TempFolder folder;
  testing::writeText(folder / "answer.txt", "not from a server");
  const HttpResponse response =
      CurlSession().send({.url = "file://" + (folder / "answer.txt").string()});
  EXPECT_EQ(response.status, 0);
  EXPECT_EQ(response.body, "not from a server");
}

}  // namespace
}  // namespace quillmar
