#pragma once

// Ticker providers for widget states: tickers created by a state stop asking for frames
// while the state's subtree is hidden by a TickerMode (an off-stage page, the hidden side
// of a cross-fade), and resume when it is shown again.

#include <memory>
#include <unordered_set>

#include "toolkit/animation/ticker.h"
#include "toolkit/widgets/framework.h"

namespace ui {

// Enables or disables the tickers of the states below it. Disabled wins: a subtree inside
// a disabled TickerMode stays disabled whatever TickerModes lie further in.
class TickerMode : public StatefulWidget {
 public:
  TickerMode(bool enabled, WidgetRef child, KeyRef key = nullptr)
      : StatefulWidget(std::move(key)), enabled_(enabled), child_(std::move(child)) {}

  bool enabled() const { return enabled_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

  // Whether tickers at `context` may tick; makes `context` depend on the answer.
  static bool of(BuildContext& context);

 private:
  bool enabled_;
  WidgetRef child_;
};

// The provider side shared by the state helpers below.
class StateTickerProvider : public TickerProvider {
 public:
  StateTickerProvider();
  ~StateTickerProvider() override;

  std::unique_ptr<Ticker> createTicker(Ticker::TickerCallback onTick) override;

  // Tickers created here that are still alive.
  std::size_t liveTickerCount() const;
  bool tickersMuted() const;

 protected:
  // Reads TickerMode at `context` and mutes or unmutes every ticker accordingly.
  void updateTickerMode(BuildContext& context);
  // Reports (does not throw) tickers still running when the state goes away: their
  // animations were never stopped, which usually means a controller was not disposed.
  void checkNoActiveTickers(const char* stateName) const;
  // How many tickers may be alive at once (0: no limit).
  std::size_t maxTickers_ = 0;

 private:
  struct Registry;
  class WidgetTicker;
  std::shared_ptr<Registry> registry_;
};

// Base for a State whose animation controllers use `this` as their vsync. A subclass that
// overrides didChangeDependencies or dispose must call this class's version.
template <class W>
class TickerProviderState : public State<W>, public StateTickerProvider {
 public:
  void didChangeDependencies() override { updateTickerMode(this->context()); }
  void dispose() override { checkNoActiveTickers(this->widget().typeName().c_str()); }
};

// The same for a State with a single animation controller: creating a second live ticker
// is reported as an error (it usually means a controller was created twice and leaked).
template <class W>
class SingleTickerProviderState : public TickerProviderState<W> {
 public:
  SingleTickerProviderState() { this->maxTickers_ = 1; }
};

}  // namespace ui
