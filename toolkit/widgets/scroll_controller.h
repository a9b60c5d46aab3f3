#pragma once

// The handle a program keeps to a scrollable: read where it stands, jump or animate it.
// Listeners hear every move of the attached position.

#include <memory>
#include <vector>

#include "toolkit/widgets/scroll_position.h"

namespace ui {

class ScrollController : public ChangeNotifier {
 public:
  explicit ScrollController(double initialScrollOffset = 0)
      : initialScrollOffset_(initialScrollOffset) {}
  ~ScrollController() override;

  double initialScrollOffset() const { return initialScrollOffset_; }
  // The page a page view starts on (page controllers set it).
  virtual int initialPage() const { return 0; }
  bool hasClients() const { return !positions_.empty(); }
  // The one attached position; std::logic_error when none or several are attached.
  ScrollPosition& position() const;
  // The position's pixels, or the initial offset while nothing is attached.
  double offset() const;

  // Act on every attached position.
  void jumpTo(double value);
  void animateTo(double value, Duration duration, CurvePtr curve = Curves::ease());

  // Scrollables attach their position while they show it.
  void attach(ScrollPosition& position);
  void detach(ScrollPosition& position);

 private:
  struct Client {
    ScrollPosition* position;
    Listenable::ListenerId listener;
  };
  double initialScrollOffset_;
  std::vector<Client> positions_;
};

}  // namespace ui
