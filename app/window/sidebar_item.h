#pragma once

// What the sidebar of the main window can select: one of the fixed screens, a dashboard or a
// site (these two carry their id). Equal when the kind and the id are; hashable. A value.

#include <cstddef>
#include <functional>
#include <string>

namespace quillmar {

struct SidebarItem {
  enum class Kind { overview, apps, dashboard, agents, sources, site };

  Kind kind = Kind::overview;
  std::string id;  // the dashboard's or the site's id; empty for the fixed screens

  static SidebarItem overview() { return {Kind::overview, {}}; }
  static SidebarItem apps() { return {Kind::apps, {}}; }
  static SidebarItem dashboard(std::string id) { return {Kind::dashboard, std::move(id)}; }
  static SidebarItem agents() { return {Kind::agents, {}}; }
  static SidebarItem sources() { return {Kind::sources, {}}; }
  static SidebarItem site(std::string id) { return {Kind::site, std::move(id)}; }

  bool operator==(const SidebarItem&) const = default;
};

}  // namespace quillmar

template <>
struct std::hash<quillmar::SidebarItem> {
  std::size_t operator()(const quillmar::SidebarItem& item) const noexcept {
    return std::hash<std::string>{}(item.id) * 31 + std::size_t(item.kind);
  }
};
