#pragma once

// The "Reviews" card of the App Store screen: the newest customer reviews of the tracked apps,
// each with its stars, title, text, territory, version (when known), app and day, filtered by
// app and by stars with two choosers. Review texts are written by the public and shown as plain
// text, never markup. Each review is reached with Tab and read by a screen reader as its stars,
// title, app, day and text. When there is none to show it says why: no apps, no key, a key that
// may not read reviews (the refresh's note, said once at the top of the card), nothing stored
// yet, or filters that keep none. Redrawn when the reviews, the workspace or the last refresh
// change. Main thread only.

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

#include "kit/workspace/review_filter.h"
#include "ui/widgets/card.h"

class QComboBox;
class QVBoxLayout;

namespace quillmar {

class AppModel;
class ThemedLabel;

class ReviewsCard : public Card {
  Q_OBJECT

 public:
  explicit ReviewsCard(AppModel& model, QWidget* parent = nullptr);

  // Whether an App Store Connect key is saved, once the screen knows.
  void setKeySaved(std::optional<bool> saved);

  QComboBox* appChooser() const { return apps_; }
  QComboBox* starChooser() const { return stars_; }
  // The reviews as shown, newest first: one widget each, named for screen readers.
  const std::vector<QWidget*>& rows() const { return rows_; }
  // The line said when no review is shown (hidden otherwise), and the role notice.
  const ThemedLabel& emptyText() const { return *empty_; }
  const ThemedLabel& roleNotice() const { return *notice_; }
  // The filter the choosers make.
  ReviewFilter filter() const;

  static constexpr std::size_t shownReviews = 20;

 private:
  void redraw();
  void fillAppChooser();
  QString whyNone(bool anyStored) const;

  AppModel& model_;
  QComboBox* apps_;
  QComboBox* stars_;
  ThemedLabel* notice_;
  ThemedLabel* empty_;
  ThemedLabel* count_;
  QVBoxLayout* list_;
  std::vector<QWidget*> rows_;
  std::optional<bool> keySaved_;
};

// "★★☆☆☆" for 2 stars.
QString starText(int stars);

}  // namespace quillmar
