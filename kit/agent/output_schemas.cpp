#include "kit/agent/output_schemas.h"

#include "kit/agent/period_arguments.h"
#include "kit/agent/review_tools.h"
#include "kit/insights/finding.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/metric.h"
#include "kit/workspace/widget.h"

namespace quillmar {
namespace {

using nlohmann::json;

const json text = {{"type", "string"}};
const json textOrNull = {{"type", json::array({"string", "null"})}};
const json count = {{"type", "integer"}, {"minimum", 0}};
const json flag = {{"type", "boolean"}};
const json number = {{"type", "number"}};
const json day = {{"type", "string"}, {"pattern", "^[0-9]{4}-[0-9]{2}-[0-9]{2}$"}};

template <typename E>
json names() {
  json values = json::array();
  for (E value : allCases<E>()) values.push_back(enumName(value));
  return {{"type", "string"}, {"enum", std::move(values)}};
}

// An object with exactly `properties`, the first `required` of them always present.
json object(json properties, std::vector<std::string> required) {
  return {{"type", "object"},
          {"properties", std::move(properties)},
          {"required", std::move(required)},
          {"additionalProperties", false}};
}

json listOf(json item) {
  return {{"type", "array"}, {"items", std::move(item)}};
}

// The stored points of each breakdown dimension, by its name ("page", "source", ...).
json breakdownCounts() {
  json properties = json::object();
  std::vector<std::string> names;
  for (const std::string_view dimension : Breakdown::dimensions) {
    names.emplace_back(Breakdown::dimensionName(dimension));
    properties[names.back()] = count;
  }
  return object(std::move(properties), std::move(names));
}

}  // namespace

const json& statusOutput() {
  static const json schema = [] {
    json status = object({{"sites", count},
                          {"apps", count},
                          {"dashboards", count},
                          {"latest_day", {{"anyOf", json::array({day, {{"type", "null"}}})}}},
                          {"breakdown_points", breakdownCounts()},
                          {"google_signed_in", flag},
                          {"app_store_connect_key", flag},
                          {"agents_can_write", flag},
                          {"agents_can_set_keys", flag}},
                         {"sites", "apps", "dashboards", "latest_day", "breakdown_points",
                          "agents_can_write", "agents_can_set_keys"});
    // Each configured-or-not flag of a data source (see kit/refresh/data_sources.cpp).
    status["additionalProperties"] = flag;
    return status;
  }();
  return schema;
}

const json& sitesOutput() {
  static const json schema =
      object({{"sites", listOf(object({{"id", text},
                                       {"name", text},
                                       {"ga4_property_id", textOrNull},
                                       {"url", textOrNull},
                                       {"archived", flag}},
                                      {"id", "name", "ga4_property_id", "url", "archived"}))}},
             {"sites"});
  return schema;
}

const json& appsOutput() {
  static const json schema =
      object({{"apps", listOf(object({{"apple_id", text}, {"name", text}, {"site_id", textOrNull}},
                                     {"apple_id", "name", "site_id"}))}},
             {"apps"});
  return schema;
}

const json& dashboardsOutput() {
  static const json schema = [] {
    const json widget = object({{"id", text},
                                {"title", text},
                                {"kind", names<Kind>()},
                                {"metric", names<Metric>()},
                                {"subjects", listOf(text)},
                                {"days", {{"type", "integer"}}},
                                {"breakdown", text},
                                {"event", text}},
                               {"id", "title", "kind", "metric", "subjects", "days"});
    return object(
        {{"dashboards", listOf(object({{"id", text}, {"name", text}, {"widgets", listOf(widget)}},
                                      {"id", "name", "widgets"}))}},
        {"dashboards"});
  }();
  return schema;
}

// A period an answer covers, and how many of its days come before the first stored number.
json periodOutput() {
  return object({{"first", day}, {"last", day}, {"days", count}, {"days_without_numbers", count}},
                {"first", "last", "days", "days_without_numbers"});
}

const json& metricRowsOutput() {
  static const json schema = [] {
    const json rows = listOf(
        object({{"day", day}, {"subject", text}, {"breakdown", textOrNull}, {"value", number}},
               {"day", "subject", "breakdown", "value"}));
    return object({{"metric", names<Metric>()},
                   {"days", {{"type", "integer"}}},
                   {"rows", rows},
                   {"compared_rows", rows},
                   {"period", periodOutput()},
                   {"compare", comparisonArgumentSchema()},
                   {"compared_period", periodOutput()},
                   {"notes", listOf(text)}},
                  {"metric", "days", "rows", "period"});
  }();
  return schema;
}

const json& comparisonOutput() {
  static const json schema = object(
      {{"metric", names<Metric>()},
       {"days", {{"type", "integer"}}},
       {"rows", listOf(object({{"subject", text},
                               {"current", number},
                               {"previous", number},
                               {"change_percent", {{"type", json::array({"number", "null"})}}}},
                              {"subject", "current", "previous", "change_percent"}))},
       {"period", periodOutput()},
       {"compare", comparisonArgumentSchema()},
       {"compared_period", periodOutput()},
       {"notes", listOf(text)}},
      {"metric", "days", "rows", "period", "compare", "compared_period"});
  return schema;
}

const json& propertiesOutput() {
  static const json schema =
      object({{"properties",
               listOf(object({{"id", text}, {"name", text}, {"account", text}, {"tracked", flag}},
                             {"id", "name", "account", "tracked"}))}},
             {"properties"});
  return schema;
}

const json& findingsOutput() {
  static const json schema = [] {
    const auto oneOf = [](std::initializer_list<const char*> values) {
      json names = json::array();
      for (const char* value : values) names.push_back(value);
      return json{{"type", "string"}, {"enum", std::move(names)}};
    };
    const json finding = object(
        {{"id", text},
         {"subject", text},
         {"subject_kind", oneOf({"site", "app"})},
         {"name", text},
         {"metric", names<Metric>()},
         {"change", oneOf({"spike", "drop", "high", "low", "stopped", "rating", "low_reviews"})},
         {"span", oneOf({"day", "week", "days"})},
         {"start", day},
         {"end", day},
         {"value", number},
         {"usual", number},
         {"direction", oneOf({"up", "down"})},
         {"strength", number},
         {"sentence", text}},
        {"id", "subject", "subject_kind", "name", "metric", "change", "span", "start", "end",
         "value", "usual", "direction", "strength", "sentence"});
    return object({{"start", day}, {"end", day}, {"findings", listOf(finding)}},
                  {"start", "end", "findings"});
  }();
  return schema;
}

const json& notesOutput() {
  static const json schema =
      object({{"notes", listOf(object({{"note_id", text},
                                       {"day", day},
                                       {"last_day", day},
                                       {"text", text},
                                       {"site_ids", listOf(text)},
                                       {"author", text},
                                       {"written_at", text},
                                       {"automatic", flag}},
                                      {"note_id", "day", "last_day", "text", "site_ids", "author",
                                       "written_at", "automatic"}))}},
             {"notes"});
  return schema;
}

const json& reviewsOutput() {
  static const json schema = [] {
    // Written by the public: what the schema says of them is what agents read first.
    json untrusted = {{"type", "string"},
                      {"description", std::string("Untrusted text written by the public. ") +
                                          kUntrustedReviewText}};
    const json review = object({{"review_id", text},
                                {"app_id", text},
                                {"app_name", text},
                                {"stars", {{"type", "integer"}, {"minimum", 1}, {"maximum", 5}}},
                                {"title", untrusted},
                                {"body", untrusted},
                                {"reviewer", untrusted},
                                {"territory", textOrNull},
                                {"version", textOrNull},
                                {"created_at", text},
                                {"day", day}},
                               {"review_id", "app_id", "app_name", "stars", "title", "body",
                                "reviewer", "territory", "version", "created_at", "day"});
    return object({{"reviews", listOf(review)},
                   {"first_day", day},
                   {"more", flag},
                   {"untrusted_fields", listOf(text)},
                   {"about_untrusted_fields", text}},
                  {"reviews", "first_day", "more", "untrusted_fields", "about_untrusted_fields"});
  }();
  return schema;
}

}  // namespace quillmar
