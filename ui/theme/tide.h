#pragma once

// The colours of the application: eight named colours and the seven-colour palette that sites
// and App Store platforms take their colour from, each in a light and a dark variant. The fonts
// are in tide_fonts.h and the number and date formats in tide_formats.h. Constant values, safe
// from any thread.

#include <array>

#include "ui/theme/dynamic_color.h"
#include "kit/workspace/site.h"

namespace quillmar::Tide {

inline constexpr DynamicColor accent{qRgb(29, 110, 138), qRgb(93, 182, 210)};
inline constexpr DynamicColor ink{qRgb(14, 40, 48), qRgb(226, 238, 236)};
inline constexpr DynamicColor muted{qRgb(85, 112, 112), qRgb(136, 162, 162)};
inline constexpr DynamicColor surface{qRgb(247, 250, 249), qRgb(17, 37, 44)};
inline constexpr DynamicColor tile{qRgb(218, 228, 225), qRgb(10, 23, 28)};
inline constexpr DynamicColor line{qRgb(195, 210, 206), qRgb(33, 64, 74)};
inline constexpr DynamicColor positive{qRgb(43, 122, 87), qRgb(92, 197, 148)};
inline constexpr DynamicColor negative{qRgb(176, 80, 58), qRgb(229, 138, 114)};

inline constexpr std::array<DynamicColor, 7> palette{{
    accent,
    {qRgb(59, 164, 156), qRgb(89, 201, 191)},
    {qRgb(201, 133, 58), qRgb(227, 164, 90)},
    {qRgb(122, 108, 176), qRgb(167, 154, 224)},
    {qRgb(194, 86, 107), qRgb(229, 127, 147)},
    {qRgb(108, 143, 58), qRgb(157, 194, 102)},
    {qRgb(142, 157, 166), qRgb(159, 176, 186)},
}};

// The palette entry at `index` modulo 7, the non-negative remainder for a negative index (a
// hand-edited colour index of -1 gives the last entry).
constexpr const DynamicColor& paletteColor(long long index) {
  const long long size = static_cast<long long>(palette.size());
  return palette[static_cast<std::size_t>(((index % size) + size) % size)];
}

constexpr const DynamicColor& siteColor(const Site& site) {
  return paletteColor(site.colorIndex);
}

}  // namespace quillmar::Tide
