#include "app/window/review_notifications.h"

#include <QPointer>

#include "app/model/app_model.h"
#include "app/model/app_reviews.h"
#include "kit/insights/low_rating_alerts.h"

namespace quillmar {

ReviewNotifications::ReviewNotifications(AppModel& model, Send send, QObject* parent)
    : QObject(parent), model_(model), reviews_(AppReviews::of(model)), send_(std::move(send)) {
  connect(&reviews_, &AppReviews::changed, this, &ReviewNotifications::take);
  if (reviews_.loaded()) take();
}

void ReviewNotifications::take() {
  // The answer comes through the reviews, which may outlive this.
  reviews_.takeLowRatingAlerts([self = QPointer(this)](std::vector<CustomerReview> reviews) {
    if (self) self->tell(reviews);
  });
}

void ReviewNotifications::tell(const std::vector<CustomerReview>& reviews) {
  const Workspace& workspace = model_.workspace();
  if (!workspace.settings.notifyLowRatings) return;
  for (const CustomerReview& review : reviews) {
    std::string name = review.appID;
    for (const StoreApp& app : workspace.apps) {
      if (app.id == review.appID) name = app.name;
    }
    QString body = QString::fromStdString(review.body);
    if (body.size() > bodyLength) body = body.left(bodyLength - 1) + QChar(0x2026);
    send_(QString::fromStdString(lowRatingAlertText(review, name)), body, QStringLiteral("apps"));
  }
}

}  // namespace quillmar
