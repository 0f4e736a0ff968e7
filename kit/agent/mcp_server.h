#pragma once

// The Model Context Protocol server of agent-server mode: JSON-RPC 2.0, one message per line
// on an input and an output byte stream (standard input and output), for the one agent host
// that started the process. It speaks both protocol eras (kit/agent/protocol_versions.h): a
// request that carries the modern `_meta` envelope, and "server/discover", are answered in the
// modern era; every other request exactly as legacy-era clients have always been answered.
//
// Messages are handled strictly one at a time in arrival order; each answer is written whole,
// in one block, before the next line is read. Bad input never stops the loop: it gets its
// protocol error, and a failing tool becomes a tool result marked as an error.
//
// One instance per process, used by one thread (the one that calls `run`). Writing to a
// closed output raises SIGPIPE, which the process must ignore.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/agent/protocol_versions.h"
#include "kit/agent/tool.h"
#include "kit/agent/tool_answer.h"
#include "kit/changes/change_recorder.h"
#include "kit/credentials/keychain.h"
#include "kit/platform/services.h"
#include "kit/refresh/refresh_report.h"
#include "kit/sources/google_analytics.h"
#include "kit/workspace/workspace_cache.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

class MCPServer {
 public:
  using Environment = std::map<std::string, std::string>;

  static constexpr std::string_view serverName = "quillmar";
  static constexpr std::string_view serverVersion = QUILLMAR_VERSION;  // the build's version

  // Runs one refresh of every source for refresh_all. Never throws: failures are in the report.
  using RefreshHook = std::function<RefreshReport()>;
  // Lists the GA4 properties the signed-in account can read, for discover_ga4_properties.
  using DiscoverHook = std::function<std::vector<GoogleAnalytics::Property>()>;

  // The outside work the tools start. A hook left empty gets the default: a real refresh of
  // the store's workspace, a real listing from Google.
  struct Hooks {
    RefreshHook refresh;
    DiscoverHook discover;
  };

  // `services` reach the keyring and the outside services for the tools and default hooks.
  MCPServer(WorkspaceStore& store, Environment environment, Services services, Hooks hooks = {});

  // Serves `input` until it ends, writing answers to `output`. Never throws.
  void run(int input, int output);

  // The answer to one input line (a compact JSON text without line feed), or nothing.
  std::optional<std::string> handleLine(std::string_view bytes);
  // The same appended to `out`, whose room is reused from line to line; false when there is
  // no answer. A read tool that writes its answer (tool.h) goes from its buffer to `out`
  // without becoming a JSON tree.
  bool answerLine(std::string_view bytes, std::string& out);
  // The answer to one message object, or nothing for a notification.
  std::optional<nlohmann::json> handleMessage(const nlohmann::json& message);
  // Runs the tool `name` after the checks every call passes: the tool exists, the workspace
  // loads, the agent settings allow it, the day count is within 1 to `historyDays`. Throws the
  // failure. The answer is whole: "tools/call" gives the page of it that fits (answer_pages.h).
  nlohmann::json callTool(const std::string& name, const nlohmann::json& arguments);

  // The name of the client whose request is being handled, without the characters that have no
  // place in a name (input_limits.h) and cut to kMaxClientNameLength characters: for a modern-era
  // request the one its envelope gives ("Agent" when it gives none), otherwise the one the last
  // "initialize" gave ("Agent" until then).
  const std::string& clientName() const {
    return requestClientName_ ? *requestClientName_ : clientName_;
  }
  WorkspaceStore& store() const { return store_; }
  // Writes changes with their agent-log entry under clientName().
  ChangeRecorder changes() const { return ChangeRecorder(store_, clientName()); }
  // The workspace and points as the files hold them now, kept between calls.
  WorkspaceCache& cache() { return cache_; }
  const Services& services() const { return services_; }
  Keychain& keychain() const { return services_.keychain(); }
  const Environment& environment() const { return environment_; }
  const Hooks& hooks() const { return hooks_; }

  // The notifications to write after the answer to the line just handled (a list change, a
  // subscription's acknowledgement), each a compact JSON text without line feed; empties the
  // queue.
  std::vector<std::string> takeNotifications();
  // Tells the client that the resources' list (and what they show) may have changed: a legacy
  // session that began with "initialize" by an unsolicited notification, each modern-era
  // subscription that asked for it on its stream.
  void resourcesChanged();

  // The error answer; `data`, unless null, goes into the error object.
  static nlohmann::json errorResponse(const nlohmann::json& id, int code, std::string_view message,
                                      const nlohmann::json& data = nullptr);

 private:
  // handleMessage, but a tool answer written into answer_ stays there: the result then lacks
  // its content and structured content, which writtenAnswer_ holds.
  std::optional<nlohmann::json> answerMessage(const nlohmann::json& message);
  std::optional<nlohmann::json> handleModern(const nlohmann::json& id, const std::string& method,
                                             const nlohmann::json& params);
  void listen(const nlohmann::json& id, const nlohmann::json& params);
  void cancelled(const nlohmann::json& params);
  std::optional<nlohmann::json> featureResult(const std::string& method,
                                              const nlohmann::json& params, ProtocolEra era);
  nlohmann::json initialize(const nlohmann::json& params);
  nlohmann::json toolResult(const nlohmann::json& params);
  // A call that passed the checks of callTool: its tool, the workspace it runs on, its day count.
  struct CheckedCall {
    const Tool& tool;
    const Workspace& workspace;
    int days;
  };
  CheckedCall checkedCall(const std::string& name, const nlohmann::json& arguments);
  // Runs a tool that returns its answer, and what a tool that writes entails.
  nlohmann::json runTool(const CheckedCall& call, const nlohmann::json& arguments);

  WorkspaceStore& store_;
  WorkspaceCache cache_{store_};
  Environment environment_;
  Services services_;
  Hooks hooks_;
  std::string clientName_ = "Agent";
  std::optional<std::string> requestClientName_;  // set while a modern-era tool call runs
  bool legacySession_ = false;                    // an "initialize" came
  std::vector<nlohmann::json> subscriptions_;     // ids of the open listen requests
  std::vector<std::string> outbox_;
  // The answer of the last read tool that writes its own, and the text of it the call gets.
  ToolAnswer answer_;
  std::optional<std::string_view> writtenAnswer_;
};

}  // namespace quillmar
