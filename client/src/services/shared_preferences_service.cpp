/*
 * Maps the method names of the service onto PreferenceStore calls. Each store call finishes before
 * call() returns, so the futures handed out are already complete, and an exception from the store
 * or from keyOf leaves call() directly. Printed arguments pass through printedArgs first, which
 * hides the value being stored.
 */
#include "client/src/services/shared_preferences_service.h"

#include <stdexcept>

namespace zorv {

namespace {

std::string keyOf(const ValueMap& args) {
  const Value& key = args.get("key");
  if (!key.isString()) throw std::runtime_error("SharedPreferences needs a text \"key\"");
  return key.asString();
}

}  // namespace

std::string SharedPreferencesService::printedArgs(const std::string& method,
                                                  const ValueMap& args) const {
  // Stored values are often tokens: their kind is printed, not the value.
  if (method == "set" && args.contains("value")) {
    // A copy is changed, so the arguments used for the call keep the real value.
    ValueMap shown = args;
    shown.set("value", "<" + std::string(args.get("value").kindName()) + ">");
    return Value(std::make_shared<ValueMap>(shown)).toString();
  }
  return MethodService::printedArgs(method, args);
}

ui::Future<Value> SharedPreferencesService::call(const std::string& method, const ValueMap& args) {
  if (method == "set") {
    store_.set(keyOf(args), args.get("value"));
    return ui::readyFuture(Value(true));
  }
  if (method == "get") return ui::readyFuture(store_.get(keyOf(args)));
  if (method == "contains_key") return ui::readyFuture(Value(store_.contains(keyOf(args))));
  if (method == "get_keys") {
    // A prefix that is missing or not text becomes the empty one, which lists all keys.
    const Value& prefix = args.get("key_prefix");
    ValueList keys;
    for (auto& key : store_.keys(prefix.isString() ? prefix.asString() : "")) {
      keys.emplace_back(std::move(key));
    }
    return ui::readyFuture(Value::list(std::move(keys)));
  }
  if (method == "remove") return ui::readyFuture(Value(store_.remove(keyOf(args))));
  if (method == "clear") {
    store_.clear();
    return ui::readyFuture(Value(true));
  }
  return unknownMethod(method);
}

}  // namespace zorv
