#pragma once

// The changes a person or an agent makes to dashboards and their widgets; checked and recorded
// as site_changes.h says.

#include <cstddef>
#include <string>

#include "kit/changes/change_recorder.h"
#include "kit/workspace/widget.h"

namespace quillmar {

// Adds an empty dashboard at the end and returns its id, made from its name.
std::string createDashboard(const ChangeRecorder& recorder, const std::string& name);

void renameDashboard(const ChangeRecorder& recorder, const std::string& dashboardID,
                     const std::string& name);

// Deletes the dashboard with its widgets.
void deleteDashboard(const ChangeRecorder& recorder, const std::string& dashboardID);

// Adds `widget` at the end of the dashboard and returns its id, made from its title (the id
// `widget` holds is ignored). An empty subject list means every subject.
std::string addWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                      const Widget& widget);

// Replaces the widget's settings with those of `widget`, keeping its id and place.
void updateWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                  const std::string& widgetID, const Widget& widget);

// Moves the widget to `place` in the dashboard's order (the last place when beyond it).
void moveWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                const std::string& widgetID, std::size_t place);

// Removes the widget; one that is not there is no error, so removing twice is harmless.
void removeWidget(const ChangeRecorder& recorder, const std::string& dashboardID,
                  const std::string& widgetID);

}  // namespace quillmar
