#pragma once

// An array of plain values that is either its own or lent: left where another owner keeps it
// (the mapped bytes of a point index) and read there for as long as the array holds that owner,
// which must not change the values meanwhile. Reading is the same either way; a change first
// makes a lent array its own, by copying.
//
// A value; copies of a lent array share its owner.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillmar {

template <typename T>
class LentArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  LentArray() = default;
  LentArray(std::vector<T> values) : own_(std::move(values)) {}  // NOLINT: an array is one
  LentArray(std::initializer_list<T> values) : own_(values) {}
  // The `values` that `owner` keeps, read where they lie.
  static LentArray lent(std::span<const T> values, std::shared_ptr<const void> owner) {
    LentArray array;
    array.lent_ = values;
    array.owner_ = std::move(owner);
    return array;
  }

  std::span<const T> view() const { return owner_ ? lent_ : std::span<const T>(own_); }
  bool isLent() const { return owner_ != nullptr; }
  std::size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }
  const T* data() const { return view().data(); }
  const T& operator[](std::size_t i) const { return view()[i]; }
  const T& back() const { return view().back(); }
  auto begin() const { return view().begin(); }
  auto end() const { return view().end(); }

  // The values as the array's own, to change: copied out of the owner's first when lent.
  std::vector<T>& own() {
    if (owner_) {
      own_.assign(lent_.begin(), lent_.end());
      lent_ = {};
      owner_.reset();
    }
    return own_;
  }
  T& operator[](std::size_t i) { return own()[i]; }
  void push_back(const T& value) { own().push_back(value); }
  T& back() { return own().back(); }

  bool operator==(const LentArray& other) const { return std::ranges::equal(view(), other.view()); }
  friend bool operator==(const LentArray& array, const std::vector<T>& values) {
    return std::ranges::equal(array.view(), values);
  }

 private:
  std::vector<T> own_;
  std::span<const T> lent_;
  std::shared_ptr<const void> owner_;
};

}  // namespace quillmar
