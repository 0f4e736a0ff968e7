#include "kit/agent/mcp_server.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "kit/agent/answer_json_writer.h"
#include "kit/agent/answer_pages.h"
#include "kit/agent/default_hooks.h"
#include "kit/agent/json_line.h"
#include "kit/agent/line_framer.h"
#include "kit/agent/prompts.h"
#include "kit/agent/protocol_error.h"
#include "kit/agent/protocol_versions.h"
#include "kit/agent/request_envelope.h"
#include "kit/agent/resources.h"
#include "kit/agent/tool.h"
#include "kit/agent/tool_arguments.h"
#include "kit/changes/input_limits.h"
#include "kit/network/analytics_error.h"
#include "kit/workspace/history_days.h"

namespace quillmar {
namespace {

using nlohmann::json;

constexpr std::string_view instructions =
    "Call get_status first. To set up tracking: discover_ga4_properties, then add_site for each "
    "property the user wants. Ask before archiving sites. Never ask the user to paste keys into "
    "chat.";

// A client's name as the agent log shows it. It cannot be refused (initialize always succeeds,
// and a request's envelope names its client whatever it holds), so what has no place in a name
// goes, and a long one is cut.
std::string shownClientName(std::string_view name) {
  return std::string(cutToCharacters(withoutUnsafeCharacters(name), kMaxClientNameLength));
}

// Writes all of `bytes`; a failure (the client went away) is ignored.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(std::size_t(written));
  }
}

// Writes `reply`, a compact JSON text as handleLine makes it, whose "result" gets "content" with
// `answer` as its text copy and `answer` itself as "structuredContent", each in its place
// among the result's other members.
void writeReply(const json& reply, std::string_view answer, std::string& out) {
  AnswerJSONWriter writer(out);
  const auto writeAnswer = [&](std::string_view key) {
    writer.key(key);
    if (key == "content") {
      writer.beginArray();
      writer.beginObject();
      writer.key("text").string(answer);
      writer.key("type").string("text");
      writer.endObject();
      writer.endArray();
    } else {
      writer.raw(answer);
    }
  };
  writer.beginObject();
  for (const auto& [key, value] : reply.items()) {
    writer.key(key);
    if (key != "result") {
      writer.value(value);
      continue;
    }
    writer.beginObject();
    std::array<std::string_view, 2> pending = {"content", "structuredContent"};
    std::size_t written = 0;
    for (const auto& [resultKey, resultValue] : value.items()) {
      for (; written < pending.size() && pending[written] < resultKey; ++written)
        writeAnswer(pending[written]);
      writer.key(resultKey);
      writer.value(resultValue);
    }
    for (; written < pending.size(); ++written) writeAnswer(pending[written]);
    writer.endObject();
  }
  writer.endObject();
}

json textContent(std::string text) {
  return json::array({{{"type", "text"}, {"text", std::move(text)}}});
}

json errorResult(std::string text) {
  return {{"content", textContent(std::move(text))}, {"isError", true}};
}

json capabilities() {
  return {{"tools", {{"listChanged", false}}},
          {"prompts", {{"listChanged", false}}},
          {"resources", {{"listChanged", true}}},
          {"completions", json::object()}};
}

json serverInfo() {
  return {{"name", MCPServer::serverName}, {"version", MCPServer::serverVersion}};
}

json toolList(ProtocolEra era) {
  json tools = json::array();
  for (const Tool& tool : catalogue()) tools.push_back(toolEntry(tool, era));
  return tools;
}

// How long a modern-era client may keep the tool list and the discovery answer: neither changes
// while the executable stays the same, and both are the same for everyone.
constexpr int cacheMilliseconds = 3'600'000;

constexpr int invalidParams = -32602;
constexpr const char* subscriptionIdKey = "io.modelcontextprotocol/subscriptionId";

const json& objectParam(const json& params, const char* key) {
  static const json empty = json::object();
  const auto value = params.find(key);
  return value != params.end() && value->is_object() ? *value : empty;
}

std::string stringParam(const json& params, const char* key) {
  const auto value = params.find(key);
  if (value == params.end() || !value->is_string())
    throw ProtocolError(invalidParams, std::string(key) + " must be a string.");
  return value->get<std::string>();
}

// A completion answer: the values that start with what was typed, at most 100 of them.
json completion(const std::vector<std::string>& values, const std::string& typed) {
  constexpr std::size_t most = 100;
  json shown = json::array();
  std::size_t total = 0;
  for (const std::string& value : values) {
    if (!value.starts_with(typed)) continue;
    if (++total <= most) shown.push_back(value);
  }
  return {
      {"completion", {{"values", std::move(shown)}, {"total", total}, {"hasMore", total > most}}}};
}

}  // namespace

MCPServer::MCPServer(WorkspaceStore& store, Environment environment, Services services, Hooks hooks)
    : store_(store),
      environment_(std::move(environment)),
      services_(std::move(services)),
      hooks_(std::move(hooks)) {
  if (!hooks_.refresh) hooks_.refresh = defaultRefresh(store_, services_);
  if (!hooks_.discover) hooks_.discover = defaultDiscover(services_);
}

void MCPServer::run(int input, int output) {
  LineFramer framer;
  std::string text;  // kept from answer to answer, with its room
  auto answer = [&](std::string_view line) {
    text.clear();
    if (answerLine(line, text)) {
      text.push_back('\n');
      writeAll(output, text);
    }
    for (std::string& notification : takeNotifications()) {
      notification.push_back('\n');
      writeAll(output, notification);
    }
  };
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t got = ::read(input, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    framer.feed({buffer.data(), std::size_t(got)}, answer);
  }
  framer.finish(answer);
}

std::optional<std::string> MCPServer::handleLine(std::string_view bytes) {
  std::string text;
  if (!answerLine(bytes, text)) return std::nullopt;
  return text;
}

bool MCPServer::answerLine(std::string_view bytes, std::string& out) {
  std::optional<json> message = parseJSONLine(bytes);
  std::optional<json> reply = message && message->is_object()
                                  ? answerMessage(*message)
                                  : errorResponse(nullptr, -32700, "Parse error.");
  const std::optional<std::string_view> answer = std::exchange(writtenAnswer_, std::nullopt);
  if (!reply) return false;
  if (answer) {
    writeReply(*reply, *answer, out);
  } else {
    out += reply->dump(-1, ' ', false, json::error_handler_t::replace);
  }
  return true;
}

std::optional<json> MCPServer::handleMessage(const json& message) {
  std::optional<json> reply = answerMessage(message);
  const std::optional<std::string_view> answer = std::exchange(writtenAnswer_, std::nullopt);
  if (answer && reply) {
    json& result = (*reply)["result"];
    result["content"] = textContent(std::string(*answer));
    result["structuredContent"] = json::parse(*answer);
  }
  return reply;
}

std::optional<json> MCPServer::answerMessage(const json& message) {
  const auto idEntry = message.find("id");
  const json id = idEntry == message.end() ? json(nullptr) : *idEntry;
  const auto methodEntry = message.find("method");
  if (methodEntry == message.end() || !methodEntry->is_string()) {
    return errorResponse(id, -32600, "Invalid request.");
  }
  if (idEntry == message.end()) {  // a notification: never answered
    if (*methodEntry == "notifications/cancelled") cancelled(message.value("params", json()));
    return std::nullopt;
  }

  const auto paramsEntry = message.find("params");
  const json params =
      paramsEntry != message.end() && paramsEntry->is_object() ? *paramsEntry : json::object();
  const std::string& method = methodEntry->get_ref<const std::string&>();
  if (method == "server/discover" || RequestEnvelope::present(params)) {
    return handleModern(id, method, params);
  }

  json result;
  if (method == "initialize") {
    legacySession_ = true;
    result = initialize(params);
  } else if (method == "ping") {
    result = json::object();
  } else if (method == "tools/list") {
    result = {{"tools", toolList(ProtocolEra::legacy)}};
  } else if (method == "tools/call") {
    result = toolResult(params);
  } else {
    try {
      std::optional<json> answer = featureResult(method, params, ProtocolEra::legacy);
      if (!answer) return errorResponse(id, -32601, "Unknown method " + method + ".");
      result = std::move(*answer);
    } catch (const ProtocolError& error) {
      return errorResponse(id, error.code, error.what(), error.data);
    }
  }
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

// One request of the modern era: its envelope is checked first, then it is served on its own,
// with nothing taken from earlier requests. Ping, tools/list and tools/call do what they do in
// the legacy era; every result says it is complete and names the server.
std::optional<json> MCPServer::handleModern(const json& id, const std::string& method,
                                            const json& params) {
  if (!id.is_string() && !id.is_number_integer()) {
    return errorResponse(id, -32600, "Invalid request.");
  }
  json result;
  try {
    const RequestEnvelope envelope = RequestEnvelope::read(params);
    if (method == "server/discover") {
      result = {{"supportedVersions", supportedVersions()},
                {"capabilities", capabilities()},
                {"instructions", instructions},
                {"ttlMs", cacheMilliseconds},
                {"cacheScope", "public"}};
    } else if (method == "ping") {
      result = json::object();
    } else if (method == "tools/list") {
      result = {{"tools", toolList(ProtocolEra::modern)},
                {"ttlMs", cacheMilliseconds},
                {"cacheScope", "public"}};
    } else if (method == "tools/call") {
      requestClientName_ = shownClientName(envelope.clientName.value_or("Agent"));
      struct ForgetClient {
        std::optional<std::string>& name;
        ~ForgetClient() { name.reset(); }
      } forgetClient{requestClientName_};
      result = toolResult(params);
    } else if (method == "subscriptions/listen") {
      listen(id, params);
      return std::nullopt;  // answered only when the subscription ends
    } else if (std::optional<json> answer = featureResult(method, params, ProtocolEra::modern)) {
      result = std::move(*answer);
    } else {
      throw ProtocolError(-32601, "Unknown method " + method + ".");
    }
  } catch (const ProtocolError& error) {
    return errorResponse(id, error.code, error.what(), error.data);
  }
  result["resultType"] = "complete";
  result["_meta"] = {{"io.modelcontextprotocol/serverInfo", serverInfo()}};
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

// The prompts, resources and completions, alike in both eras but for the modern era's cache
// hints. Nothing when `method` is none of them. Throws ProtocolError.
std::optional<json> MCPServer::featureResult(const std::string& method, const json& params,
                                             ProtocolEra era) {
  const auto cacheHints = [era](json result, int milliseconds, const char* scope) {
    if (era == ProtocolEra::modern) {
      result["ttlMs"] = milliseconds;
      result["cacheScope"] = scope;
    }
    return result;
  };
  try {
    if (method == "prompts/list") {
      json prompts = json::array();
      for (const Prompt& prompt : promptCatalogue()) prompts.push_back(promptEntry(prompt));
      return cacheHints({{"prompts", std::move(prompts)}}, cacheMilliseconds, "public");
    }
    if (method == "prompts/get") {
      return renderPrompt(cache_.workspace(), stringParam(params, "name"),
                          objectParam(params, "arguments"));
    }
    if (method == "resources/list") {
      return cacheHints({{"resources", resourceList(cache_.workspace())}}, 0, "private");
    }
    if (method == "resources/templates/list") {
      return cacheHints({{"resourceTemplates", resourceTemplates()}}, cacheMilliseconds, "public");
    }
    if (method == "resources/read") {
      return cacheHints(readResource(*this, cache_.workspace(), stringParam(params, "uri")), 0,
                        "private");
    }
    if (method == "completion/complete") {
      const json& ref = objectParam(params, "ref");
      const json& argument = objectParam(params, "argument");
      const std::string type = stringParam(ref, "type");
      const std::string name = stringParam(argument, "name");
      const std::string typed = argument.contains("value") ? stringParam(argument, "value") : "";
      if (type == "ref/prompt") {
        return completion(
            promptArgumentValues(*this, cache_.workspace(), stringParam(ref, "name"), name), typed);
      }
      if (type == "ref/resource") {
        return completion(templateVariableValues(cache_.workspace(), stringParam(ref, "uri"), name),
                          typed);
      }
      throw ProtocolError(invalidParams, "Unknown completion reference " + type + ".");
    }
  } catch (const ProtocolError&) {
    throw;
  } catch (const std::exception& error) {
    // The workspace could not be read: the request was sound, the server could not answer it.
    throw ProtocolError(-32603, error.what());
  }
  return std::nullopt;
}

// A modern-era client's stream of change notifications: acknowledged at once with what of its
// filter is kept (the resource list alone changes here), then fed by resourcesChanged until
// the client cancels it.
void MCPServer::listen(const json& id, const json& params) {
  const json& wanted = objectParam(params, "notifications");
  const bool resources = wanted.value("resourcesListChanged", false) == true;
  json honored = json::object();
  if (resources) honored["resourcesListChanged"] = true;
  if (resources) subscriptions_.push_back(id);
  outbox_.push_back(json{
      {"jsonrpc", "2.0"},
      {"method", "notifications/subscriptions/acknowledged"},
      {"params", {{"notifications", std::move(honored)}, {"_meta", {{subscriptionIdKey, id}}}}}}
                        .dump());
}

void MCPServer::cancelled(const json& params) {
  if (!params.is_object() || !params.contains("requestId")) return;
  std::erase(subscriptions_, params["requestId"]);
}

void MCPServer::resourcesChanged() {
  constexpr const char* method = "notifications/resources/list_changed";
  if (legacySession_) outbox_.push_back(json{{"jsonrpc", "2.0"}, {"method", method}}.dump());
  for (const json& id : subscriptions_) {
    outbox_.push_back(json{
        {"jsonrpc", "2.0"}, {"method", method}, {"params", {{"_meta", {{subscriptionIdKey, id}}}}}}
                          .dump());
  }
}

std::vector<std::string> MCPServer::takeNotifications() {
  return std::exchange(outbox_, {});
}

json MCPServer::initialize(const json& params) {
  if (const auto client = params.find("clientInfo");
      client != params.end() && client->is_object()) {
    if (const auto name = client->find("name"); name != client->end() && name->is_string()) {
      clientName_ = shownClientName(name->get_ref<const std::string&>());
    }
  }
  std::string version(legacyVersions.front());
  if (const auto requested = params.find("protocolVersion");
      requested != params.end() && requested->is_string()) {
    for (std::string_view supported : legacyVersions) {
      if (*requested == supported) version = supported;
    }
  }
  return {
      {"protocolVersion", version},
      {"capabilities", capabilities()},
      {"serverInfo", serverInfo()},
      {"instructions", instructions},
  };
}

json MCPServer::toolResult(const json& params) {
  const auto nameEntry = params.find("name");
  const std::string name =
      nameEntry != params.end() && nameEntry->is_string() ? nameEntry->get<std::string>() : "";
  const auto argumentsEntry = params.find("arguments");
  const json arguments = argumentsEntry != params.end() && argumentsEntry->is_object()
                             ? *argumentsEntry
                             : json::object();

  json result;
  std::string text;
  try {
    const CheckedCall call = checkedCall(name, arguments);
    // A long answer, or one asked for by cursor, is the page that fits.
    if (call.tool.writer) {
      answer_.clear();
      call.tool.writer(*this, call.workspace, arguments, call.days, answer_);
      writtenAnswer_ = answer_.page(stringArgument(arguments, "cursor"));
      return json::object();  // the content and structured content are written from answer_
    }
    result = runTool(call, arguments);
    text = result.dump();  // nlohmann objects keep their keys in ascending order
    const std::optional<std::string> cursor = stringArgument(arguments, "cursor");
    if ((text.size() > answerTextLimit || cursor) && !call.tool.pages.empty()) {
      result = answerPage(std::move(result), call.tool.pages, cursor);
      text = result.dump();
    }
  } catch (const std::exception& error) {
    return errorResult(error.what());
  }
  return {{"content", textContent(std::move(text))}, {"structuredContent", std::move(result)}};
}

MCPServer::CheckedCall MCPServer::checkedCall(const std::string& name, const json& arguments) {
  const auto& tools = catalogue();
  const auto tool =
      std::find_if(tools.begin(), tools.end(), [&](const Tool& t) { return t.name == name; });
  if (tool == tools.end()) throw AnalyticsError::missing("Unknown tool " + name + ".");

  const Workspace& workspace = cache_.workspace();
  if (tool->writes && !workspace.settings.agentsCanWrite) {
    throw AnalyticsError::notAllowed("Turn on “Let agents make changes” in Settings → Agents.");
  }
  if (tool->credentials && !workspace.settings.agentsCanSetKeys) {
    throw AnalyticsError::notAllowed("Turn on “Let agents set keys” in Settings → Agents.");
  }
  const double days = dayCountArgument(arguments);
  if (tool->fields.contains("days") && !dayCountRange.contains(days)) {
    throw AnalyticsError::missing("days must be " + dayCountRange.described() + ".");
  }
  return {*tool, workspace,
          int(std::clamp(days, double(dayCountRange.lowest), double(dayCountRange.highest)))};
}

json MCPServer::callTool(const std::string& name, const json& arguments) {
  const CheckedCall call = checkedCall(name, arguments);
  if (call.tool.writer) {
    ToolAnswer answer;
    call.tool.writer(*this, call.workspace, arguments, call.days, answer);
    return json::parse(answer.whole());
  }
  return runTool(call, arguments);
}

json MCPServer::runTool(const CheckedCall& call, const json& arguments) {
  if (!call.tool.writes) return call.tool.handler(*this, call.workspace, arguments, call.days);

  // A tool that writes replaces the files this copy was read from: let go of the points
  // now (a refresh rewrites them) and of everything once the tool is done.
  cache_.forgetPoints();
  struct ForgetAfter {
    WorkspaceCache& cache;
    ~ForgetAfter() { cache.forget(); }
  } forgetAfter{cache_};
  json result = call.tool.handler(*this, call.workspace, arguments, call.days);
  // The sites, apps or numbers the resources show may have changed.
  resourcesChanged();
  return result;
}

json MCPServer::errorResponse(const json& id, int code, std::string_view message,
                              const json& data) {
  json error = {{"code", code}, {"message", message}};
  if (!data.is_null()) error["data"] = data;
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}};
}

}  // namespace quillmar
