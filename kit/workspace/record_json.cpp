#include "kit/workspace/record_json.h"

#include <cmath>
#include <limits>

#include <simdjson.h>

namespace quillmar {

// ---------------------------------------------------------------------------------------------
// Errors

DecodeError::DecodeError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? "the value " + problem : path + " " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

DecodeError DecodeError::withinKey(std::string_view key) const {
  std::string path(key);
  if (!path_.empty() && path_.front() != '[') path.push_back('.');
  return DecodeError(path + path_, problem_);
}

DecodeError DecodeError::withinIndex(std::size_t index) const {
  std::string path = "[" + std::to_string(index) + "]";
  if (!path_.empty() && path_.front() != '[') path.push_back('.');
  return DecodeError(path + path_, problem_);
}

// ---------------------------------------------------------------------------------------------
// Writing. Keys are written in ascending byte order, which each function keeps by hand.

PointFields PointFields::of(const DataPoint& point) {
  return {point.day, point.subject, point.metric, point.breakdown, point.event, point.value};
}

DataPoint PointFields::toPoint() const {
  return DataPoint{.day = std::string(day),
                   .subject = std::string(subject),
                   .metric = metric,
                   .breakdown = breakdown ? std::optional<std::string>(*breakdown) : std::nullopt,
                   .event = event ? std::optional<std::string>(*event) : std::nullopt,
                   .value = value};
}

namespace {

void writeOptional(JsonWriter& writer, std::string_view key, const auto& value) {
  if (!value) return;
  writer.key(key);
  writer.string(*value);
}

}  // namespace

void write(JsonWriter& writer, const Settings& settings) {
  writer.beginObject();
  writer.key("agentsCanSetKeys"), writer.boolean(settings.agentsCanSetKeys);
  writer.key("agentsCanWrite"), writer.boolean(settings.agentsCanWrite);
  writer.key("refreshHour"), writer.integer(settings.refreshHour);
  writer.key("shareWithIPhone"), writer.boolean(settings.shareWithIPhone);
  writer.endObject();
}

void write(JsonWriter& writer, const Site& site) {
  writer.beginObject();
  writer.key("archived"), writer.boolean(site.archived);
  writer.key("colorIndex"), writer.integer(site.colorIndex);
  writeOptional(writer, "ga4PropertyID", site.ga4PropertyID);
  writer.key("id"), writer.string(site.id);
  writer.key("name"), writer.string(site.name);
  if (site.url) writer.key("url"), writer.string(site.url->text());
  writer.endObject();
}

void write(JsonWriter& writer, const StoreApp& app) {
  writer.beginObject();
  writer.key("id"), writer.string(app.id);
  writer.key("name"), writer.string(app.name);
  writeOptional(writer, "siteID", app.siteID);
  writer.endObject();
}

void write(JsonWriter& writer, const SocialAccount& account) {
  writer.beginObject();
  writer.key("handle"), writer.string(account.handle);
  writer.key("id"), writer.string(account.id);
  writer.key("platform"), writer.string(enumName(account.platform));
  writer.endObject();
}

void write(JsonWriter& writer, const Widget& widget) {
  writer.beginObject();
  writeOptional(writer, "breakdown", widget.breakdown);
  writer.key("days"), writer.integer(widget.days);
  writeOptional(writer, "event", widget.event);
  writer.key("id"), writer.string(widget.id);
  writer.key("kind"), writer.string(enumName(widget.kind));
  writer.key("metric"), writer.string(enumName(widget.metric));
  writer.key("subjects");
  writer.beginArray();
  for (const std::string& subject : widget.subjects) writer.string(subject);
  writer.endArray();
  writer.key("title"), writer.string(widget.title);
  writer.endObject();
}

void write(JsonWriter& writer, const Dashboard& dashboard) {
  writer.beginObject();
  writer.key("id"), writer.string(dashboard.id);
  writer.key("name"), writer.string(dashboard.name);
  writer.key("widgets"), write(writer, dashboard.widgets);
  writer.endObject();
}

void write(JsonWriter& writer, const AgentAction& action) {
  writer.beginObject();
  writer.key("at"), writer.string(formatTimestamp(action.at));
  writer.key("client"), writer.string(action.client);
  writer.key("id"), writer.string(action.id.string());
  writer.key("summary"), writer.string(action.summary);
  writer.key("tool"), writer.string(action.tool);
  writer.endObject();
}

void write(JsonWriter& writer, const Workspace& workspace) {
  writer.beginObject();
  writer.key("agentLog"), write(writer, workspace.agentLog);
  writer.key("apps"), write(writer, workspace.apps);
  writer.key("dashboards"), write(writer, workspace.dashboards);
  writer.key("settings"), write(writer, workspace.settings);
  writer.key("sites"), write(writer, workspace.sites);
  writer.key("socials"), write(writer, workspace.socials);
  writer.endObject();
}

void write(JsonWriter& writer, const Snapshot& snapshot) {
  writer.beginObject();
  writer.key("apps"), write(writer, snapshot.apps);
  writer.key("dashboards"), write(writer, snapshot.dashboards);
  writer.key("points"), write(writer, snapshot.points);
  writer.key("refreshedAt"), writer.string(formatTimestamp(snapshot.refreshedAt));
  writer.key("sites"), write(writer, snapshot.sites);
  writer.key("socials"), write(writer, snapshot.socials);
  writer.endObject();
}

void write(JsonWriter& writer, const PointFields& point) {
  writer.beginObject();
  writeOptional(writer, "breakdown", point.breakdown);
  writer.key("day"), writer.string(point.day);
  writeOptional(writer, "event", point.event);
  writer.key("metric"), writer.string(enumName(point.metric));
  writer.key("subject"), writer.string(point.subject);
  writer.key("value"), writer.number(point.value);
  writer.endObject();
}

void write(JsonWriter& writer, const DataPoint& point) {
  write(writer, PointFields::of(point));
}

// ---------------------------------------------------------------------------------------------
// Reading, with simdjson's DOM front end: the library picks the fastest kernel for the CPU at
// run time, then the records are read from its tape.

namespace {

namespace dom = simdjson::dom;

[[noreturn]] void fail(std::string problem) {
  throw DecodeError("", std::move(problem));
}

void check(simdjson::error_code error, const char* expected) {
  switch (error) {
    case simdjson::SUCCESS: return;
    case simdjson::INCORRECT_TYPE: fail(std::string("should be ") + expected);
    case simdjson::NUMBER_OUT_OF_RANGE: fail("is out of range");
    default: fail(std::string("is not valid JSON (") + simdjson::error_message(error) + ")");
  }
}

bool isNull(const dom::element& value) {
  return value.is_null();
}

void requireNonNull(const dom::element& value) {
  if (isNull(value)) fail("is null");
}

std::string_view readView(const dom::element& value) {
  requireNonNull(value);
  std::string_view text;
  check(value.get_string().get(text), "a string");
  return text;
}

std::string readString(const dom::element& value) {
  return std::string(readView(value));
}

bool readBool(const dom::element& value) {
  requireNonNull(value);
  bool flag = false;
  check(value.get_bool().get(flag), "true or false");
  return flag;
}

double readDouble(const dom::element& value) {
  requireNonNull(value);
  double number = 0;
  check(value.get_double().get(number), "a number");
  return number;
}

int readInt(const dom::element& value) {
  requireNonNull(value);
  std::int64_t number = 0;
  const simdjson::error_code error = value.get_int64().get(number);
  if (error == simdjson::INCORRECT_TYPE && value.is_double()) {
    // A whole number written with a fraction or exponent, such as 9.0, is still a whole number.
    const double real = readDouble(value);
    if (real != std::floor(real)) fail("should be a whole number");
    if (std::abs(real) > double(std::numeric_limits<int>::max())) fail("is out of range");
    return int(real);
  }
  check(error, "a whole number");
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    fail("is out of range");
  }
  return int(number);
}

template <typename E>
E readEnum(const dom::element& value) {
  const std::string_view name = readView(value);
  if (auto found = enumFromName<E>(name)) return *found;
  fail("has the unknown value \"" + std::string(name) + "\"");
}

Url readUrl(const dom::element& value) {
  if (auto url = Url::parse(readView(value))) return *url;
  fail("is not a valid URL");
}

Timestamp readTimestamp(const dom::element& value) {
  if (auto time = parseTimestamp(readView(value))) return *time;
  fail("is not a date and time like 2025-03-14T09:05:00Z");
}

Uuid readUuid(const dom::element& value) {
  if (auto uuid = Uuid::parse(readView(value))) return *uuid;
  fail("is not a UUID");
}

// An optional field: null reads as absent.
template <typename Read>
auto optional(Read read) {
  return [read](const dom::element& value) -> std::optional<decltype(read(value))> {
    if (isNull(value)) return std::nullopt;
    return read(value);
  };
}

template <typename Visit>
void readObject(const dom::element& value, Visit visit) {
  requireNonNull(value);
  dom::object object;
  check(value.get_object().get(object), "an object");
  for (const dom::key_value_pair field : object) visit(field.key, field.value);
}

template <typename Visit>
void readArray(const dom::element& value, Visit visit) {
  requireNonNull(value);
  dom::array array;
  check(value.get_array().get(array), "an array");
  std::size_t index = 0;
  for (const dom::element element : array) {
    try {
      visit(element);
    } catch (const DecodeError& error) {
      throw error.withinIndex(index);
    }
    ++index;
  }
}

template <typename Read>
auto list(Read read) {
  return [read](const dom::element& value) {
    std::vector<decltype(read(value))> items;
    readArray(value, [&](const dom::element& element) { items.push_back(read(element)); });
    return items;
  };
}

// Reads the field into `slot` when `key` is `name`; errors are reported at that key.
template <typename Slot, typename Read>
bool take(std::string_view key, std::string_view name, const dom::element& value, Slot& slot,
          Read read) {
  if (key != name) return false;
  try {
    slot = read(value);
  } catch (const DecodeError& error) {
    throw error.withinKey(name);
  }
  return true;
}

template <typename T>
T required(std::optional<T>&& slot, std::string_view name) {
  if (!slot) throw DecodeError(std::string(name), "is missing");
  return std::move(*slot);
}

Settings readSettings(const dom::element& value) {
  std::optional<int> refreshHour;
  std::optional<bool> canWrite, canSetKeys, share;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "refreshHour", field, refreshHour, readInt) ||
        take(key, "agentsCanWrite", field, canWrite, readBool) ||
        take(key, "agentsCanSetKeys", field, canSetKeys, readBool) ||
        take(key, "shareWithIPhone", field, share, readBool);
  });
  return Settings{.refreshHour = required(std::move(refreshHour), "refreshHour"),
                  .agentsCanWrite = required(std::move(canWrite), "agentsCanWrite"),
                  .agentsCanSetKeys = required(std::move(canSetKeys), "agentsCanSetKeys"),
                  .shareWithIPhone = required(std::move(share), "shareWithIPhone")};
}

Site readSite(const dom::element& value) {
  std::optional<std::string> id, name;
  std::optional<int> colorIndex;
  std::optional<bool> archived;
  Site site;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "id", field, id, readString) || take(key, "name", field, name, readString) ||
        take(key, "url", field, site.url, optional(readUrl)) ||
        take(key, "ga4PropertyID", field, site.ga4PropertyID, optional(readString)) ||
        take(key, "colorIndex", field, colorIndex, readInt) ||
        take(key, "archived", field, archived, readBool);
  });
  site.id = required(std::move(id), "id");
  site.name = required(std::move(name), "name");
  site.colorIndex = required(std::move(colorIndex), "colorIndex");
  site.archived = required(std::move(archived), "archived");
  return site;
}

StoreApp readApp(const dom::element& value) {
  std::optional<std::string> id, name;
  StoreApp app;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "id", field, id, readString) || take(key, "name", field, name, readString) ||
        take(key, "siteID", field, app.siteID, optional(readString));
  });
  app.id = required(std::move(id), "id");
  app.name = required(std::move(name), "name");
  return app;
}

SocialAccount readSocial(const dom::element& value) {
  std::optional<std::string> id, handle;
  std::optional<Platform> platform;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "id", field, id, readString) ||
        take(key, "platform", field, platform, readEnum<Platform>) ||
        take(key, "handle", field, handle, readString);
  });
  return SocialAccount{.id = required(std::move(id), "id"),
                       .platform = required(std::move(platform), "platform"),
                       .handle = required(std::move(handle), "handle")};
}

Widget readWidget(const dom::element& value) {
  std::optional<std::string> id, title;
  std::optional<Kind> kind;
  std::optional<Metric> metric;
  std::optional<std::vector<std::string>> subjects;
  std::optional<int> days;
  Widget widget;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "id", field, id, readString) || take(key, "title", field, title, readString) ||
        take(key, "kind", field, kind, readEnum<Kind>) ||
        take(key, "metric", field, metric, readEnum<Metric>) ||
        take(key, "subjects", field, subjects, list(readString)) ||
        take(key, "days", field, days, readInt) ||
        take(key, "breakdown", field, widget.breakdown, optional(readString)) ||
        take(key, "event", field, widget.event, optional(readString));
  });
  widget.id = required(std::move(id), "id");
  widget.title = required(std::move(title), "title");
  widget.kind = required(std::move(kind), "kind");
  widget.metric = required(std::move(metric), "metric");
  widget.subjects = required(std::move(subjects), "subjects");
  widget.days = required(std::move(days), "days");
  return widget;
}

Dashboard readDashboard(const dom::element& value) {
  std::optional<std::string> id, name;
  std::optional<std::vector<Widget>> widgets;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "id", field, id, readString) || take(key, "name", field, name, readString) ||
        take(key, "widgets", field, widgets, list(readWidget));
  });
  return Dashboard{.id = required(std::move(id), "id"),
                   .name = required(std::move(name), "name"),
                   .widgets = required(std::move(widgets), "widgets")};
}

AgentAction readAction(const dom::element& value) {
  std::optional<Uuid> id;
  std::optional<Timestamp> at;
  std::optional<std::string> client, tool, summary;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "id", field, id, readUuid) || take(key, "at", field, at, readTimestamp) ||
        take(key, "client", field, client, readString) ||
        take(key, "tool", field, tool, readString) ||
        take(key, "summary", field, summary, readString);
  });
  return AgentAction{.id = required(std::move(id), "id"),
                     .at = required(std::move(at), "at"),
                     .client = required(std::move(client), "client"),
                     .tool = required(std::move(tool), "tool"),
                     .summary = required(std::move(summary), "summary")};
}

PointFields readPointFields(const dom::element& value) {
  std::optional<std::string_view> day, subject;
  std::optional<Metric> metric;
  std::optional<double> number;
  PointFields point;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "day", field, day, readView) || take(key, "subject", field, subject, readView) ||
        take(key, "metric", field, metric, readEnum<Metric>) ||
        take(key, "value", field, number, readDouble) ||
        take(key, "breakdown", field, point.breakdown, optional(readView)) ||
        take(key, "event", field, point.event, optional(readView));
  });
  point.day = required(std::move(day), "day");
  point.subject = required(std::move(subject), "subject");
  point.metric = required(std::move(metric), "metric");
  point.value = required(std::move(number), "value");
  return point;
}

DataPoint readPoint(const dom::element& value) {
  return readPointFields(value).toPoint();
}

Workspace readWorkspace(const dom::element& value) {
  std::optional<std::vector<Site>> sites;
  std::optional<std::vector<StoreApp>> apps;
  std::optional<std::vector<SocialAccount>> socials;
  std::optional<std::vector<Dashboard>> dashboards;
  std::optional<Settings> settings;
  std::optional<std::vector<AgentAction>> agentLog;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "sites", field, sites, list(readSite)) ||
        take(key, "apps", field, apps, list(readApp)) ||
        take(key, "socials", field, socials, list(readSocial)) ||
        take(key, "dashboards", field, dashboards, list(readDashboard)) ||
        take(key, "settings", field, settings, readSettings) ||
        take(key, "agentLog", field, agentLog, list(readAction));
  });
  return Workspace{.sites = required(std::move(sites), "sites"),
                   .apps = required(std::move(apps), "apps"),
                   .socials = required(std::move(socials), "socials"),
                   .dashboards = required(std::move(dashboards), "dashboards"),
                   .settings = required(std::move(settings), "settings"),
                   .agentLog = required(std::move(agentLog), "agentLog")};
}

Snapshot readSnapshot(const dom::element& value) {
  std::optional<Timestamp> refreshedAt;
  std::optional<std::vector<Site>> sites;
  std::optional<std::vector<StoreApp>> apps;
  std::optional<std::vector<SocialAccount>> socials;
  std::optional<std::vector<Dashboard>> dashboards;
  std::optional<std::vector<DataPoint>> points;
  readObject(value, [&](std::string_view key, const dom::element& field) {
    take(key, "refreshedAt", field, refreshedAt, readTimestamp) ||
        take(key, "sites", field, sites, list(readSite)) ||
        take(key, "apps", field, apps, list(readApp)) ||
        take(key, "socials", field, socials, list(readSocial)) ||
        take(key, "dashboards", field, dashboards, list(readDashboard)) ||
        take(key, "points", field, points, list(readPoint));
  });
  return Snapshot{.refreshedAt = required(std::move(refreshedAt), "refreshedAt"),
                  .sites = required(std::move(sites), "sites"),
                  .apps = required(std::move(apps), "apps"),
                  .socials = required(std::move(socials), "socials"),
                  .dashboards = required(std::move(dashboards), "dashboards"),
                  .points = required(std::move(points), "points")};
}

// Parses `text` as one whole document and reads its top level with `read`.
template <typename Read>
auto readDocument(const JsonText& text, Read read) {
  static_assert(JsonText::padding >= simdjson::SIMDJSON_PADDING);
  dom::parser parser;
  dom::element root;
  check(parser.parse(text.bytes().data(), text.bytes().size(), false).get(root), "a JSON document");
  return read(root);
}

}  // namespace

Workspace decodeWorkspace(const JsonText& text) {
  return readDocument(text, readWorkspace);
}

Snapshot decodeSnapshot(const JsonText& text) {
  return readDocument(text, readSnapshot);
}

std::vector<DataPoint> decodePoints(const JsonText& text) {
  std::vector<DataPoint> points;
  // A stored point takes about 110 bytes of JSON; reserving avoids regrowing a large list.
  points.reserve(text.bytes().size() / 110);
  forEachPoint(text, [&](const PointFields& point) { points.push_back(point.toPoint()); });
  return points;
}

void forEachPoint(const JsonText& text, const std::function<void(const PointFields&)>& visit) {
  readDocument(text, [&](const dom::element& root) {
    readArray(root, [&](const dom::element& element) { visit(readPointFields(element)); });
    return true;
  });
}

}  // namespace quillmar
