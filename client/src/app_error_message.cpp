/*
 * Builds the error text a view shows by splitting the error into lines and pouring them into a
 * template. The first line goes in as the message, then the rest, rejoined with "\n", go in as the
 * details or the details placeholder is cut out. Each step edits one string in place, and trailing
 * whitespace is trimmed last, after the substitutions that may have left some.
 */
#include "client/src/app_error_message.h"

#include <string_view>
#include <vector>

namespace zorv {

namespace {

constexpr std::string_view kDefaultTemplate =
    "The application encountered an error: {message}\n\n{details}";
constexpr std::string_view kMessage = "{message}";
constexpr std::string_view kDetails = "{details}";

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      // A moved-from string has no guaranteed content, so it is cleared before the next line is
      // collected.
      current.clear();
      // "\r\n" is one line end: "a\r\nb" gives "a" and "b", with no empty line between.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // A trailing line end does not start another (empty) line.
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

void replaceAll(std::string& text, std::string_view what, const std::string& with) {
  std::size_t pos = 0;
  while ((pos = text.find(what, pos)) != std::string::npos) {
    text.replace(pos, what.size(), with);
    // Continuing behind the inserted text keeps a replacement that itself contains the placeholder
    // from being matched again without end.
    pos += with.size();
  }
}

// Removes each "{details}" together with the run of "\n" / "\r\n" right before it.
void removeDetails(std::string& text) {
  std::size_t pos;
  while ((pos = text.find(kDetails)) != std::string::npos) {
    std::size_t start = pos;
    while (true) {
      if (start >= 2 && text[start - 2] == '\r' && text[start - 1] == '\n') {
        start -= 2;
      } else if (start >= 1 && text[start - 1] == '\n') {
        start -= 1;
      } else {
        break;
      }
    }
    text.erase(start, pos + kDetails.size() - start);
  }
}

}  // namespace

std::string formatAppErrorMessage(const std::string& error,
                                  const std::optional<std::string>& messageTemplate) {
  if (error.empty()) return {};
  std::string text = messageTemplate ? *messageTemplate : std::string(kDefaultTemplate);
  auto lines = splitLines(error);
  std::string message = lines.empty() ? std::string() : lines.front();
  std::string details;
  if (lines.size() >= 2) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (i > 1) details += '\n';
      details += lines[i];
    }
  }
  replaceAll(text, kMessage, message);
  if (!details.empty()) {
    replaceAll(text, kDetails, details);
  } else {
    removeDetails(text);
  }
  auto end = text.find_last_not_of(" \t\r\n\f\v");
  // npos means the text is all whitespace, so everything is erased.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace zorv
