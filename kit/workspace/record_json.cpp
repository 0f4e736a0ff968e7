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
// Reading, with simdjson On-Demand: one pass over the text, each value checked as it is read.
// Values of keys that are no field are skipped unread.

namespace {

namespace od = simdjson::ondemand;

[[noreturn]] void fail(std::string problem) {
  throw DecodeError("", std::move(problem));
}

[[noreturn, gnu::noinline]] void failWith(simdjson::error_code error, const char* expected) {
  switch (error) {
    case simdjson::INCORRECT_TYPE: fail(std::string("should be ") + expected);
    case simdjson::NUMBER_OUT_OF_RANGE: fail("is out of range");
    default: fail(std::string("is not valid JSON (") + simdjson::error_message(error) + ")");
  }
}

// Reading runs through these checks for every value of a large file: the success path is a
// single test, everything else is out of line.
inline void check(simdjson::error_code error, const char* expected) {
  if (error != simdjson::SUCCESS) [[unlikely]]
    failWith(error, expected);
}

bool isNull(od::value& value) {
  od::json_type type{};
  check(value.type().get(type), "a value");
  return type == od::json_type::null;
}

// Reports a failed read of `value` as the type `expected`, or as a null. The readers try the
// read first and look at what the value is only when it fails, which keeps the common case of
// a well-formed file cheap.
[[noreturn, gnu::noinline]] void failWith(simdjson::error_code error, od::value& value,
                                          const char* expected) {
  if (error == simdjson::INCORRECT_TYPE && isNull(value)) fail("is null");
  failWith(error, expected);
}

inline void check(simdjson::error_code error, od::value& value, const char* expected) {
  if (error != simdjson::SUCCESS) [[unlikely]]
    failWith(error, value, expected);
}

std::string_view readView(od::value& value) {
  std::string_view text;
  check(value.get_string().get(text), value, "a string");
  return text;
}

std::optional<std::string_view> readOptionalView(od::value& value) {
  std::string_view text;
  const simdjson::error_code error = value.get_string().get(text);
  if (error == simdjson::INCORRECT_TYPE && isNull(value)) return std::nullopt;
  check(error, "a string");
  return text;
}

std::string readString(od::value& value) {
  return std::string(readView(value));
}

bool readBool(od::value& value) {
  bool flag = false;
  check(value.get_bool().get(flag), value, "true or false");
  return flag;
}

double readDouble(od::value& value) {
  double number = 0;
  check(value.get_double().get(number), value, "a number");
  return number;
}

int readInt(od::value& value) {
  std::int64_t number = 0;
  simdjson::error_code error = value.get_int64().get(number);
  if (error == simdjson::INCORRECT_TYPE) {
    // A whole number written with a fraction or exponent, such as 9.0, is still a whole number.
    double real = 0;
    error = value.get_double().get(real);
    if (!error && real != std::floor(real)) fail("should be a whole number");
    if (!error && std::abs(real) > double(std::numeric_limits<int>::max())) fail("is out of range");
    number = std::int64_t(real);
  }
  check(error, value, "a whole number");
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    fail("is out of range");
  }
  return int(number);
}

template <typename E>
E readEnum(od::value& value) {
  const std::string_view name = readView(value);
  if (auto found = enumFromName<E>(name)) return *found;
  fail("has the unknown value \"" + std::string(name) + "\"");
}

Url readUrl(od::value& value) {
  if (auto url = Url::parse(readView(value))) return *url;
  fail("is not a valid URL");
}

Timestamp readTimestamp(od::value& value) {
  if (auto time = parseTimestamp(readView(value))) return *time;
  fail("is not a date and time like 2025-03-14T09:05:00Z");
}

Uuid readUuid(od::value& value) {
  if (auto uuid = Uuid::parse(readView(value))) return *uuid;
  fail("is not a UUID");
}

// An optional field: null reads as absent.
template <typename Read>
auto optional(Read read) {
  return [read](od::value& value) -> std::optional<decltype(read(value))> {
    if (isNull(value)) return std::nullopt;
    return read(value);
  };
}

template <typename Visit>
void readObject(od::value& value, Visit visit) {
  od::object object;
  check(value.get_object().get(object), value, "an object");
  for (auto entry : object) {
    od::field field;
    check(std::move(entry).get(field), "an object");
    std::string_view key;
    check(field.unescaped_key().get(key), "an object");
    od::value fieldValue = field.value();
    visit(key, fieldValue);
  }
}

template <typename Visit>
void readElements(od::array& array, Visit visit) {
  std::size_t index = 0;
  for (auto entry : array) {
    od::value element;
    check(std::move(entry).get(element), "an array");
    try {
      visit(element);
    } catch (const DecodeError& error) {
      throw error.withinIndex(index);
    }
    ++index;
  }
}

template <typename Visit>
void readArray(od::value& value, Visit visit) {
  od::array array;
  check(value.get_array().get(array), value, "an array");
  readElements(array, visit);
}

template <typename Read>
auto list(Read read) {
  return [read](od::value& value) {
    std::vector<decltype(read(value))> items;
    readArray(value, [&](od::value& element) { items.push_back(read(element)); });
    return items;
  };
}

// Reads the field into `slot` when `key` is `name`; errors are reported at that key.
template <typename Slot, typename Read>
bool take(std::string_view key, std::string_view name, od::value& value, Slot& slot, Read read) {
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

Settings readSettings(od::value& value) {
  std::optional<int> refreshHour;
  std::optional<bool> canWrite, canSetKeys, share;
  readObject(value, [&](std::string_view key, od::value& field) {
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

Site readSite(od::value& value) {
  std::optional<std::string> id, name;
  std::optional<int> colorIndex;
  std::optional<bool> archived;
  Site site;
  readObject(value, [&](std::string_view key, od::value& field) {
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

StoreApp readApp(od::value& value) {
  std::optional<std::string> id, name;
  StoreApp app;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "id", field, id, readString) || take(key, "name", field, name, readString) ||
        take(key, "siteID", field, app.siteID, optional(readString));
  });
  app.id = required(std::move(id), "id");
  app.name = required(std::move(name), "name");
  return app;
}

SocialAccount readSocial(od::value& value) {
  std::optional<std::string> id, handle;
  std::optional<Platform> platform;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "id", field, id, readString) ||
        take(key, "platform", field, platform, readEnum<Platform>) ||
        take(key, "handle", field, handle, readString);
  });
  return SocialAccount{.id = required(std::move(id), "id"),
                       .platform = required(std::move(platform), "platform"),
                       .handle = required(std::move(handle), "handle")};
}

Widget readWidget(od::value& value) {
  std::optional<std::string> id, title;
  std::optional<Kind> kind;
  std::optional<Metric> metric;
  std::optional<std::vector<std::string>> subjects;
  std::optional<int> days;
  Widget widget;
  readObject(value, [&](std::string_view key, od::value& field) {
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

Dashboard readDashboard(od::value& value) {
  std::optional<std::string> id, name;
  std::optional<std::vector<Widget>> widgets;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "id", field, id, readString) || take(key, "name", field, name, readString) ||
        take(key, "widgets", field, widgets, list(readWidget));
  });
  return Dashboard{.id = required(std::move(id), "id"),
                   .name = required(std::move(name), "name"),
                   .widgets = required(std::move(widgets), "widgets")};
}

AgentAction readAction(od::value& value) {
  std::optional<Uuid> id;
  std::optional<Timestamp> at;
  std::optional<std::string> client, tool, summary;
  readObject(value, [&](std::string_view key, od::value& field) {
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

// data.json holds many thousands of points, so this reader is written out by hand: one pass
// over the fields, each value read in place.
PointFields readPointFields(od::value& value) {
  od::object object;
  check(value.get_object().get(object), value, "an object");
  PointFields point;
  bool hasDay = false, hasSubject = false, hasMetric = false, hasValue = false;
  std::string_view key;
  try {
    for (auto field : object) {
      check(field.unescaped_key().get(key), "an object");
      od::value fieldValue = field.value();
      if (key == "value") {
        point.value = readDouble(fieldValue), hasValue = true;
      } else if (key == "day") {
        point.day = readView(fieldValue), hasDay = true;
      } else if (key == "subject") {
        point.subject = readView(fieldValue), hasSubject = true;
      } else if (key == "metric") {
        point.metric = readEnum<Metric>(fieldValue), hasMetric = true;
      } else if (key == "breakdown") {
        point.breakdown = readOptionalView(fieldValue);
      } else if (key == "event") {
        point.event = readOptionalView(fieldValue);
      }
    }
  } catch (const DecodeError& error) {
    throw error.withinKey(key);
  }
  if (!hasDay) throw DecodeError("day", "is missing");
  if (!hasSubject) throw DecodeError("subject", "is missing");
  if (!hasMetric) throw DecodeError("metric", "is missing");
  if (!hasValue) throw DecodeError("value", "is missing");
  return point;
}

DataPoint readPoint(od::value& value) {
  return readPointFields(value).toPoint();
}

Workspace readWorkspace(od::value& value) {
  std::optional<std::vector<Site>> sites;
  std::optional<std::vector<StoreApp>> apps;
  std::optional<std::vector<SocialAccount>> socials;
  std::optional<std::vector<Dashboard>> dashboards;
  std::optional<Settings> settings;
  std::optional<std::vector<AgentAction>> agentLog;
  readObject(value, [&](std::string_view key, od::value& field) {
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

Snapshot readSnapshot(od::value& value) {
  std::optional<Timestamp> refreshedAt;
  std::optional<std::vector<Site>> sites;
  std::optional<std::vector<StoreApp>> apps;
  std::optional<std::vector<SocialAccount>> socials;
  std::optional<std::vector<Dashboard>> dashboards;
  std::optional<std::vector<DataPoint>> points;
  readObject(value, [&](std::string_view key, od::value& field) {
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

}  // namespace

struct JsonReader::Parser {
  od::parser parser;

  // Reads `text` as one JSON document whose top level `readRoot` consumes.
  template <typename Read>
  auto read(const JsonText& text, Read readRoot) {
    static_assert(JsonText::padding >= simdjson::SIMDJSON_PADDING);
    const std::string_view bytes = text.bytes();
    od::document document;
    check(parser.iterate(bytes.data(), bytes.size(), text.capacity()).get(document),
          "a JSON document");
    // On-Demand reads lazily, so first make sure that one value spans the whole text.
    std::string_view root;
    check(document.raw_json().get(root), "a JSON document");
    const std::string_view rest =
        bytes.substr(std::size_t(root.data() + root.size() - bytes.data()));
    if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos)
      fail("is followed by more than one JSON value");
    document.rewind();
    od::value value;
    check(document.get_value().get(value), "an object or array");
    return readRoot(value);
  }

  // Reads a data.json array; `start`, when given, learns the number of points before the
  // first visit (which costs a quick extra pass).
  template <typename Start, typename Visit>
  void readPoints(const JsonText& text, Start start, Visit visit) {
    read(text, [&](od::value& root) {
      od::array array;
      check(root.get_array().get(array), root, "an array");
      if constexpr (!std::is_same_v<Start, std::nullptr_t>) {
        std::size_t count = 0;
        check(array.count_elements().get(count), "an array");
        start(count);
      }
      readElements(array, [&](od::value& element) { visit(readPointFields(element)); });
      return true;
    });
  }
};

JsonReader::JsonReader() : parser_(std::make_unique<Parser>()) {}
JsonReader::~JsonReader() = default;

Workspace JsonReader::workspace(const JsonText& text) {
  return parser_->read(text, readWorkspace);
}

Snapshot JsonReader::snapshot(const JsonText& text) {
  return parser_->read(text, readSnapshot);
}

std::vector<DataPoint> JsonReader::points(const JsonText& text) {
  std::vector<DataPoint> points;
  parser_->readPoints(
      text, [&](std::size_t count) { points.reserve(count); },
      [&](const PointFields& point) { points.push_back(point.toPoint()); });
  return points;
}

void JsonReader::forEachPoint(const JsonText& text,
                              const std::function<void(const PointFields&)>& visit) {
  parser_->readPoints(text, nullptr, visit);
}

Workspace decodeWorkspace(const JsonText& text) {
  return JsonReader().workspace(text);
}

Snapshot decodeSnapshot(const JsonText& text) {
  return JsonReader().snapshot(text);
}

std::vector<DataPoint> decodePoints(const JsonText& text) {
  return JsonReader().points(text);
}

void forEachPoint(const JsonText& text, const std::function<void(const PointFields&)>& visit) {
  JsonReader().forEachPoint(text, visit);
}

}  // namespace quillmar
