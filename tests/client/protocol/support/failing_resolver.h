#pragma once

// Makes every host-name lookup fail for the scope, without asking any name server: stands in
// for a name that cannot be resolved.

#include <gio/gio.h>

namespace zorv::testutil {

class ScopedFailingResolver {
 public:
  ScopedFailingResolver();
  ~ScopedFailingResolver();
  ScopedFailingResolver(const ScopedFailingResolver&) = delete;
  ScopedFailingResolver& operator=(const ScopedFailingResolver&) = delete;

 private:
  GResolver* previous_;
};

}  // namespace zorv::testutil
