#pragma once

// The plain sentence of a finding ("Northwind Docs had 3,120 visitors on Tuesday, about 2.4× a
// usual Tuesday (≈1,300).") in the number and day formats the caller gives: the window passes
// its theme's locale-aware ones, tests and tools the plain English defaults. Pure; safe from
// any thread as long as the formats are.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "kit/insights/finding.h"

namespace quillmar {

struct FindingFormats {
  // A number as people read it: grouped, with the fraction digits it has (1,300; 2.4; 4.6).
  std::function<std::string(double)> number = plainNumber;
  // The full name of a day of the week: "Tuesday".
  std::function<std::string(std::chrono::sys_days)> weekday = englishWeekday;
  // The name of a country from its ISO 3166-1 code ("DE"): its English name ("Germany"), or the
  // code itself when it names no country.
  std::function<std::string(std::string_view)> country = englishCountry;

  static std::string plainNumber(double value);
  static std::string englishWeekday(std::chrono::sys_days day);
  static std::string englishCountry(std::string_view code);
};

// The sentence of `finding` (its `sentence` field is not read).
std::string findingSentence(const Finding& finding, const FindingFormats& formats);

}  // namespace quillmar
