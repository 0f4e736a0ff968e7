#include "kit/changes/dashboard_changes.h"

#include <algorithm>

#include "kit/changes/checked_text.h"
#include "kit/changes/input_limits.h"
#include "kit/changes/record_lookup.h"
#include "kit/workspace/history_days.h"
#include "kit/workspace/make_id.h"

namespace quillmar {
namespace {

// `widget`'s settings checked: the texts, the subject count and the day count.
Widget checkedWidget(const Widget& widget) {
  Widget checked = widget;
  checked.title = requiredText(widget.title, "title");
  for (const std::string& subject : widget.subjects) checkTextAsIs(subject, "site_ids");
  if (widget.subjects.size() > kMaxSubjectsPerWidget) {
    throw AnalyticsError::notAllowed("A widget draws at most " +
                                     std::to_string(kMaxSubjectsPerWidget) +
                                     " sites or apps; leave out site_ids to draw all of them.");
  }
  if (!dayCountRange.contains(widget.days)) {
    throw AnalyticsError::missing("days must be " + dayCountRange.described() + ".");
  }
  checked.breakdown = widget.breakdown ? checkedText(*widget.breakdown, "breakdown") : std::nullopt;
  checked.event = widget.event ? checkedText(*widget.event, "event") : std::nullopt;
  return checked;
}

}  // namespace

std::string createDashboard(const ChangeRecorder& recorder, const std::string& name) {
  const std::string checked = requiredText(name, "name");
  std::string id;
  recorder.record(
      "create_dashboard", "Created dashboard “" + checked + "”", [&](Workspace& workspace) {
        checkRoom(workspace.dashboards.size(), kMaxDashboards, "workspace", "dashboards");
        id = makeID(checked, idsOf(workspace.dashboards));
        workspace.dashboards.push_back({.id = id, .name = checked});
      });
  return id;
}

void renameDashboard(const ChangeRecorder& recorder, const std::string& dashboardID,
                     const std::string& name) {
  const std::string checked = requiredText(name, "name");
  recorder.record("rename_dashboard", "Renamed dashboard " + dashboardID + " to “" + checked + "”",
                  [&](Workspace& workspace) {
                    recordWithID(workspace.dashboards, dashboardID, "dashboard").name = checked;
                  });
}

void deleteDashboard(const ChangeRecorder& recorder, const std::string& dashboardID) {
  recorder.record(
      "delete_dashboard", "Deleted dashboard " + dashboardID, [&](Workspace& workspace) {
        recordWithID(workspace.dashboards, dashboardID, "dashboard");
        std::erase_if(workspace.dashboards,
                      [&](const Dashboard& dashboard) { return dashboard.id == dashboardID; });
      });
}

std::string addWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                      const Widget& widget) {
  Widget added = checkedWidget(widget);
  recorder.record(
      "add_widget", "Added “" + added.title + "” to " + dashboardID, [&](Workspace& workspace) {
        Dashboard& dashboard = recordWithID(workspace.dashboards, dashboardID, "dashboard");
        checkRoom(dashboard.widgets.size(), kMaxWidgetsPerDashboard, "dashboard", "widgets");
        added.id = makeID(added.title, idsOf(dashboard.widgets));
        dashboard.widgets.push_back(added);
      });
  return added.id;
}

void updateWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                  const std::string& widgetID, const Widget& widget) {
  Widget updated = checkedWidget(widget);
  recorder.record("update_widget", "Updated widget " + widgetID + " on " + dashboardID,
                  [&](Workspace& workspace) {
                    Dashboard& dashboard =
                        recordWithID(workspace.dashboards, dashboardID, "dashboard");
                    Widget& stored = recordWithID(dashboard.widgets, widgetID, "widget");
                    updated.id = stored.id;
                    stored = updated;
                  });
}

void moveWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                const std::string& widgetID, std::size_t place) {
  recorder.record(
      "move_widget", "Moved widget " + widgetID + " on " + dashboardID, [&](Workspace& workspace) {
        std::vector<Widget>& widgets =
            recordWithID(workspace.dashboards, dashboardID, "dashboard").widgets;
        const auto from = std::find_if(widgets.begin(), widgets.end(),
                                       [&](const Widget& w) { return w.id == widgetID; });
        if (from == widgets.end()) {
          throw AnalyticsError::missing("No widget " + widgetID + ".");
        }
        const auto to = widgets.begin() + std::ptrdiff_t(std::min(place, widgets.size() - 1));
        if (from < to)
          std::rotate(from, from + 1, to + 1);
        else
          std::rotate(to, from, from + 1);
      });
}

void removeWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                  const std::string& widgetID) {
  recorder.record("remove_widget", "Removed widget " + widgetID + " from " + dashboardID,
                  [&](Workspace& workspace) {
                    std::erase_if(
                        recordWithID(workspace.dashboards, dashboardID, "dashboard").widgets,
                        [&](const Widget& widget) { return widget.id == widgetID; });
                  });
}

}  // namespace quillmar
