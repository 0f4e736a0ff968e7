#include "kit/workspace/record_json.h"

#include "kit/workspace/day_key.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/history_days.h"
#include "kit/workspace/json_reading.h"
#include "kit/workspace/point_reading.h"

#include <algorithm>

namespace quillmar {

// ---------------------------------------------------------------------------------------------
// Writing. Keys are written in ascending byte order, which each function keeps by hand.

PointFields PointFields::of(const DataPoint& point) {
  return {point.day, point.subject, point.metric, point.breakdown, point.event, point.value, {}};
}

DataPoint PointFields::toPoint() const {
  return DataPoint{.day = std::string(day),
                   .subject = std::string(subject),
                   .metric = metric,
                   .breakdown = breakdown ? std::optional<std::string>(*breakdown) : std::nullopt,
                   .event = event ? std::optional<std::string>(*event) : std::nullopt,
                   .value = value};
}

void write(JsonWriter& writer, const std::string& text) {
  writer.string(text);
}

void write(JsonWriter& writer, const Settings& settings) {
  writer.beginObject();
  writer.field("agentsCanSetKeys", settings.agentsCanSetKeys);
  writer.field("agentsCanWrite", settings.agentsCanWrite);
  if (settings.moneyCurrency) writer.field("moneyCurrency", *settings.moneyCurrency);
  if (settings.notifyChanges) writer.field("notifyChanges", true);
  if (settings.notifyLowRatings) writer.field("notifyLowRatings", true);
  writer.field("refreshHour", settings.refreshHour);
  writer.field("shareWithIPhone", settings.shareWithIPhone);
  writer.endObject();
}

void write(JsonWriter& writer, const Site& site) {
  writer.beginObject();
  writer.field("archived", site.archived);
  writer.field("colorIndex", site.colorIndex);
  writer.field("ga4PropertyID", site.ga4PropertyID);
  writer.field("id", site.id);
  writer.field("name", site.name);
  if (site.url) writer.field("url", site.url->text());
  writer.endObject();
}

void write(JsonWriter& writer, const StoreApp& app) {
  writer.beginObject();
  writer.field("id", app.id);
  writer.field("name", app.name);
  writer.field("siteID", app.siteID);
  writer.field("storefront", app.storefront);
  writer.endObject();
}

void write(JsonWriter& writer, const SocialAccount& account) {
  writer.beginObject();
  writer.field("handle", account.handle);
  writer.field("id", account.id);
  writer.field("platform", enumName(account.platform));
  writer.endObject();
}

void write(JsonWriter& writer, const Widget& widget) {
  writer.beginObject();
  writer.field("breakdown", widget.breakdown);
  writer.field("days", widget.days);
  writer.field("event", widget.event);
  writer.field("id", widget.id);
  writer.field("kind", enumName(widget.kind));
  writer.field("metric", enumName(widget.metric));
  writer.field("subjects", widget.subjects);
  writer.field("title", widget.title);
  writer.endObject();
}

void write(JsonWriter& writer, const Dashboard& dashboard) {
  writer.beginObject();
  writer.field("id", dashboard.id);
  writer.field("name", dashboard.name);
  writer.field("widgets", dashboard.widgets);
  writer.endObject();
}

void write(JsonWriter& writer, const AgentAction& action) {
  writer.beginObject();
  writer.field("at", formatTimestamp(action.at));
  writer.field("client", action.client);
  writer.field("id", action.id.string());
  writer.field("summary", action.summary);
  writer.field("tool", action.tool);
  writer.endObject();
}

void write(JsonWriter& writer, const Note& note) {
  writer.beginObject();
  writer.field("at", formatTimestamp(note.at));
  writer.field("author", note.author);
  writer.field("day", note.day);
  writer.field("event", note.event);
  writer.field("id", note.id.string());
  writer.field("lastDay", note.lastDay);
  writer.field("subjects", note.subjects);
  writer.field("text", note.text);
  writer.endObject();
}

void write(JsonWriter& writer, const Workspace& workspace) {
  writer.beginObject();
  writer.field("agentLog", workspace.agentLog);
  writer.field("apps", workspace.apps);
  writer.field("dashboards", workspace.dashboards);
  if (!workspace.dismissedEvents.empty())
    writer.field("dismissedEvents", workspace.dismissedEvents);
  if (!workspace.notes.empty()) writer.field("notes", workspace.notes);
  writer.field("settings", workspace.settings);
  writer.field("sites", workspace.sites);
  writer.field("socials", workspace.socials);
  writer.endObject();
}

void write(JsonWriter& writer, const TopSlice& slice) {
  writer.beginObject();
  writer.field("code", slice.code);
  writer.field("name", slice.name);
  writer.field("value", slice.value);
  writer.endObject();
}

void write(JsonWriter& writer, const SiteTopOrigins& origins) {
  writer.beginObject();
  writer.field("countries", origins.countries);
  writer.field("siteID", origins.siteID);
  writer.field("sources", origins.sources);
  writer.endObject();
}

void write(JsonWriter& writer, const AppProceedsDays::Day& day) {
  writer.beginObject();
  writer.field("day", day.day);
  writer.field("value", day.value);
  writer.endObject();
}

void write(JsonWriter& writer, const AppProceedsDays& app) {
  writer.beginObject();
  writer.field("appID", app.appID);
  if (app.approximate) writer.field("approximate", true);
  writer.field("days", app.days);
  writer.endObject();
}

void write(JsonWriter& writer, const SnapshotProceeds& proceeds) {
  writer.beginObject();
  writer.field("apps", proceeds.apps);
  writer.field("currency", proceeds.currency);
  writer.endObject();
}

// In the form reviews.json keeps, so a review reads the same wherever it is found.
void write(JsonWriter& writer, const CustomerReview& review) {
  writer.raw(reviewJSON(review));
}

void write(JsonWriter& writer, const NewestReviews& reviews) {
  writer.beginObject();
  writer.field("appID", reviews.appID);
  writer.field("reviews", reviews.reviews);
  writer.endObject();
}

void write(JsonWriter& writer, const Snapshot& snapshot) {
  writer.beginObject();
  writer.field("apps", snapshot.apps);
  writer.field("dashboards", snapshot.dashboards);
  if (!snapshot.notes.empty()) writer.field("notes", snapshot.notes);
  if (!snapshot.origins.empty()) writer.field("origins", snapshot.origins);
  writer.field("points", snapshot.points);
  writer.field("proceeds", snapshot.proceeds);
  writer.field("refreshedAt", formatTimestamp(snapshot.refreshedAt));
  if (!snapshot.reviews.empty()) writer.field("reviews", snapshot.reviews);
  writer.field("sites", snapshot.sites);
  writer.field("socials", snapshot.socials);
  writer.endObject();
}

void write(JsonWriter& writer, const PointFields& point) {
  writer.beginObject();
  writer.field("breakdown", point.breakdown);
  writer.field("day", point.day);
  writer.field("event", point.event);
  writer.field("metric", enumName(point.metric));
  writer.field("subject", point.subject);
  writer.field("value", point.value);
  writer.endObject();
}

void write(JsonWriter& writer, const DataPoint& point) {
  write(writer, PointFields::of(point));
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

using namespace reading;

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

std::string readCurrencyCode(od::value& value) {
  std::string code = readString(value);
  if (!isCurrencyCode(code)) fail("is not a currency code like USD");
  return code;
}

Settings readSettings(od::value& value) {
  std::optional<int> refreshHour;
  std::optional<bool> canWrite, canSetKeys, share, notify, notifyLow;
  std::optional<std::string> currency;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "refreshHour", field, refreshHour, readIntIn(Settings::refreshHours)) ||
        take(key, "agentsCanWrite", field, canWrite, readBool) ||
        take(key, "agentsCanSetKeys", field, canSetKeys, readBool) ||
        take(key, "shareWithIPhone", field, share, readBool) ||
        take(key, "notifyChanges", field, notify, readBool) ||
        take(key, "notifyLowRatings", field, notifyLow, readBool) ||
        take(key, "moneyCurrency", field, currency, optional(readCurrencyCode));
  });
  return Settings{.refreshHour = required(std::move(refreshHour), "refreshHour"),
                  .agentsCanWrite = required(std::move(canWrite), "agentsCanWrite"),
                  .agentsCanSetKeys = required(std::move(canSetKeys), "agentsCanSetKeys"),
                  .shareWithIPhone = required(std::move(share), "shareWithIPhone"),
                  .notifyChanges = notify.value_or(false),
                  .notifyLowRatings = notifyLow.value_or(false),
                  .moneyCurrency = std::move(currency)};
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
        take(key, "colorIndex", field, colorIndex, readIntIn(Site::colorIndexes)) ||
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
        take(key, "siteID", field, app.siteID, optional(readString)) ||
        take(key, "storefront", field, app.storefront, optional(readString));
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
        take(key, "days", field, days, readIntIn(storedWidgetDays)) ||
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

// A day as notes store it: a real date written "YYYY-MM-DD".
std::string readDay(od::value& value) {
  const std::string_view text = readView(value);
  if (DayKey::parse(text)) return std::string(text);
  fail("is not a day like 2025-03-14");
}

Note readNote(od::value& value) {
  std::optional<Uuid> id;
  std::optional<Timestamp> at;
  std::optional<std::string> day, text, author;
  std::optional<std::vector<std::string>> subjects;
  Note note;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "id", field, id, readUuid) || take(key, "day", field, day, readDay) ||
        take(key, "lastDay", field, note.lastDay, optional(readDay)) ||
        take(key, "text", field, text, readString) ||
        take(key, "subjects", field, subjects, list(readString)) ||
        take(key, "author", field, author, readString) ||
        take(key, "at", field, at, readTimestamp) ||
        take(key, "event", field, note.event, optional(readString));
  });
  note.id = required(std::move(id), "id");
  note.day = required(std::move(day), "day");
  note.text = required(std::move(text), "text");
  note.subjects = required(std::move(subjects), "subjects");
  note.author = required(std::move(author), "author");
  note.at = required(std::move(at), "at");
  return note;
}

DataPoint readPoint(od::value& value) {
  PointFields point;
  readPointFields(value, point);
  return point.toPoint();
}

Workspace readWorkspace(od::value& value) {
  std::optional<std::vector<Site>> sites;
  std::optional<std::vector<StoreApp>> apps;
  std::optional<std::vector<SocialAccount>> socials;
  std::optional<std::vector<Dashboard>> dashboards;
  std::optional<Settings> settings;
  std::optional<std::vector<AgentAction>> agentLog;
  std::optional<std::vector<Note>> notes;
  std::optional<std::vector<std::string>> dismissed;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "notes", field, notes, optional(list(readNote))) ||
        take(key, "dismissedEvents", field, dismissed, optional(list(readString))) ||
        take(key, "sites", field, sites, list(readSite)) ||
        take(key, "apps", field, apps, list(readApp)) ||
        take(key, "socials", field, socials, list(readSocial)) ||
        take(key, "dashboards", field, dashboards, list(readDashboard)) ||
        take(key, "settings", field, settings, readSettings) ||
        take(key, "agentLog", field, agentLog, list(readAction));
  });
  return Workspace{
      .sites = required(std::move(sites), "sites"),
      .apps = required(std::move(apps), "apps"),
      .socials = required(std::move(socials), "socials"),
      .dashboards = required(std::move(dashboards), "dashboards"),
      .settings = required(std::move(settings), "settings"),
      .agentLog = required(std::move(agentLog), "agentLog"),
      .notes = notes ? *std::move(notes) : std::vector<Note>{},
      .dismissedEvents = dismissed ? *std::move(dismissed) : std::vector<std::string>{}};
}

TopSlice readTopSlice(od::value& value) {
  std::optional<std::string> name;
  std::optional<double> number;
  TopSlice slice;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "name", field, name, readString) || take(key, "value", field, number, readDouble) ||
        take(key, "code", field, slice.code, optional(readString));
  });
  slice.name = required(std::move(name), "name");
  slice.value = required(std::move(number), "value");
  return slice;
}

SiteTopOrigins readTopOrigins(od::value& value) {
  std::optional<std::string> siteID;
  std::optional<std::vector<TopSlice>> sources, countries;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "siteID", field, siteID, readString) ||
        take(key, "sources", field, sources, list(readTopSlice)) ||
        take(key, "countries", field, countries, list(readTopSlice));
  });
  return {.siteID = required(std::move(siteID), "siteID"),
          .sources = required(std::move(sources), "sources"),
          .countries = required(std::move(countries), "countries")};
}

AppProceedsDays::Day readProceedsDay(od::value& value) {
  std::optional<std::string> day;
  std::optional<double> amount;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "day", field, day, readString) || take(key, "value", field, amount, readDouble);
  });
  return {.day = required(std::move(day), "day"), .value = required(std::move(amount), "value")};
}

AppProceedsDays readAppProceeds(od::value& value) {
  std::optional<std::string> appID;
  std::optional<bool> approximate;
  std::optional<std::vector<AppProceedsDays::Day>> days;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "appID", field, appID, readString) ||
        take(key, "approximate", field, approximate, readBool) ||
        take(key, "days", field, days, list(readProceedsDay));
  });
  return {.appID = required(std::move(appID), "appID"),
          .days = required(std::move(days), "days"),
          .approximate = approximate.value_or(false)};
}

SnapshotProceeds readSnapshotProceeds(od::value& value) {
  std::optional<std::string> currency;
  std::optional<std::vector<AppProceedsDays>> apps;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "currency", field, currency, readCurrencyCode) ||
        take(key, "apps", field, apps, list(readAppProceeds));
  });
  return {.currency = required(std::move(currency), "currency"),
          .apps = required(std::move(apps), "apps")};
}

CustomerReview readReview(od::value& value) {
  od::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) fail("is not an object");
  std::string_view text;
  if (object.raw_json().get(text) != simdjson::SUCCESS) fail("is not an object");
  std::optional<CustomerReview> review = reviewFromJSON(text);
  if (!review) fail("is not a customer review");
  return *std::move(review);
}

NewestReviews readNewestReviews(od::value& value) {
  std::optional<std::string> appID;
  std::optional<std::vector<CustomerReview>> reviews;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "appID", field, appID, readString) ||
        take(key, "reviews", field, reviews, list(readReview));
  });
  return {.appID = required(std::move(appID), "appID"),
          .reviews = required(std::move(reviews), "reviews")};
}

Snapshot readSnapshot(od::value& value) {
  std::optional<Timestamp> refreshedAt;
  std::optional<std::vector<Site>> sites;
  std::optional<std::vector<StoreApp>> apps;
  std::optional<std::vector<SocialAccount>> socials;
  std::optional<std::vector<Dashboard>> dashboards;
  std::optional<std::vector<DataPoint>> points;
  std::optional<std::vector<Note>> notes;
  std::optional<std::vector<SiteTopOrigins>> origins;
  std::optional<SnapshotProceeds> proceeds;
  std::optional<std::vector<NewestReviews>> reviews;
  readObject(value, [&](std::string_view key, od::value& field) {
    take(key, "refreshedAt", field, refreshedAt, readTimestamp) ||
        take(key, "proceeds", field, proceeds, optional(readSnapshotProceeds)) ||
        take(key, "reviews", field, reviews, optional(list(readNewestReviews))) ||
        take(key, "notes", field, notes, optional(list(readNote))) ||
        take(key, "origins", field, origins, optional(list(readTopOrigins))) ||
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
                  .points = required(std::move(points), "points"),
                  .notes = notes ? *std::move(notes) : std::vector<Note>{},
                  .origins = origins ? *std::move(origins) : std::vector<SiteTopOrigins>{},
                  .proceeds = std::move(proceeds),
                  .reviews = reviews ? *std::move(reviews) : std::vector<NewestReviews>{}};
}

}  // namespace

Workspace decodeWorkspace(const JsonText& text, JsonReader& reader) {
  return reader.parser().read(text, readWorkspace);
}

Workspace decodeWorkspace(const JsonText& text) {
  JsonReader reader;
  return decodeWorkspace(text, reader);
}

Snapshot decodeSnapshot(const JsonText& text, JsonReader& reader) {
  return reader.parser().read(text, readSnapshot);
}

Snapshot decodeSnapshot(const JsonText& text) {
  JsonReader reader;
  return decodeSnapshot(text, reader);
}

ReadingKernel bestReadingKernel() {
  static const ReadingKernel best =
      x86_64_v3::runsHere() ? ReadingKernel::x86_64_v3 : ReadingKernel::baseline;
  return best;
}

void readPoints(const JsonText& text, JsonReader& reader,
                const std::function<void(std::size_t count)>& start,
                const std::function<void(const PointFields&)>& visit) {
  readPoints(text, reader, start, visit, bestReadingKernel());
}

void readPoints(const JsonText& text, JsonReader& reader,
                const std::function<void(std::size_t count)>& start,
                const std::function<void(const PointFields&)>& visit, ReadingKernel kernel) {
  if (kernel == ReadingKernel::x86_64_v3) {
    x86_64_v3::readPoints(text, reader, start, visit);
  } else {
    reading::readPointsWith(reader.parser().parser, text, start, visit);
  }
}

std::vector<DataPoint> decodePoints(const JsonText& text) {
  JsonReader reader;
  std::vector<DataPoint> points;
  readPoints(
      text, reader, [&](std::size_t count) { points.reserve(count); },
      [&](const PointFields& point) { points.push_back(point.toPoint()); });
  return points;
}

}  // namespace quillmar
