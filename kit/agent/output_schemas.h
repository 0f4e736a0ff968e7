#pragma once

// What the read tools answer, as the JSON Schemas their "outputSchema" declares: hosts that
// show or pass on only the structured content (and clients that validate it) learn each
// field's type from here. The schemas use only keywords that mean the same in JSON Schema
// 2020-12 (the protocol's default dialect) and in draft-07, so both eras' clients read the same
// object. A change to what a read tool answers changes its schema here as well; the tests
// validate every read tool's answer against it. Built once; safe from any thread.

#include <nlohmann/json.hpp>

namespace quillmar {

// The schema of each read tool's result object.
const nlohmann::json& statusOutput();
const nlohmann::json& sitesOutput();
const nlohmann::json& appsOutput();
const nlohmann::json& dashboardsOutput();
const nlohmann::json& metricRowsOutput();
const nlohmann::json& comparisonOutput();
const nlohmann::json& propertiesOutput();
const nlohmann::json& findingsOutput();
const nlohmann::json& notesOutput();

// list_reviews: the reviews, with the texts written by the public marked as untrusted.
const nlohmann::json& reviewsOutput();

}  // namespace quillmar
