#pragma once

// An account on a social network. Read from the file and kept; nothing in Quillmar adds them.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "kit/workspace/enum_names.h"

namespace quillmar {

enum class Platform { youtube, substack, linkedin, x, instagram };

template <>
struct EnumCases<Platform> {
  static constexpr std::array<std::pair<Platform, std::string_view>, 5> table{{
      {Platform::youtube, "youtube"},
      {Platform::substack, "substack"},
      {Platform::linkedin, "linkedin"},
      {Platform::x, "x"},
      {Platform::instagram, "instagram"},
  }};
};

struct SocialAccount {
  std::string id;  // the subject of the account's data points
  Platform platform = Platform::youtube;
  std::string handle;

  bool operator==(const SocialAccount&) const = default;
};

}  // namespace quillmar
