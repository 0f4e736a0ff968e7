#include "kit/refresh/source.h"

#include "kit/network/analytics_error.h"
#include "kit/refresh/refresher.h"

namespace quillmar {

namespace {

std::string droppedRows(std::size_t count) {
  return count == 1 ? "1 row with an impossible number was left out."
                    : std::to_string(count) + " rows with impossible numbers were left out.";
}

}  // namespace

void Source::Run::keep(const std::string& entry, const std::vector<DataPoint>& points,
                       std::size_t dropped) const {
  try {
    store_.merge(points, Refresher::retentionDays);
  } catch (const std::exception& error) {
    fail(entry, error);
    return;
  }
  report_.updated.push_back(entry);
  report_.points += std::int64_t(points.size());
  if (dropped > 0) report_.notes[entry] = droppedRows(dropped);
}

void Source::Run::noteEvents(const std::string& entry,
                             const std::function<void(Workspace&)>& note) const {
  try {
    store_.update(note);
  } catch (const std::exception& error) {
    fail(entry, error);
  }
}

void Source::Run::fail(const std::string& entry, const std::string& text,
                       const std::string& shown) const {
  report_.failed[entry] = text;
  if (shown.empty() || shown == text) {
    report_.shown.erase(entry);
  } else {
    report_.shown[entry] = shown;
  }
}

void Source::Run::fail(const std::string& entry, const std::exception& error) const {
  const auto* analytics = dynamic_cast<const AnalyticsError*>(&error);
  fail(entry, error.what(), analytics ? analytics->shownText() : std::string());
}

void Source::Run::fetch(
    const std::string& entry,
    const std::function<std::vector<DataPoint>(std::size_t& dropped)>& fetch) const {
  std::vector<DataPoint> points;
  std::size_t dropped = 0;
  try {
    points = fetch(dropped);
  } catch (const std::exception& error) {
    fail(entry, error);
    return;
  }
  keep(entry, points, dropped);
}

void Source::Run::keepRates(const std::string& entry,
                            const std::function<EuroRates(const EuroRates& stored)>& fetch) const {
  try {
    store_.mergeRates(fetch(store_.loadRates()), Refresher::retentionDays);
  } catch (const std::exception& error) {
    fail(entry, error);
    return;
  }
  report_.updated.push_back(entry);
}

void Source::Run::keepReviews(
    const std::string& entry,
    const std::vector<std::pair<std::string, std::vector<CustomerReview>>>& fresh,
    const std::string& note) const {
  try {
    store_.updateReviews([&](StoredReviews& reviews) {
      for (const auto& [app, each] : fresh) reviews.add(app, each);
    });
  } catch (const std::exception& error) {
    fail(entry, error);
    return;
  }
  // An app that failed keeps the entry failed; the others' reviews are kept all the same.
  if (report_.failed.contains(entry)) return;
  report_.updated.push_back(entry);
  if (!note.empty()) report_.notes[entry] = note;
}

void Source::Run::signInLapsed(const std::string& title) const {
  report_.lapsedSignIns.insert(title);
}

void Source::Run::appUnknown(const std::string& appID, const std::string& storefront) const {
  report_.unknownApps[appID] = storefront;
}

void Source::Run::siteNote(const std::string& siteID, const std::string& sentence) const {
  report_.siteNotes[siteID] = sentence;
}

bool Source::isConfigured(const Keychain& keychain) const {
  return keychain.holdsAll(required);
}

SourceStatus Source::status(const Keychain& keychain) const {
  // Each item is read once, whether required, a field, or both.
  std::map<Keychain::Item, std::string> stored;
  auto look = [&](Keychain::Item item) {
    if (stored.contains(item)) return;
    if (std::optional<std::string> value = keychain.read(item)) stored[item] = std::move(*value);
  };
  for (const Keychain::Item item : required) look(item);
  if (form) {
    for (const SourceField& field : form->fields) look(field.item);
  }

  SourceStatus status;
  status.configured = true;
  for (const Keychain::Item item : required) status.configured &= stored.contains(item);
  status.sentence = status.configured ? configuredSentence : missingSentence;
  if (signInBlocked) status.signInBlocked = signInBlocked(stored);
  if (fieldToFill) status.fieldToFill = fieldToFill(stored);
  if (form) {
    for (const SourceField& field : form->fields) {
      const auto value = stored.find(field.item);
      const bool kept = value != stored.end() && !value->second.empty();
      status.stored[field.item] = kept;
      if (kept && field.showStored && field.kind != SourceField::Kind::secret) {
        status.shown[field.item] = value->second;
      }
    }
  }
  return status;
}

}  // namespace quillmar
