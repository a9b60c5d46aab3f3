#pragma once

// A guard on the route around it: while `canPop` is false, back actions do not pop the
// route; `onPopInvoked` hears every attempt, including the blocked ones (to ask the user).

#include <any>
#include <functional>

#include "toolkit/widgets/framework.h"

namespace ui {

class PopScope : public StatefulWidget {
 public:
  using PopInvokedCallback = std::function<void(bool didPop, const std::any& result)>;
  struct Args {
    bool canPop = true;
    PopInvokedCallback onPopInvoked = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit PopScope(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
