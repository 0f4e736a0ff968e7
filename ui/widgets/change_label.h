#pragma once

// The text of a change between two period totals: a signed whole percentage such as "+12%" or
// "−25%" (with the minus sign U+2212), "new" when there was nothing before and now there is,
// "–" (an en dash) when there is nothing on either side. Pure; safe from any thread.

#include <string>

namespace quillmar {

struct ChangeLabel {
  enum class Tone { muted, positive, negative };

  std::string text;  // UTF-8
  Tone tone = Tone::muted;

  bool operator==(const ChangeLabel&) const = default;
};

// The change from `previous` to `current`, rounded to a whole per cent with halves away from
// zero; zero change counts as positive. A `previous` of zero or less has no percentage. A
// change that is not a finite number or does not fit 64 bits (only for inputs no count can
// have) also prints "–".
ChangeLabel changeLabel(double current, double previous);

}  // namespace quillmar
