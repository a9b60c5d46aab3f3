#pragma once

// The invisible reporter that tells the session the page's size, media metrics and the
// platform brightness, after every frame in which it was built.

#include "client/src/models/control.h"
#include "client/src/utils/debouncer.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class PageMedia : public ui::StatefulWidget {
 public:
  explicit PageMedia(ControlPtr target = nullptr) : target_(std::move(target)) {}
  const ControlPtr& target() const { return target_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  ControlPtr target_;
};

}  // namespace zorv
