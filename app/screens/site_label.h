#pragma once

// A site as the screens list it: a filled 8-point circle in the site's colour beside its name,
// vertically centred. Screen readers read the name. Main thread only.

#include <QWidget>

#include "kit/workspace/site.h"

namespace quillmar {

class SiteLabel : public QWidget {
  Q_OBJECT

 public:
  explicit SiteLabel(Site site, QWidget* parent = nullptr);

  const Site& site() const { return site_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int dotSize = 8;
  static constexpr int spacing = 6;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Site site_;
};

}  // namespace quillmar
