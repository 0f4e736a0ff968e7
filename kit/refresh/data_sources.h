#pragma once

// The sources this program refreshes from, in the order a refresh asks them: the Google
// Analytics sites (all at once), then their Search Console queries, then App Store Connect
// downloads, then App Store ratings.
// A new source is a client, the keyring items it reads and one maker here: the window and the
// agent's status draw everything else from the descriptor.
//
// Each maker keeps its client (and `keychain`), whose session and keychain must outlive the
// source. A source's refresh blocks its caller.

#include <optional>
#include <vector>

#include "kit/credentials/keychain.h"
#include "kit/platform/services.h"
#include "kit/refresh/source.h"
#include "kit/sources/app_store_connect.h"
#include "kit/sources/app_store_ratings.h"
#include "kit/sources/euro_rates_feed.h"
#include "kit/sources/google_analytics.h"
#include "kit/sources/search_console.h"

namespace quillmar {

// Every active site with a property, one entry each under the site's name, fetched side by
// side and kept as they finish. Without a Google sign-in each such site fails with its text.
Source googleAnalyticsSource(GoogleAnalytics ga);

// The Google search queries of every active site with an address that a Search Console
// property of the signed-in account covers, one entry each under the site's name and
// " (Search Console)", for the last SearchConsole::refetchDays days. Passed by without a
// Google sign-in in `keychain` (the Google Analytics source says so). A sign-in without
// Search Console's consent, or an address no property covers, fails nothing: the site's card
// gets a note.
Source searchConsoleSource(SearchConsole console, const Keychain& keychain);

// "App Store downloads" of the workspace's apps, for the days not stored yet and the last few.
// Passed by without an entry while no key is stored in `keychain` or there are no apps. When
// the downloaded reports held proceeds and `rates` is given, "Exchange rates" follows: the
// rates those proceeds convert at, added to the stored ones.
Source appStoreDownloadsSource(AppStoreConnect asc, const Keychain& keychain,
                               std::optional<EuroRatesFeed> rates = std::nullopt);

// "App Store reviews": the customer reviews of the workspace's apps newer than those stored, read
// with the same key as the downloads (passed by without it, or without apps). A key whose role
// may not read reviews fails nothing: the entry's note says so once, and no more apps are asked.
Source appStoreReviewsSource(AppStoreConnect asc, const Keychain& keychain);

// "App Store ratings" of the workspace's apps; needs no credentials. No apps: no entry.
Source appStoreRatingsSource(AppStoreRatings ratings);

// The five above, in refresh order, their clients on `services`.
std::vector<Source> dataSources(const Services& services);

}  // namespace quillmar
