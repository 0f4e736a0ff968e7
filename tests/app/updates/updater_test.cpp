// Whether the build offers update checks, and a whole check against a loopback feed: the
// command is disabled exactly while a check runs, and the user hears whether a newer version
// exists.

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/updates/check_for_updates_action.h"
#include "fakes/fake_http_server.h"
#include "kit/network/curl_session.h"
#include "signing_key.h"

namespace quillmar {
namespace {

using namespace std::chrono_literals;

TEST(BundleSettingsTest, OnlyNonEmptyTextsCount) {
  EXPECT_EQ(BuildSettings::fromJSON(R"({"updateFeedURL":"https://f","updatePublicKey":"k"})"),
            (BuildSettings{"https://f", "k"}));
  EXPECT_EQ(BuildSettings::fromJSON(R"({"updateFeedURL":"https://f","updatePublicKey":""})"),
            (BuildSettings{"https://f", std::nullopt}));
  EXPECT_EQ(BuildSettings::fromJSON(R"({"updateFeedURL":7,"updatePublicKey":["k"]})"),
            BuildSettings{});
  EXPECT_EQ(BuildSettings::fromJSON("not json"), BuildSettings{});
  // This build configures no updates.
  EXPECT_EQ(BuildSettings::embedded(), BuildSettings{});
}

TEST(UpdaterTest, WithoutBothSettingsThereIsNoUpdater) {
  CurlSession session;
  for (const BuildSettings& settings :
       {BuildSettings{}, BuildSettings{"https://f", std::nullopt},
        BuildSettings::fromJSON(R"({"updateFeedURL":"https://f","updatePublicKey":""})")}) {
    EXPECT_EQ(Updater::fromSettings(settings, "0.1.0", session, nullptr), nullptr);
  }
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  testing::FakeHttpServer server;
  testing::SigningKey key;
  CurlSession session;
  std::unique_ptr<Updater> updater{Updater::fromSettings(
      {server.url() + "/feed.json", key.publicKey()}, "0.1.0", session, nullptr)};
  Updater& updates = *updater;

  // Runs one check through the menu command; returns what the user was told.
  QString check(CheckForUpdatesAction& button) {
    updates.setShowsDialogs(false);
    QSignalSpy finished(&updates, &Updater::checkFinished);
    button.trigger();
    EXPECT_FALSE(updates.canCheckForUpdates());
    EXPECT_FALSE(button.isEnabled());
    button.trigger();  // ignored while the first check runs
    EXPECT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(updates.canCheckForUpdates());
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(server.requests("/feed.json").size(), 1u);
    return finished.isEmpty() ? QString() : finished.front().front().toString();
  }
};

TEST_F(UpdateCheckTest, ANewerSignedReleaseIsAnnounced) {
  const UpdateRelease newer{"0.2.0", "https://downloads.example/quillmar-0.2.0.tar.gz"};
  server.answer("/feed.json", {{.body = key.feed(newer), .delay = 200ms}});
  CheckForUpdatesAction button(updates);
  EXPECT_EQ(button.text(), "Check for Updates\u2026");
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(check(button), "Quillmar 0.2.0 is available; you have 0.1.0.");
}

TEST_F(UpdateCheckTest, TheRunningVersionIsTheNewest) {
  server.answer("/feed.json",
                {{.body = key.feed({"0.1.0", "https://downloads.example/q"}), .delay = 200ms}});
  CheckForUpdatesAction button(updates);
  EXPECT_EQ(check(button), "Quillmar 0.1.0 is the newest version.");
}

TEST_F(UpdateCheckTest, AForgedFeedIsNotBelieved) {
  const testing::SigningKey forger;
  server.answer("/feed.json",
                {{.body = forger.feed({"9.9.9", "https://evil.example/q"}), .delay = 200ms}});
  CheckForUpdatesAction button(updates);
  EXPECT_EQ(check(button), "The update feed's signature is not valid; the update was ignored.");
}

TEST_F(UpdateCheckTest, AMissingFeedIsReported) {
  server.answer("/feed.json", {{.status = 404, .delay = 200ms}});
  CheckForUpdatesAction button(updates);
  EXPECT_EQ(check(button), "The update feed could not be loaded (HTTP 404).");
}

}  // namespace
}  // namespace quillmar
