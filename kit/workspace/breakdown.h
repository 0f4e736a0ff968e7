#pragma once

// The labels of a point's breakdown: a dimension, a colon and the slice, e.g. "page:/about" for
// one page of a site, "platform:iPhone" for one device family of an app's downloads or
// "source:google" for the visits a site had from one referrer; and the two whole labels of an
// app's rating points. The sources write them and the screens, tools and insights read them
// through these names.

#include <array>
#include <string>
#include <string_view>

namespace quillmar::Breakdown {

inline constexpr std::string_view page = "page:";
inline constexpr std::string_view platform = "platform:";
// Where a site's visits came from, per day: the channel group ("channel:Organic Search"), the
// referring source ("source:news.ycombinator.com", "source:(direct)") and the visitor's country
// as its ISO 3166-1 code ("country:DE").
inline constexpr std::string_view channel = "channel:";
inline constexpr std::string_view source = "source:";
inline constexpr std::string_view country = "country:";
// What people searched for on Google before they saw the site ("query:quillmar pricing"), as
// Search Console reports it.
inline constexpr std::string_view query = "query:";

// The currency an app's proceeds of a day were paid out in, as its ISO 4217 code
// ("currency:EUR"): amounts in different currencies never add up without a rate.
inline constexpr std::string_view currency = "currency:";

// The slice that gathers a day's smaller slices, so the day's slices still add up.
inline constexpr std::string_view otherSlice = "(other)";
// The slice of the visits the service could not place ("(not set)": a country it did not know).
inline constexpr std::string_view unsetSlice = "(not set)";
// Whether `slice` stands for no one source, channel or country, being one of the two above.
inline constexpr bool nameless(std::string_view slice) {
  return slice == otherSlice || slice == unsetSlice;
}

// The dimensions a reader may ask for by name, without their colon: "page", "platform", ...
inline constexpr std::array<std::string_view, 6> dimensions{page,   platform, channel,
                                                            source, country,  query};
// And those an agent may ask for: the currency of proceeds too, which no screen breaks down by
// (the screens convert proceeds into one currency).
inline constexpr std::array<std::string_view, 7> readDimensions{page,    platform, channel, source,
                                                                country, query,    currency};
inline constexpr std::string_view dimensionName(std::string_view dimension) {
  return dimension.substr(0, dimension.size() - 1);
}

// An app's rating is stored as two points of the same day: the average of its stars and the
// number of ratings that average is taken over.
inline constexpr std::string_view ratingAverage = "average";
inline constexpr std::string_view ratingCount = "count";

// `dimension` (one of the prefixes above) followed by `slice`.
inline std::string label(std::string_view dimension, std::string_view slice) {
  std::string text(dimension);
  text += slice;
  return text;
}

// The slice of `label` when it belongs to `dimension`: "/about" of "page:/about".
inline std::string_view slice(std::string_view dimension, std::string_view label) {
  return label.starts_with(dimension) ? label.substr(dimension.size()) : std::string_view();
}

}  // namespace quillmar::Breakdown
