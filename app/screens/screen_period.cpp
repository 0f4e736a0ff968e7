#include "app/screens/screen_period.h"

#include <algorithm>
#include <utility>

#include "app/screens/period_text.h"
#include "kit/agent/period_answer.h"
#include "kit/workspace/delivered_period.h"
#include "kit/workspace/percent_change.h"

namespace quillmar {

ScreenRange ScreenRange::of(const RangeChoice& choice, DayKey today) {
  return {choice.period(today), choice.compared(today), rangeName(choice, today), today,
          choice.custom.has_value()};
}

ScreenRange::ScreenRange(const Period& period)
    : ScreenRange(period, period.before(), dayCountText(period.length()),
                  DayKey(period.last + std::chrono::days{1})) {}

ScreenRange::ScreenRange(Period period, std::optional<Period> compared, QString name, DayKey today,
                         bool custom)
    : period(period), compared(compared), name(std::move(name)), today(today), custom(custom) {}

QString rangeTitle(const ScreenRange& range) {
  const int days = range.period.length();
  const QString shown = range.custom ? periodText(range.period, range.today) : lastDaysText(days);
  if (!range.compared) return shown;
  if (!range.custom && *range.compared == range.period.before()) {
    return days == 1 ? shown + QStringLiteral(" vs the day before")
                     : QStringLiteral("%1 vs the %2 before").arg(shown).arg(days);
  }
  return shown + QStringLiteral(" vs ") + periodText(*range.compared, range.today);
}

QString periodLabel(const QString& name, int days) {
  return name + QStringLiteral(" \u00b7 ") + dayCountText(days);
}

PeriodTile rangeTile(const QString& name, double value, double previous, const ScreenRange& range,
                     const std::optional<std::string>& firstDay) {
  PeriodTile tile{.label = QStringLiteral("%1 \u00b7 %2").arg(name, range.name),
                  .value = value,
                  .previous = previous};
  // Nothing stored at all: the screen says so as a whole, and the tiles show no change.
  const std::optional<DayKey> from = numbersFrom(firstDay);
  QString note;
  if (from) {
    const Period& earliest = range.compared ? *range.compared : range.period;
    note = noNumbersText(earliest, from, range.today);
  }
  if (!range.compared) {
    tile.changeShown = false;
    tile.against = note;
    return tile;
  }
  tile.against = comparedText(range.compared, range.today);
  if (!note.isEmpty()) tile.against += QStringLiteral(" \u00b7 ") + note;
  tile.changeShown = changeComparable(range.compared, from);
  return tile;
}

ScreenRange deliveredRange(const ScreenRange& range, const Period& delivered) {
  const std::chrono::days late = range.period.last - delivered.last;
  if (late.count() <= 0) return range;
  ScreenRange shown = range;
  if (range.custom) {
    // Nothing of the person's period delivered yet: it stays as picked.
    if (delivered.last < range.period.first) return range;
    shown.period = {range.period.first, delivered.last};
    if (range.compared) {
      shown.compared = Period{range.compared->first,
                              std::max(range.compared->first, range.compared->last - late)};
    }
  } else {
    shown.period = delivered;
    if (range.compared)
      shown.compared = Period{range.compared->first - late, range.compared->last - late};
  }
  return shown;
}

PeriodTile periodTile(const QString& name, double value, double previous, const ScreenRange& range,
                      const ScreenRange& delivered, const std::optional<std::string>& firstDay) {
  PeriodTile tile = rangeTile(name, value, previous, delivered, firstDay);
  if (delivered.period != range.period) tile.compared = delivered.period;
  return tile;
}

PeriodTile totalTile(const DailyTotals& totals, Metric metric,
                     const std::optional<std::string>& subject, const ScreenRange& range,
                     const QString& name) {
  const std::set<std::string> subjects =
      subject ? std::set<std::string>{*subject} : std::set<std::string>{};
  const ScreenRange shown = deliveredRange(range, deliveredPeriod(totals, metric, range.period));
  return periodTile(name, totals.sum(metric, subject, shown.period),
                    shown.compared ? totals.sum(metric, subject, *shown.compared) : 0, range, shown,
                    totals.firstDay(metric, subjects));
}

std::vector<double> deliveredValues(std::vector<double> values, const Period& range,
                                    const Period& delivered) {
  const auto kept = std::max<std::ptrdiff_t>(0, (delivered.last - range.first).count() + 1);
  if (std::size_t(kept) < values.size()) values.resize(std::size_t(kept));
  return values;
}

std::string csvPeriodName(const Period& period) {
  if (period.first == period.last) return period.firstKey();
  return period.firstKey() + " to " + period.lastKey();
}

QString metricLabel(Metric metric) {
  const std::string_view text = label(metric);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace quillmar
