// Contrast of the theme as WCAG 2.2 measures it, in both appearances: every pair of colours the
// screens draw text or a control's outline with, computed from the theme's roles. Text needs
// 4.5 : 1 against what lies under it; focus rings and the borders of fields and switches 3 : 1.

#include <QColor>
#include <QPalette>

#include <cmath>

#include <gtest/gtest.h>

#include "ui/charts/bar_list.h"
#include "ui/theme/appearance_choice.h"
#include "ui/theme/tide.h"

namespace quillmar {
namespace {

// Relative luminance, from 0 for black to 1 for white. Each sRGB channel is first made linear, by
// a straight line near black and a power curve above it, then weighted. The weights add up to 1,
// with green counting most.
double luminance(const QColor& color) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

// The order of the arguments doesn't matter, as the lighter colour is always divided by the
// darker. The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, and
// two equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
  const double lighter = std::max(luminance(a), luminance(b));
  const double darker = std::min(luminance(a), luminance(b));
  return (lighter + 0.05) / (darker + 0.05);
}

// `color` at `opacity` laid over the opaque `under`.
QColor over(const QColor& color, double opacity, const QColor& under) {
  // The mix works on the stored channel values, not on linear light: black at 0.25 over white
  // gives 0 * 0.25 + 1 * 0.75 = 0.75. The result is opaque.
  const auto mix = [&](double top, double bottom) {
    return top * opacity + bottom * (1 - opacity);
  };
  return QColor::fromRgbF(float(mix(color.redF(), under.redF())),
                          float(mix(color.greenF(), under.greenF())),
                          float(mix(color.blueF(), under.blueF())));
}

constexpr double text = 4.5, outline = 3;

TEST(ContrastTest, EveryPairTheScreensDrawMeetsAA) {
  for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
    const auto role = [appearance](const DynamicColor& color) { return color.resolve(appearance); };
    const QColor surface = role(Tide::surface), tile = role(Tide::tile);
    // The palette is taken straight from the theme, so the test neither depends on the
    // application's current appearance nor changes it.
    const QPalette window =
        appearance == Appearance::light ? Tide::lightPalette() : Tide::darkPalette();
    const QColor field = window.color(QPalette::Base);
    // contrast() ignores alpha, so translucent fills have to be flattened onto the tile first.
    // Both opacities are the constants of the theme and the bar list, so a change to either is
    // measured here.
    const QColor highlightedRow = over(role(Tide::accent), Tide::highlightOpacity, tile);
    const QColor bar = over(role(Tide::accent), BarList::barOpacity, tile);
    // A colour pair is checked only if it has a row here, so a new use of a role needs its own.
    // The "chosen segment" row swaps the usual parts: the surface colour is the text and the
    // accent lies under it.
    const struct {
      const char* what;
      QColor on;
      QColor under;
      double needed;
    } pairs[] = {
        {"titles and body text", role(Tide::ink), surface, text},
        {"tile values, sidebar names", role(Tide::ink), tile, text},
        {"subtitles, axis labels, notes", role(Tide::muted), surface, text},
        {"tile labels, vs prior period, sidebar counts", role(Tide::muted), tile, text},
        {"rising change in the site table", role(Tide::positive), surface, text},
        {"rising change on a tile", role(Tide::positive), tile, text},
        {"falling change and errors", role(Tide::negative), surface, text},
        {"falling change on a tile", role(Tide::negative), tile, text},
        {"links", role(Tide::accent), surface, text},
        {"highlighted sidebar row", role(Tide::ink), highlightedRow, text},
        {"count on the highlighted sidebar row", role(Tide::muted), highlightedRow, text},
        {"bar-list label over its bar", role(Tide::ink), bar, text},
        {"chosen segment, menu highlight, selection", surface, role(Tide::accent), text},
        {"window text", window.color(QPalette::WindowText), window.color(QPalette::Window), text},
        {"button text", window.color(QPalette::ButtonText), window.color(QPalette::Button), text},
        {"field text", window.color(QPalette::Text), field, text},
        {"placeholder", window.color(QPalette::PlaceholderText), field, text},
        {"selected text", window.color(QPalette::HighlightedText),
         window.color(QPalette::Highlight), text},
        {"field and switch borders", role(Tide::edge), surface, outline},
        {"borders on a tile", role(Tide::edge), tile, outline},
        {"field border against its fill", role(Tide::edge), field, outline},
        {"focus ring", role(Tide::accent), surface, outline},
        {"focus ring on a tile", role(Tide::accent), tile, outline},
        {"focus ring of a field", role(Tide::accent), field, outline},
    };
    for (const auto& pair : pairs) {
      // EXPECT rather than ASSERT, so one run reports every pair that falls short, in both
      // appearances.
      EXPECT_GE(contrast(pair.on, pair.under), pair.needed)
          << pair.what << (appearance == Appearance::light ? " (light)" : " (dark)");
    }
  }
}

}  // namespace
}  // namespace quillmar
