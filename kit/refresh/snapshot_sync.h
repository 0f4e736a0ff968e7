#pragma once

// Publishes the phone snapshot to the user's private cloud database: one record,
// "latest-snapshot" of type "Snapshot" in the zone "Analytics", replaced on every publish, with
// the time of the refresh and the snapshot's JSON file as an asset. Also offers the reading
// side the phone uses (latest, subscribe, account status).
//
// Cloud access needs a build signed with the cloud entitlement. This Linux build has none, so
// the publisher made by the default constructor is disabled and every cloud operation throws
// AnalyticsError::notAllowed("iCloud sync needs a signed build with the iCloud entitlement.").
//
// Operations of one publisher are serialised: one at a time, in call order. Errors of the
// database (CloudError) are passed on.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kit/refresh/cloud_database.h"
#include "kit/workspace/snapshot.h"

namespace quillmar {

class SnapshotSync {
 public:
  static constexpr std::string_view defaultContainerID = "iCloud.app.quillmar.Quillmar";
  static constexpr std::string_view zone = "Analytics";
  static constexpr std::string_view recordType = "Snapshot";
  static constexpr std::string_view recordName = "latest-snapshot";
  static constexpr std::string_view subscriptionID = "snapshot-changes";

  // The build's own publisher for `containerID`: enabled only when the build carries the cloud
  // entitlement, which this Linux build never does.
  explicit SnapshotSync(std::string containerID = std::string(defaultContainerID));
  // A publisher over `database` (disabled when it is null) that writes its temporary files to
  // `temporaryFolder`.
  SnapshotSync(std::string containerID, std::shared_ptr<CloudDatabase> database,
               std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path());

  const std::string& containerID() const { return containerID_; }
  bool isEnabled() const { return database_ != nullptr; }

  // Saves the zone, then the record with the snapshot's time and JSON file. The temporary file
  // is removed whether the save succeeds or not.
  void publish(const Snapshot& snapshot);
  void ensureZone();

  void subscribe();
  // The published snapshot, or nothing when none has been published yet.
  std::optional<Snapshot> latest();
  // Whether the user's cloud account can be used; false on any error.
  bool accountAvailable();

 private:
  void ensureZoneLocked();
  CloudDatabase& database();

  std::string containerID_;
  std::shared_ptr<CloudDatabase> database_;
  std::filesystem::path temporaryFolder_;
  std::mutex mutex_;
};

}  // namespace quillmar
