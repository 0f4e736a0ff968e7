#pragma once

// A dark application palette like a dark desktop theme's, for pictures and checks made offscreen,
// where no desktop theme says which appearance is on. A plain value; main thread only.

#include <QPalette>

namespace quillmar::Tide {

QPalette darkPalette();

}  // namespace quillmar::Tide
