#pragma once

// The built-in extension: every control type name of the framework mapped to its renderer
// and every service type name to its service. Look-ups are by exact type name.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/src/zorv_extension.h"

namespace zorv {

class ZorvCoreExtension : public ZorvExtension {
 public:
  using Factory = ui::WidgetRef (*)(ui::KeyRef key, const std::shared_ptr<Control>& control);

  static ZorvCoreExtension& instance();

  ui::WidgetRef createWidget(ui::KeyRef key, const std::shared_ptr<Control>& control) override;
  // The built-in service for a service control's type name, or null.
  std::shared_ptr<ZorvService> createService(const std::shared_ptr<Control>& control) override;

  // Every built-in type name with the renderer class that serves it, in table order.
  static const std::vector<std::pair<std::string_view, std::string_view>>& typeTable();
  // The renderer class for a type name; empty for a name the framework does not have.
  std::string_view rendererName(std::string_view type) const;
  // Whether the renderer of that type is built into this client yet.
  bool hasRenderer(std::string_view type) const;

 private:
  ZorvCoreExtension();
  struct Entry {
    std::string_view renderer;
    Factory factory = nullptr;
  };
  std::unordered_map<std::string, Entry> byType_;
};

}  // namespace zorv
