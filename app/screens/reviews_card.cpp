#include "app/screens/reviews_card.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "app/model/app_model.h"
#include "app/model/app_reviews.h"
#include "app/screens/form_parts.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/focus_row.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

constexpr const char* kReviewsEntry = "App Store reviews";

// The star choices: every rating, the low ones, then each number of stars.
struct StarChoice {
  QString text;
  std::set<int> stars;
};

const std::vector<StarChoice>& starChoices() {
  static const std::vector<StarChoice> choices{
      {QStringLiteral("All ratings"), {}}, {QStringLiteral("1 or 2 stars"), {1, 2}},
      {QStringLiteral("5 stars"), {5}},    {QStringLiteral("4 stars"), {4}},
      {QStringLiteral("3 stars"), {3}},    {QStringLiteral("2 stars"), {2}},
      {QStringLiteral("1 star"), {1}},
  };
  return choices;
}

QString dayOf(const CustomerReview& review) {
  const std::chrono::year_month_day day = Calendar::current().localDay(review.created);
  return QLocale().toString(
      QDate(int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))),
      QLocale::ShortFormat);
}

// One review: stars, title and day on the first line, the text under it, then app, territory
// and version. Reached with Tab; its accessible name is what a screen reader says of it.
class ReviewRow : public FocusRow {
 public:
  ReviewRow(const CustomerReview& review, const QString& appName, QWidget* parent)
      : FocusRow(parent) {
    setObjectName(QStringLiteral("review"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 5, 6, 5);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* stars = new ThemedLabel(starText(review.rating), Tide::textStyle(Tide::TextStyle::body),
                                  review.isLow() ? Tide::negative : Tide::accent, this);
    stars->setAccessibleName(QStringLiteral("%1 of 5 stars").arg(review.rating));
    top->addWidget(stars, 0, Qt::AlignTop);
    const QString title =
        review.title.empty() ? QStringLiteral("(no title)") : fromUtf8(review.title);
    QFont bold = Tide::textStyle(Tide::TextStyle::body);
    bold.setBold(true);
    auto* heading =
        new ThemedLabel(title, bold, review.title.empty() ? Tide::muted : Tide::ink, this);
    heading->setWordWrap(true);
    top->addWidget(heading, 1);
    const QString day = dayOf(review);
    top->addWidget(
        new ThemedLabel(day, Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this), 0,
        Qt::AlignTop);
    layout->addLayout(top);
    const QString body = fromUtf8(review.body);
    if (!body.isEmpty()) {
      auto* text =
          new ThemedLabel(body, Tide::textStyle(Tide::TextStyle::callout), Tide::ink, this);
      text->setWordWrap(true);
      layout->addWidget(text);
    }
    QStringList about{appName};
    if (!review.territory.empty()) about << fromUtf8(review.territory);
    if (review.version) about << QStringLiteral("Version %1").arg(fromUtf8(*review.version));
    if (!review.nickname.empty()) about << QStringLiteral("by %1").arg(fromUtf8(review.nickname));
    auto* meta = new ThemedLabel(about.join(QStringLiteral(" \u00b7 ")),
                                 Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this);
    meta->setWordWrap(true);
    layout->addWidget(meta);
    // Long texts wrap at the card's width rather than widen the screen.
    for (QLabel* label : findChildren<QLabel*>()) {
      if (label->wordWrap()) label->setMinimumWidth(1);
    }
    setAccessibleName(QStringLiteral("%1 of 5 stars: %2").arg(review.rating).arg(title));
    setAccessibleDescription(
        QStringLiteral("%1, %2. %3").arg(about.join(QStringLiteral(", ")), day, body));
  }
};

}  // namespace

QString starText(int stars) {
  QString text;
  for (int i = 1; i <= CustomerReview::highestRating; ++i)
    text += i <= stars ? QChar(0x2605) : QChar(0x2606);
  return text;
}

ReviewsCard::ReviewsCard(AppModel& model, QWidget* parent)
    : Card(QStringLiteral("Reviews"), QStringLiteral("Newest first"), new QWidget, parent),
      model_(model) {
  setAccessibleName(QStringLiteral("Reviews"));
  auto* outer = new QVBoxLayout(content());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(6);

  auto* choosers = new QHBoxLayout;
  choosers->setSpacing(8);
  apps_ = new QComboBox(content());
  apps_->setAccessibleName(QStringLiteral("Show the reviews of"));
  // A long app name must not widen the card past a small window.
  apps_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  apps_->setMinimumContentsLength(24);
  stars_ = new QComboBox(content());
  stars_->setAccessibleName(QStringLiteral("Show reviews with"));
  for (const StarChoice& choice : starChoices()) stars_->addItem(choice.text);
  choosers->addWidget(apps_);
  choosers->addWidget(stars_);
  count_ =
      new ThemedLabel(QString(), Tide::textStyle(Tide::TextStyle::caption), Tide::muted, content());
  choosers->addWidget(count_);
  choosers->addStretch(1);
  outer->addLayout(choosers);

  notice_ = new ThemedLabel(QString(), Tide::textStyle(Tide::TextStyle::callout), Tide::negative,
                            content());
  notice_->setWordWrap(true);
  notice_->hide();
  outer->addWidget(notice_);
  empty_ =
      new ThemedLabel(QString(), Tide::textStyle(Tide::TextStyle::callout), Tide::muted, content());
  empty_->setWordWrap(true);
  outer->addWidget(empty_);
  list_ = new QVBoxLayout;
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(6);
  outer->addLayout(list_);

  connect(apps_, &QComboBox::currentIndexChanged, this, &ReviewsCard::redraw);
  connect(stars_, &QComboBox::currentIndexChanged, this, &ReviewsCard::redraw);
  connect(&AppReviews::of(model_), &AppReviews::changed, this, &ReviewsCard::redraw);
  connect(&model_, &AppModel::workspaceChanged, this, [this] {
    fillAppChooser();
    redraw();
  });
  connect(&model_, &AppModel::lastReportChanged, this, &ReviewsCard::redraw);
  fillAppChooser();
  redraw();
}

void ReviewsCard::setKeySaved(std::optional<bool> saved) {
  if (saved == keySaved_) return;
  keySaved_ = saved;
  redraw();
}

void ReviewsCard::fillAppChooser() {
  const QString chosen = apps_->currentData().toString();
  const QSignalBlocker quiet(apps_);
  apps_->clear();
  apps_->addItem(QStringLiteral("All apps"), QString());
  for (const StoreApp& app : model_.workspace().apps)
    apps_->addItem(fromUtf8(app.name), fromUtf8(app.id));
  const int kept = apps_->findData(chosen);
  apps_->setCurrentIndex(kept < 0 ? 0 : kept);
}

ReviewFilter ReviewsCard::filter() const {
  ReviewFilter filter{.limit = shownReviews};
  if (const QString app = apps_->currentData().toString(); !app.isEmpty())
    filter.appIDs = {app.toStdString()};
  const int star = stars_->currentIndex();
  if (star >= 0 && std::size_t(star) < starChoices().size())
    filter.stars = starChoices()[std::size_t(star)].stars;
  return filter;
}

QString ReviewsCard::whyNone(bool anyStored) const {
  const Workspace& workspace = model_.workspace();
  if (workspace.apps.empty()) return QStringLiteral("Add an app to read what its users write.");
  if (anyStored) return QStringLiteral("No reviews match these choices.");
  const std::optional<RefreshReport>& report = model_.lastReport();
  if (report && report->notes.contains(kReviewsEntry))
    return QStringLiteral("No reviews could be read with this key.");
  if (keySaved_ == false)
    return QStringLiteral("Add your App Store Connect key to read your apps\u2019 reviews.");
  if (report && std::find(report->updated.begin(), report->updated.end(), kReviewsEntry) !=
                    report->updated.end())
    return QStringLiteral("No one has reviewed these apps yet.");
  return QStringLiteral(
      "No reviews stored yet: the next refresh reads them from App Store "
      "Connect.");
}

void ReviewsCard::redraw() {
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  const Workspace& workspace = model_.workspace();
  const StoredReviews& stored = AppReviews::of(model_).stored();
  const Calendar calendar = Calendar::current();
  const FilteredReviews found = filterReviews(stored, workspace, filter(), calendar);
  const bool anyStored = filterReviews(stored, workspace, {.limit = 1}, calendar).matching > 0;
  for (const CustomerReview& review : found.reviews) {
    QString name = fromUtf8(review.appID);
    for (const StoreApp& app : workspace.apps) {
      if (app.id == review.appID) name = fromUtf8(app.name);
    }
    auto* row = new ReviewRow(review, name, content());
    list_->addWidget(row);
    rows_.push_back(row);
  }
  // The key's lack of the role, as the last refresh found it, said once here.
  QString refusal;
  if (const std::optional<RefreshReport>& report = model_.lastReport()) {
    if (const auto note = report->notes.find(kReviewsEntry); note != report->notes.end())
      refusal = fromUtf8(note->second);
  }
  notice_->setText(refusal);
  notice_->setVisible(!refusal.isEmpty());
  empty_->setText(whyNone(anyStored));
  empty_->setVisible(found.reviews.empty());
  count_->setText(
      found.matching > found.reviews.size()
          ? QStringLiteral("The newest %1 of %2").arg(found.reviews.size()).arg(found.matching)
          : QString());
  apps_->setVisible(workspace.apps.size() > 1);
  stars_->setEnabled(anyStored);
}

}  // namespace quillmar
