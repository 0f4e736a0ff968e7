#include "app/screens/settings_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "app/screens/form_parts.h"
#include "app/screens/money_text.h"
#include "kit/changes/settings_changes.h"
#include "kit/cloudkit/cloud_publisher.h"
#include "kit/workspace/shown_currencies.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/themed_label.h"
#include "ui/widgets/toggle_switch.h"

namespace quillmar {
namespace {

// A stepper of whole numbers that shows only its arrows: the label beside it says the value.
class Arrows : public QSpinBox {
 public:
  explicit Arrows(QWidget* parent) : QSpinBox(parent) { lineEdit()->setVisible(false); }

 protected:
  // Without a frame or a text the style shows no focus: the stepper draws its own ring, as the
  // window's other drawn controls do.
  void paintEvent(QPaintEvent* event) override {
    QSpinBox::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Tide::accent.resolve(palette()), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
  }
  void focusInEvent(QFocusEvent* event) override {
    QSpinBox::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QSpinBox::focusOutEvent(event);
    update();
  }
};

}  // namespace

SettingsView::SettingsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(10);
  setFixedWidth(formWidth);

  // The headings are the places the agents' and the refresh's messages name ("Settings →
  // Agents").
  addHeading(QStringLiteral("Agents"));
  agentsCanWrite_ = addSwitch(&Settings::agentsCanWrite);
  agentsCanSetKeys_ = addSwitch(&Settings::agentsCanSetKeys);
  addHeading(QStringLiteral("iPhone"));
  shareWithIPhone_ = addSwitch(&Settings::shareWithIPhone);
  setUpNote_ = new ThemedLabel(QStringLiteral("Set up on Sources & keys"),
                               Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this);
  setUpNote_->hide();
  layout->addWidget(setUpNote_);
  addHeading(QStringLiteral("Notifications"));
  notifyChanges_ = addSwitch(&Settings::notifyChanges);
  notifyLowRatings_ = addSwitch(&Settings::notifyLowRatings);
  addHeading(QStringLiteral("Refresh"));

  // A stepper with its label beside it: "Daily refresh at 9:00 AM" and the up and down arrows.
  auto* hourRow = new QHBoxLayout;
  hourRow->setSpacing(8);
  refreshHourLabel_ =
      new ThemedLabel(QString(), Tide::textStyle(Tide::TextStyle::body), Tide::ink, this);
  refreshHour_ = new Arrows(this);
  refreshHour_->setRange(Settings::refreshHours.lowest, Settings::refreshHours.highest);
  refreshHour_->setSingleStep(1);
  refreshHour_->setWrapping(false);
  refreshHour_->setKeyboardTracking(false);
  refreshHour_->setFrame(false);
  refreshHour_->setFixedWidth(stepperWidth);
  refreshHourLabel_->setBuddy(refreshHour_);
  connect(refreshHour_, &QSpinBox::valueChanged, this, [this](int hour) {
    showHour(hour);
    write([hour](const ChangeRecorder& recorder) { setRefreshHour(recorder, hour); });
  });
  hourRow->addWidget(refreshHourLabel_);
  hourRow->addWidget(refreshHour_);
  hourRow->addStretch(1);
  layout->addLayout(hourRow);
  addCurrencyChoice();

  // "Sign in to Google in Settings → Sources & keys.": the sign-in and keys live on that screen
  // of the main window, one press away.
  layout->addSpacing(6);
  // "&&": a single ampersand would mark the next letter as the button's mnemonic.
  sources_ = new QPushButton(QStringLiteral("Sources && keys…"), this);
  sources_->setAccessibleName(QStringLiteral("Sources & keys…"));
  sources_->setToolTip(QStringLiteral("Sign in to Google and add App Store Connect keys"));
  connect(sources_, &QPushButton::clicked, this, &SettingsView::sourcesRequested);
  auto* sourcesRow = new QHBoxLayout;
  sourcesRow->addWidget(sources_);
  sourcesRow->addStretch(1);
  layout->addLayout(sourcesRow);
  layout->addStretch(1);

  connect(&model_, &AppModel::workspaceChanged, this, &SettingsView::showSettings);
  showSettings();
}

void SettingsView::addHeading(const QString& text) {
  auto* heading =
      new ThemedLabel(text, Tide::textStyle(Tide::TextStyle::headline), Tide::ink, this);
  heading->setAccessibleName(text);
  // A little air above every heading but the first.
  if (layout()->count() > 0) static_cast<QVBoxLayout*>(layout())->addSpacing(6);
  layout()->addWidget(heading);
}

QCheckBox* SettingsView::addSwitch(bool Settings::*field) {
  const std::string_view label = switchLabel(field);
  auto* box = new ToggleSwitch(QString::fromUtf8(label.data(), qsizetype(label.size())), this);
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
    write([field, on](const ChangeRecorder& recorder) { setSwitch(recorder, field, on); });
  });
  layout()->addWidget(box);
  return box;
}

void SettingsView::addCurrencyChoice() {
  addHeading(QStringLiteral("Money"));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  auto* label = new ThemedLabel(QStringLiteral("Show money in"),
                                Tide::textStyle(Tide::TextStyle::body), Tide::ink, this);
  currency_ = new QComboBox(this);
  currency_->setAccessibleName(QStringLiteral("Show money in"));
  currency_->setToolTip(
      QStringLiteral("Proceeds in other currencies are converted at the European Central Bank's "
                     "reference rate of each day"));
  label->setBuddy(currency_);
  const std::string own = desktopCurrency();
  currency_->addItem(QStringLiteral("This computer's currency (%1)").arg(fromUtf8(own)), QString());
  for (const std::string& code : shownCurrencies(model_.rates())) {
    const QString name = currencyName(code);
    const QString text = fromUtf8(code);
    currency_->addItem(name.isEmpty() ? text : text + QStringLiteral(" – ") + name, text);
  }
  connect(currency_, &QComboBox::activated, this, [this](int index) {
    const QString code = currency_->itemData(index).toString();
    const std::optional<std::string> currency =
        code.isEmpty() ? std::nullopt : std::optional(code.toStdString());
    write([currency](const ChangeRecorder& recorder) { setMoneyCurrency(recorder, currency); });
  });
  row->addWidget(label);
  row->addWidget(currency_, 1);
  layout()->addItem(row);
}

void SettingsView::write(AppModel::Change change) {
  // Until the change is made and the model has read the file the control keeps the value just
  // chosen; then it shows what the file holds. A failed write is not shown otherwise: it changed
  // nothing, so no change signal comes and the control goes back to the stored value here.
  model_.change(std::move(change), [view = QPointer(this)](const std::string&) {
    if (view) view->showSettings();
  });
}

void SettingsView::showSettings() {
  const Settings& settings = model_.workspace().settings;
  for (auto [box, on] : {std::pair{agentsCanWrite_, settings.agentsCanWrite},
                         std::pair{agentsCanSetKeys_, settings.agentsCanSetKeys},
                         std::pair{shareWithIPhone_, settings.shareWithIPhone},
                         std::pair{notifyChanges_, settings.notifyChanges},
                         std::pair{notifyLowRatings_, settings.notifyLowRatings}}) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  }
  const QSignalBlocker quiet(refreshHour_);
  refreshHour_->setValue(settings.refreshHour);
  showHour(settings.refreshHour);
  const QString code = fromUtf8(settings.moneyCurrency.value_or(std::string()));
  // A code the list lacks (chosen by hand in the file) is shown as it is.
  if (currency_->findData(code) < 0) currency_->addItem(code, code);
  currency_->setCurrentIndex(currency_->findData(code));
}

void SettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  recheckCloud();
}

void SettingsView::recheckCloud() {
  work_.run([&keychain = model_.services().keychain()] { return cloudPublisherIsReady(keychain); },
            [this](bool ready) {
              setUpNote_->setVisible(!ready);
              emit cloudStateRead();
            });
}

void SettingsView::showHour(int hour) {
  const QString text = QStringLiteral("Daily refresh at %1").arg(Tide::clockHour(hour));
  refreshHourLabel_->setText(text);
  refreshHour_->setAccessibleName(text);
}

}  // namespace quillmar
