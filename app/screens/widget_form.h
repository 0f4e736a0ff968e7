#pragma once

// The form that adds a widget to a dashboard ("Add Widget") or changes one ("Edit Widget"): its
// kind, metric, title, the sites and apps it draws (none checked: every one) and its number of
// days, and for a ranking or a table the breakdown whose slices it lists instead of the sites.
// The title follows the metric's name until the person types one, and is checked as the person
// types. Proceeds are offered to the kinds that draw a number or days, shown in the currency of
// Settings → Money; a ranking, which lists sites or slices, cannot show them (picking a ranking
// for proceeds turns the metric to App Store downloads). Settings the form does not show (an event,
// a breakdown it does not know) are kept as the widget has them. Checked by the kit as an agent's
// widget is. The fields are "kind", "metric", "title", "site_ids" (one checkable row per subject,
// its Qt::UserRole the subject's id), "days" and "breakdown" (its Qt::UserRole the dimension's
// name, empty for none). Main thread only.

#include <optional>
#include <string>

#include "app/screens/form_dialog.h"
#include "kit/workspace/widget.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace quillmar {

class WidgetForm : public FormDialog {
  Q_OBJECT

 public:
  // Adds a widget to `dashboardID` when `widget` is none, else edits that widget (its settings
  // filled in).
  WidgetForm(AppModel& model, std::string dashboardID, std::optional<Widget> widget,
             QWidget* parent = nullptr);

 protected:
  AppModel::Change change() const override;

 private:
  // The widget the fields describe now.
  Widget widget() const;

  std::string dashboardID_;
  std::optional<Widget> editing_;
  QComboBox* kind_;
  QComboBox* metric_;
  QLineEdit* title_;
  QListWidget* subjects_;
  QSpinBox* days_;
  QComboBox* breakdown_;
  bool titleTyped_ = false;
};

}  // namespace quillmar
