#pragma once

// The texts of a customer review as they arrive from the App Store, made fit to keep and show:
// they are written by anyone, so a title could carry a terminal escape, a text-direction
// override that reorders what is around it, or a megabyte of text. Pure functions.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar {

// The longest texts kept of a review; longer ones are cut. The App Store takes titles of some
// fifty characters and reviews of a few thousand.
inline constexpr std::size_t kMaxReviewTitleLength = 200;
inline constexpr std::size_t kMaxReviewBodyLength = 8000;
inline constexpr std::size_t kMaxReviewerNameLength = 100;

// `text` with invalid UTF-8 replaced by U+FFFD, without control characters (C0, DEL, C1), line
// and paragraph separators or bidirectional embeddings, overrides and isolates, cut to `limit`
// characters and trimmed of white space at either end. With `lines`, line feeds stay (a CR LF
// or a lone CR becomes one) and so do tabs, each as a space.
std::string reviewText(std::string_view text, std::size_t limit, bool lines = false);

}  // namespace quillmar
