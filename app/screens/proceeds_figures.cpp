#include "app/screens/proceeds_figures.h"

#include <algorithm>
#include <numeric>
#include <set>

#include <QStringList>

#include "kit/workspace/breakdown.h"
#include "kit/workspace/delivered_period.h"

namespace quillmar {
namespace {

double sum(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0);
}

}  // namespace

QString unconvertedLine(const ConvertedDays& shown, const ConvertedDays& compared) {
  std::set<std::string> codes = shown.unconvertedCurrencies;
  codes.insert(compared.unconvertedCurrencies.begin(), compared.unconvertedCurrencies.end());
  if (codes.empty()) return {};
  QStringList texts;
  for (const std::string& code : codes) texts << QString::fromStdString(code);
  return QStringLiteral("without %1 (no rate)").arg(texts.join(QStringLiteral(", ")));
}

const MoneyView& noMoney() {
  static const EuroRates none;
  static const MoneyView euros{std::string(kEuro), none};
  return euros;
}

bool anyProceeds(const DailyTotals& totals) {
  return totals.firstDay(Metric::proceeds, {}, Breakdown::currency).has_value();
}

ProceedsTile proceedsTile(const DailyTotals& totals, const ScreenRange& range,
                          const MoneyView& money) {
  const ScreenRange delivered =
      deliveredRange(range, deliveredPeriod(totals, Metric::proceeds, range.period));
  ProceedsTile proceeds{.currency = money.currency};
  proceeds.shown =
      convertDailyProceeds(totals, {}, delivered.period.dayKeys(), money.currency, money.rates);
  if (delivered.compared) {
    proceeds.compared = convertDailyProceeds(totals, {}, delivered.compared->dayKeys(),
                                             money.currency, money.rates);
  }
  // The reports' days begin where the downloads' do: a day without proceeds earned nothing.
  std::optional<std::string> first = totals.firstDay(Metric::appDownloads, {}, Breakdown::platform);
  const std::optional<std::string> earned =
      totals.firstDay(Metric::proceeds, {}, Breakdown::currency);
  if (!first || (earned && *earned < *first)) first = earned;
  proceeds.tile = periodTile(QStringLiteral("Proceeds"), sum(proceeds.shown.values),
                             sum(proceeds.compared.values), range, delivered, first);
  if (const QString line = unconvertedLine(proceeds.shown, proceeds.compared); !line.isEmpty()) {
    // Said where the tile says what it is against: a sum that leaves amounts out is no total.
    proceeds.tile.against =
        proceeds.tile.against.isEmpty() ? line : proceeds.tile.against + " \u00b7 " + line;
  }
  return proceeds;
}

std::vector<AppProceeds> proceedsByApp(const Workspace& workspace, const DailyTotals& totals,
                                       const ScreenRange& range, const MoneyView& money) {
  const Period delivered = deliveredPeriod(totals, Metric::proceeds, range.period);
  const std::vector<std::string> days = range.period.dayKeys();
  std::vector<AppProceeds> apps;
  for (const StoreApp& app : workspace.apps) {
    AppProceeds each{.id = app.id, .name = app.name, .colorIndex = int(apps.size())};
    each.days = convertDailyProceeds(totals, {app.id}, days, money.currency, money.rates);
    each.days.values = deliveredValues(std::move(each.days.values), range.period,
                                       deliveredRange(range, delivered).period);
    apps.push_back(std::move(each));
  }
  return apps;
}

}  // namespace quillmar
