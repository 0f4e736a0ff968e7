#pragma once

// The series a stacked chart draws when it is given more than it can tell apart by colour:
// the palette has seven colours, so past seven series, or when two series share a colour, the
// six largest series whose colours differ stay as they are (in their given order) and every
// other series is added up day by day into one band "Other" on top, in a neutral colour of
// its own. A colour then never appears twice in one chart, and the legend follows. Pure; any
// thread.

#include <vector>

#include "ui/charts/stacked_chart.h"
#include "ui/theme/dynamic_color.h"

namespace quillmar {

// The series as drawn: `series` unchanged when their colours are distinct and there are at
// most as many as the palette has colours.
std::vector<Series> foldedSeries(std::vector<Series> series);

inline constexpr std::size_t largestKept = 6;
// A neutral apart from every palette colour (the palette's grey included) in both appearances.
inline constexpr DynamicColor otherSeriesColor{qRgb(85, 112, 112), qRgb(96, 118, 122)};
inline constexpr char otherSeriesID[] = "\x1fother";  // no site or app id holds a control character

}  // namespace quillmar
