#include "app/model/app_reviews.h"

#include "app/model/app_model.h"
#include "kit/insights/low_rating_alerts.h"

namespace quillmar {

AppReviews& AppReviews::of(AppModel& model) {
  if (auto* found = model.findChild<AppReviews*>(QString(), Qt::FindDirectChildrenOnly))
    return *found;
  return *new AppReviews(model, model.sharedStore());
}

AppReviews::AppReviews(AppModel& model, std::shared_ptr<WorkspaceStore> store)
    : QObject(&model), model_(model), store_(std::move(store)) {
  connect(&model_, &AppModel::pointsChanged, this, &AppReviews::load);
  connect(&model_, &AppModel::refreshFinished, this, &AppReviews::load);
  connect(&model_, &AppModel::workspaceChanged, this, &AppReviews::load);
  load();
}

void AppReviews::load() {
  if (busy_) {
    again_ = true;
    return;
  }
  busy_ = true;
  work_.run([store = store_] { return store->loadReviews(); },
            [this](StoredReviews read) {
              busy_ = false;
              if (std::exchange(again_, false)) return load();
              if (std::exchange(loaded_, true) && read == stored_) return;
              stored_ = std::move(read);
              emit changed();
            });
}

void AppReviews::takeLowRatingAlerts(std::function<void(std::vector<CustomerReview>)> done) {
  work_.run(
      [store = store_, workspace = model_.workspace()] {
        try {
          return quillmar::takeLowRatingAlerts(*store, workspace);
        } catch (const std::exception&) {
          return std::vector<CustomerReview>{};  // told at the next chance
        }
      },
      std::move(done));
}

}  // namespace quillmar
