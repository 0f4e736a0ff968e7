#pragma once

// One place numbers come from: how a refresh fetches from it, and how a person sets it up. The
// window's Sources & keys screen, the Overview's first-run card and the agent's status are all
// drawn from this description (the program's sources, in refresh order, are `dataSources` in
// kit/refresh/data_sources.h), so a new source brings its client, its keyring items and one
// descriptor, and no window code.
//
// A value of data and callables. The callables hold whatever their client holds (a session, a
// keychain), which must outlive the source.

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/credentials/keychain.h"
#include "kit/refresh/refresh_report.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/euro_rates.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

// One field of a source's setup form, kept in one keyring item.
struct SourceField {
  enum class Kind {
    text,     // typed in, shown as typed
    secret,   // typed in, hidden, never shown back
    keyFile,  // the text of a small file the person chooses
  };

  Keychain::Item item;
  std::string label;        // "Client ID"
  std::string placeholder;  // an example of the value; for a key file, the file dialog's filter
  Kind kind = Kind::text;
  // Whether the stored value fills the field when the form is shown (never for a secret).
  bool showStored = false;
  // The problem with a typed, trimmed, non-empty value in a sentence, or nothing when it will
  // do. Empty: any value will do. Runs on the main thread as the person types: no keyring here.
  std::function<std::optional<std::string>(const std::string& value)> check;
};

// The form that stores a source's credentials in the keyring.
struct SourceForm {
  using Values = std::map<Keychain::Item, std::string>;

  std::string title;        // "App Store Connect key"
  std::string explanation;  // where the values come from, in a sentence or two
  std::vector<SourceField> fields;
  // Whether every field must be filled; otherwise any filled ones are saved.
  bool allRequired = true;
  // The problem with the filled-in fields taken together (trimmed, empty ones left out, each
  // already passed its own check), or nothing when they will do. Empty: any will do. Runs on
  // the main thread before saving: no keyring here.
  struct Problem {
    std::string sentence;
    Keychain::Item field;  // the field to fill or mend; the form puts the focus there
  };
  std::function<std::optional<Problem>(const std::map<Keychain::Item, std::string>& values)>
      checkTogether;
  // Shown when saving is asked of a form that lacks what `allRequired` needs.
  std::string incomplete;
  std::string saveLabel;     // "Save Key"
  std::string replaceLabel;  // the same button once the source is configured: "Replace Key"
  // Checks and stores the filled-in fields (trimmed, empty ones left out), on a background
  // thread. Throws with a sentence for the person; what it refuses stores nothing it checked.
  std::function<void(Keychain& keychain, const Values& values)> save;
};

// What the keyring says of a source, as one read found it. Made by `Source::status`.
struct SourceStatus {
  bool configured = false;
  std::string sentence;  // the card's line: "Signed in (read-only)", "API key saved"
  // Why the source's sign-in cannot start yet, or nothing when it can (or it has none).
  std::optional<std::string> signInBlocked;
  // The form field that would unblock it, where one would.
  std::optional<Keychain::Item> fieldToFill;
  std::map<Keychain::Item, bool> stored;        // each form field: whether a value is kept
  std::map<Keychain::Item, std::string> shown;  // the stored values of `showStored` fields

  bool operator==(const SourceStatus&) const = default;
};

// The browser sign-ins the program knows; the window runs each.
enum class SignInKind { none, google };

struct Source {
  // One refresh as a source sees it: what to fetch, and where each report entry's points or
  // failure go. An entry is a name of the report ("Blog", "App Store ratings"); one source
  // may fill several. Used on the refresh's own thread only, one entry at a time.
  class Run {
   public:
    Run(const Workspace& workspace, int days, WorkspaceStore& store, RefreshReport& report)
        : workspace_(workspace), days_(days), store_(store), report_(report) {}

    const Workspace& workspace() const { return workspace_; }  // as loaded when it began
    int days() const { return days_; }                         // the days asked for
    const WorkspaceStore& store() const { return store_; }     // what is stored already

    // Merges `points` and lists `entry` as updated, or as failed with the merge's error. When
    // `dropped` rows of the answers were left out for impossible numbers, the entry's note says
    // how many.
    void keep(const std::string& entry, const std::vector<DataPoint>& points,
              std::size_t dropped = 0) const;
    // Lists `entry` as failed with `text` (and `shown` for the window, when it says more); a
    // later failure of the same entry replaces it.
    void fail(const std::string& entry, const std::string& text,
              const std::string& shown = {}) const;
    // Lists `entry` as failed with `error`'s description; the window shows the service's own
    // explanation where the error carries one (AnalyticsError::shownText).
    void fail(const std::string& entry, const std::exception& error) const;
    // Keeps what `fetch` returns, or lists `entry` as failed with the error it throws. `fetch`
    // adds the rows it left out for impossible numbers to its argument.
    void fetch(const std::string& entry,
               const std::function<std::vector<DataPoint>(std::size_t& dropped)>& fetch) const;
    // Fetches exchange rates with `fetch`, given the stored ones, and adds them to the store;
    // lists `entry` as updated, or as failed with the error either throws.
    void keepRates(const std::string& entry,
                   const std::function<EuroRates(const EuroRates& stored)>& fetch) const;
    // Adds the fresh reviews of each app (app id, its reviews) to the stored ones in one change
    // of reviews.json, and lists `entry` as updated with `note` when there is one (unless it
    // failed already, for another app), or as failed with the store's error.
    void keepReviews(const std::string& entry,
                     const std::vector<std::pair<std::string, std::vector<CustomerReview>>>& fresh,
                     const std::string& note = {}) const;
    // Says that the service refused the stored sign-in of the source titled `title`.
    void signInLapsed(const std::string& title) const;
    // Says that the ratings lookup does not know app `appID` in `storefront`.
    void appUnknown(const std::string& appID, const std::string& storefront) const;
    // Writes the notes Quillmar takes of what the refresh saw (note_changes.h's noteEvent) in
    // one update of the workspace as it is on disk. A store error lists `entry` as failed.
    void noteEvents(const std::string& entry, const std::function<void(Workspace&)>& note) const;
    // Puts `sentence` on the card of site `siteID` (RefreshReport's siteNotes).
    void siteNote(const std::string& siteID, const std::string& sentence) const;

   private:
    const Workspace& workspace_;
    int days_;
    WorkspaceStore& store_;
    RefreshReport& report_;
  };

  // The card of Sources & keys, e.g. "Google Analytics"; empty for a source with nothing to set
  // up, which gets no card.
  std::string title;
  // The field of the agent's status telling whether it is configured; empty for a source that
  // needs no credentials.
  std::string statusField;
  // What must be stored for it to be configured (presence only, not form).
  std::vector<Keychain::Item> required;
  std::string configuredSentence;  // the card's line once configured
  std::string missingSentence;     // and before
  // The card's line once the service has refused the stored sign-in (RefreshReport's
  // lapsedSignIns), until a new sign-in; empty for a source without a sign-in.
  std::string lapsedSentence;
  std::string hint;  // a line under it, e.g. how an agent can set it up
  SignInKind signIn = SignInKind::none;
  // Why signing in cannot start yet, from the stored items (all of the form's and the required
  // ones), or nothing when it can.
  std::function<std::optional<std::string>(const std::map<Keychain::Item, std::string>& stored)>
      signInBlocked;
  // The form field whose value is missing for the sign-in, from the same stored items, or
  // nothing; the form puts the focus there.
  std::function<std::optional<Keychain::Item>(const std::map<Keychain::Item, std::string>& stored)>
      fieldToFill;
  // The Overview's first-run step ("Connect Google Analytics"); empty: none.
  std::string firstRunStep;
  std::optional<SourceForm> form;

  // Fetches what `run` asks for and hands each entry to `run` on the calling thread; never throws.
  // Called whether or not the source is configured: it decides itself whether to pass by or to
  // let its entries fail with the client's sign-in text. The refresh's time limit is a
  // RequestDeadline of the calling thread; threads a source starts must take it over.
  std::function<void(const Run& run)> refresh;

  // Whether every required item is stored. Blocks on the keyring; never throws.
  bool isConfigured(const Keychain& keychain) const;
  // Everything the window shows of it, from one read of its items. Blocks on the keyring;
  // never throws.
  SourceStatus status(const Keychain& keychain) const;
  // Whether `report` says the service refused the sign-in `status` found stored.
  bool signInLapsed(const SourceStatus& status, const RefreshReport& report) const {
    return status.configured && !lapsedSentence.empty() && report.lapsedSignIns.contains(title);
  }
};

}  // namespace quillmar
