#pragma once

// How the charts appear to screen readers: the trend and stacked charts as charts (named and
// described by the widgets themselves), the bar list as a list whose rows are items read as
// label and value, and the sparkline as nothing at all, since the text beside it says the same.
// Main thread only.

namespace quillmar {

// Registers the charts' accessible interfaces with Qt; every chart calls it when it is made, and
// only the first call has an effect.
void installChartAccessibility();

}  // namespace quillmar
