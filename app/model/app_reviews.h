#pragma once

// The apps' customer reviews as the window shows them: reviews.json read off the main thread
// whenever a refresh or a poll may have changed it (new points come with every refresh, the
// agent's included), and `changed` emitted once a read found something new. It also takes the
// low ratings not yet told about (low_rating_alerts.h), off the main thread too, for the
// notifications.
//
// One per model, made on first use as the model's child (`of`), so the App Store screen and the
// notifications read the same reviews. Main thread only.

#include <QObject>

#include <functional>
#include <vector>

#include "app/background/background_work.h"
#include "kit/workspace/customer_review.h"
#include "kit/workspace/workspace_store.h"

namespace quillmar {

class AppModel;

class AppReviews : public QObject {
  Q_OBJECT

 public:
  static AppReviews& of(AppModel& model);

  const StoredReviews& stored() const { return stored_; }
  // Whether the first read is in.
  bool loaded() const { return loaded_; }
  // Whether a read or a taking may still be under way.
  bool busy() const { return work_.running() > 0; }

  // Hands the untold low reviews of the tracked apps to `done` on the main thread, marking them
  // told; none when the file cannot be changed.
  void takeLowRatingAlerts(std::function<void(std::vector<CustomerReview>)> done);

 signals:
  void changed();

 private:
  AppReviews(AppModel& model, std::shared_ptr<WorkspaceStore> store);
  void load();

  AppModel& model_;
  std::shared_ptr<WorkspaceStore> store_;
  StoredReviews stored_;
  bool loaded_ = false;
  bool busy_ = false;
  bool again_ = false;
  BackgroundWork work_{this};
};

}  // namespace quillmar
