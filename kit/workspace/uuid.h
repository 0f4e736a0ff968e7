#pragma once

// A 128-bit identifier, written in its canonical 36-character upper-case form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

class Uuid {
 public:
  // A new random (version 4) identifier from the system's secure random source.
  static Uuid random();
  // Reads the 8-4-4-4-12 hexadecimal form in either letter case.
  static std::optional<Uuid> parse(std::string_view text);

  std::string string() const;
  bool operator==(const Uuid&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace quillmar
