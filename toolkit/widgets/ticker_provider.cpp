/*
 * Lets a widget subtree mute the tickers of the states inside it. TickerModeState publishes the
 * combined answer in a TickerModeScope, and StateTickerProvider reads it through TickerMode::of
 * and passes it to its tickers. Provider and tickers share a Registry, which holds the live
 * tickers and the current mute flag. The state must call updateTickerMode when its dependencies
 * change, or the flag goes stale.
 */
#include "toolkit/widgets/ticker_provider.h"

#include <string>

namespace ui {

namespace {

// What TickerMode puts in the tree: the effective answer, already combined with the
// ancestors' answer.
class TickerModeScope : public InheritedWidget {
 public:
  TickerModeScope(bool enabled, WidgetRef child)
      : InheritedWidget(std::move(child), nullptr), enabled_(enabled) {}
  bool enabled() const { return enabled_; }
  // Compares combined answers, so an outer switch that changes nothing here wakes nobody: below a
  // disabled TickerMode the answer stays false whatever happens further out.
  bool updateShouldNotify(const InheritedWidget& oldWidget) const override {
    return static_cast<const TickerModeScope&>(oldWidget).enabled_ != enabled_;
  }

 private:
  bool enabled_;
};

// Combines this TickerMode's answer with the ones further out, and passes it down.
class TickerModeState : public State<TickerMode> {
 public:
  WidgetRef build(BuildContext& context) override {
    // This context lies above the scope being built, so of() finds the next one out. When this
    // widget is disabled the lookup is skipped, as the outer answer cannot matter.
    return make<TickerModeScope>(widget().enabled() && TickerMode::of(context), widget().child());
  }
};

}  // namespace

std::unique_ptr<StateBase> TickerMode::createState() const {
  return std::make_unique<TickerModeState>();
}

bool TickerMode::of(BuildContext& context) {
  const TickerModeScope* scope = context.dependOnInheritedWidgetOfExactType<TickerModeScope>();
  return scope ? scope->enabled() : true;
}

// Owned by the provider and watched weakly by the tickers. The ticker pointers do not own; each
// ticker's destructor takes its own out.
struct StateTickerProvider::Registry {
  std::unordered_set<Ticker*> tickers;
  bool muted = false;
};

// Unregisters itself from its provider when destroyed; the registry may be gone already
// when the state was destroyed first.
class StateTickerProvider::WidgetTicker final : public Ticker {
 public:
  WidgetTicker(TickerCallback onTick, std::weak_ptr<Registry> registry)
      : Ticker(std::move(onTick)), registry_(std::move(registry)) {}
  ~WidgetTicker() override {
    if (auto r = registry_.lock()) r->tickers.erase(this);
  }

 private:
  std::weak_ptr<Registry> registry_;
};

StateTickerProvider::StateTickerProvider() : registry_(std::make_shared<Registry>()) {}

StateTickerProvider::~StateTickerProvider() = default;

std::unique_ptr<Ticker> StateTickerProvider::createTicker(Ticker::TickerCallback onTick) {
  // With a limit of 1 the first ticker sees a count of 0 and passes, while a second sees 1 and is
  // reported. Destroying the first makes room again.
  if (maxTickers_ != 0 && registry_->tickers.size() >= maxTickers_) {
    reportFrameworkError(
        "A single-ticker state created a second ticker while the first is alive; use "
        "TickerProviderState for several animation controllers");
  }
  auto ticker = std::make_unique<WidgetTicker>(std::move(onTick), registry_);
  // A ticker created while the subtree is hidden must start muted. One made before the first
  // updateTickerMode starts unmuted and is put right by that call.
  ticker->setMuted(registry_->muted);
  registry_->tickers.insert(ticker.get());
  return ticker;
}

std::size_t StateTickerProvider::liveTickerCount() const { return registry_->tickers.size(); }

bool StateTickerProvider::tickersMuted() const { return registry_->muted; }

void StateTickerProvider::updateTickerMode(BuildContext& context) {
  bool muted = !TickerMode::of(context);
  if (muted == registry_->muted) return;
  registry_->muted = muted;
  // Muting must not create or destroy tickers of this provider, as that would change the set
  // during the loop.
  for (Ticker* t : registry_->tickers) t->setMuted(muted);
}

void StateTickerProvider::checkNoActiveTickers(const char* stateName) const {
  for (Ticker* t : registry_->tickers) {
    if (t->isActive()) {
      reportFrameworkError(std::string(stateName) +
                           " was disposed with an active ticker: dispose its animation "
                           "controllers in dispose()");
      // One report per state is enough. Tickers that are alive but stopped are not reported.
      return;
    }
  }
}

}  // namespace ui
