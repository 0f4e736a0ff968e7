#pragma once

// One place numbers come from, as the refresher and the agent's status see it: its name,
// whether the credentials it needs are stored, and how it refreshes into the store. The
// program's sources, in the order a refresh asks them, are `dataSources` (kit/refresh/data_sources.h).
//
// A value of callables. They hold whatever their client holds (a session, a keychain), which
// must outlive the source.

#include <functional>
#include <string>
#include <vector>

#include "kit/refresh/refresh_report.h"
#include "kit/workspace/data_point.h"
#include "kit/workspace/workspace.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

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

    // Merges `points` and lists `entry` as updated, or as failed with the merge's error.
    void keep(const std::string& entry, const std::vector<DataPoint>& points) const;
    // Lists `entry` as failed with `text`; a later failure of the same entry replaces it.
    void fail(const std::string& entry, const std::string& text) const;
    // Keeps what `fetch` returns, or lists `entry` as failed with the error it throws.
    void fetch(const std::string& entry,
               const std::function<std::vector<DataPoint>()>& fetch) const;

   private:
    const Workspace& workspace_;
    int days_;
    WorkspaceStore& store_;
    RefreshReport& report_;
  };

  std::string name;  // as the sources screen titles it, e.g. "Google Analytics"
  // The field of the agent's status telling whether it is configured; empty for a source that
  // needs no credentials.
  std::string statusField;
  // Whether every credential it needs is stored; presence only. Never throws.
  std::function<bool()> isConfigured;
  // Fetches what `run` asks for and hands each entry to `run` on the calling thread; never throws.
  // Called whether or not the source is configured: it decides itself whether to pass by or to
  // let its entries fail with the client's sign-in text. The refresh's time limit is a
  // RequestDeadline of the calling thread; threads a source starts must take it over.
  std::function<void(const Run& run)> refresh;
};

}  // namespace quillmar
