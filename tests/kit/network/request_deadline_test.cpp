#include "kit/network/request_deadline.h"

#include <gtest/gtest.h>

#include <thread>

#include "fakes/fake_http_server.h"
#include "kit/network/curl_session.h"
#include "kit/network/fetch_json.h"
#include "support/failure_text.h"

namespace quillmar {
namespace {

using testing::FakeHttpServer;
using namespace std::chrono_literals;
using Clock = RequestDeadline::Clock;

const std::string kOutOfTime = "The work ran out of time.";

TEST(RequestDeadline, OncePassedNothingIsSent) {
  FakeHttpServer server;
  server.answer("/a", {{.body = "{}"}});
  const RequestDeadline deadline(Clock::now(), kOutOfTime);
  try {
    CurlSession().send({.url = server.url() + "/a"});
    ADD_FAILURE() << "sent";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.what(), kOutOfTime);
    EXPECT_FALSE(error.timedOut());  // nothing to retry
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(RequestDeadline, ARequestUnderWayGetsOnlyTheTimeLeft) {
  FakeHttpServer server;
  server.answer("/slow", {{.body = "{}", .delay = 10min}});
  const RequestDeadline deadline(Clock::now() + 200ms, kOutOfTime);
  // The request's own time-out is a minute; the deadline ends it long before.
  EXPECT_EQ(testing::failureText([&] { CurlSession().send({.url = server.url() + "/slow"}); }),
            kOutOfTime);
}

TEST(RequestDeadline, NoRetryWaitsPastIt) {
  FakeHttpServer server;
  server.answer("/busy", {{.status = 503}});
  std::vector<std::chrono::seconds> waits;
  // 2 s and then 4 s of waiting (recorded, not slept): only the first ends before the deadline.
  const RequestDeadline deadline(Clock::now() + 3s, kOutOfTime);
  EXPECT_EQ(testing::failureText([&] {
              fetchJSON({.url = server.url() + "/busy"}, "Test", 4, HttpSession::shared(),
                        [&](std::chrono::seconds wait) { waits.push_back(wait); });
            }),
            kOutOfTime);
  EXPECT_EQ(waits, std::vector<std::chrono::seconds>{2s});
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(RequestDeadline, BelongsToItsThreadAndTheEarlierOneApplies) {
  EXPECT_EQ(RequestDeadline::current(), nullptr);
  {
    const RequestDeadline outer(Clock::now() + 1min, "outer");
    {
      const RequestDeadline inner(Clock::now() + 1h, "inner");
      EXPECT_EQ(RequestDeadline::current()->failure(), "outer");
      EXPECT_EQ(RequestDeadline::current()->end(), outer.end());
    }
    EXPECT_EQ(RequestDeadline::current(), &outer);
    std::thread([] { EXPECT_EQ(RequestDeadline::current(), nullptr); }).join();
    EXPECT_LE(RequestDeadline::timeLeft(1h), 1min);
    EXPECT_EQ(RequestDeadline::timeLeft(1s), 1s);
  }
  EXPECT_EQ(RequestDeadline::current(), nullptr);
  EXPECT_EQ(RequestDeadline::timeLeft(1h), 1h);
}

}  // namespace
}  // namespace quillmar
