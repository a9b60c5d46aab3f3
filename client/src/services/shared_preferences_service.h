/*
 * Declares the service that answers method calls from a PreferenceStore it owns. The path can be
 * given to the constructor, which lets a store live somewhere other than the user's default file.
 */
#pragma once

// "SharedPreferences": the application's persistent key-value store (PreferenceStore).

#include "client/src/services/preference_store.h"
#include "client/src/zorv_service.h"

namespace zorv {

class SharedPreferencesService : public MethodService {
 public:
  explicit SharedPreferencesService(ControlPtr control,
                                    std::string path = PreferenceStore::defaultPath())
      : MethodService(std::move(control), "SharedPreferencesService", "SharedPreferences"),
        store_(std::move(path)) {}

 protected:
  ui::Future<Value> call(const std::string& method, const ValueMap& args) override;
  std::string printedArgs(const std::string& method, const ValueMap& args) const override;

 private:
  // Holds only the path between calls, since the store reads its file afresh.
  PreferenceStore store_;
};

}  // namespace zorv
