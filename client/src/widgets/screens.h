#pragma once

// The fixed screens shown when there is no page from the Python program to show: while the
// launcher prepares, when start-up or the program fails, and while a session loads.

#include <string>

#include "toolkit/widgets/framework.h"

namespace zorv {

class BootScreen : public ui::StatelessWidget {
 public:
  static constexpr const char* kMessage = "Preparing the app for its first launch…";
  ui::WidgetRef build(ui::BuildContext& context) const override;
};

class BlankScreen : public ui::StatelessWidget {
 public:
  ui::WidgetRef build(ui::BuildContext& context) const override;
};

class ErrorScreen : public ui::StatefulWidget {
 public:
  ErrorScreen(std::string title, std::string text)
      : title_(std::move(title)), text_(std::move(text)) {}
  const std::string& title() const { return title_; }
  const std::string& text() const { return text_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  std::string title_;
  std::string text_;
};

class LoadingPage : public ui::StatelessWidget {
 public:
  LoadingPage(bool loading, std::string message)
      : loading_(loading), message_(std::move(message)) {}
  bool loading() const { return loading_; }
  const std::string& message() const { return message_; }
  ui::WidgetRef build(ui::BuildContext& context) const override;

 private:
  bool loading_;
  std::string message_;
};

// A circular progress mark, 30 × 30 with a 3-pixel stroke.
ui::WidgetRef progressSpinner();

}  // namespace zorv
