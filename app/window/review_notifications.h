#pragma once

// One desktop notification for each new review of 1 or 2 stars ("New 2★ review of Fieldnote:
// ‘Crashes on launch’", the review's text below), when the workspace's "Notify me about new low
// ratings" is on. Whenever the window's reviews change, the low ratings not yet told about are
// taken (AppReviews::takeLowRatingAlerts): each is told once, whichever window takes it, and
// those that came while the switch was off are not told later. Clicking one opens the App
// Store screen.
//
// Owned by the main window; main thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "kit/workspace/customer_review.h"

namespace quillmar {

class AppModel;
class AppReviews;

class ReviewNotifications : public QObject {
  Q_OBJECT

 public:
  // Shows one notification: its summary, body and the target to open when clicked.
  using Send =
      std::function<void(const QString& summary, const QString& body, const QString& target)>;

  ReviewNotifications(AppModel& model, Send send, QObject* parent = nullptr);

  // How much of a review's text the notification's body shows.
  static constexpr int bodyLength = 200;

 private:
  void take();
  void tell(const std::vector<CustomerReview>& reviews);

  AppModel& model_;
  AppReviews& reviews_;
  Send send_;
};

}  // namespace quillmar
