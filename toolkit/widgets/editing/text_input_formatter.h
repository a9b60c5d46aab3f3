#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/widgets/editing/text_editing_value.h"

using GRegex = struct _GRegex;

namespace ui {

// Rewrites (or refuses) what a user edit would make of an editable's value. Formatters run
// on user edits only, in the order given; a value set by the program is taken as it is.
class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  // Returns the value to show instead of `newValue`; returning `oldValue` rejects the edit.
  virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                            const TextEditingValue& newValue) const = 0;
};

using TextInputFormatters = std::vector<std::shared_ptr<const TextInputFormatter>>;

// Runs `formatters` in order over one edit.
TextEditingValue applyFormatters(const TextInputFormatters& formatters,
                                 const TextEditingValue& oldValue, TextEditingValue newValue);

// How a regular expression is read (Perl-compatible syntax, the text as UTF-8).
struct RegexOptions {
  bool multiline = false;  // ^ and $ match at line breaks
  bool caseSensitive = true;
  bool dotAll = false;  // . matches line breaks
  bool operator==(const RegexOptions&) const = default;
};

// A compiled regular expression. A pattern that does not compile throws
// std::invalid_argument with the compiler's message.
class TextPattern {
 public:
  TextPattern(const std::string& pattern, RegexOptions options = {});
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  bool search(const std::string& text) const;
  // The byte ranges [start, end) of every non-overlapping match.
  std::vector<std::pair<std::size_t, std::size_t>> matches(const std::string& text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  std::string pattern_;
  GRegex* regex_ = nullptr;
};

// Keeps only what matches (allow), or removes what matches and puts `replacement` in its
// place (deny), over the whole new text. The selection and composing range stay on the
// characters they were on.
class FilteringTextInputFormatter : public TextInputFormatter {
 public:
  FilteringTextInputFormatter(std::shared_ptr<const TextPattern> pattern, bool allow,
                              std::string replacement = {});
  static std::shared_ptr<FilteringTextInputFormatter> allow(const std::string& pattern,
                                                            RegexOptions options = {});
  static std::shared_ptr<FilteringTextInputFormatter> deny(const std::string& pattern,
                                                           std::string replacement = {},
                                                           RegexOptions options = {});
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  std::shared_ptr<const TextPattern> pattern_;
  bool allow_;
  std::string replacement_;
};

// Takes an edit whole when the pattern matches somewhere in the new text and rejects it
// otherwise (an unanchored pattern accepts any text that contains a match).
class MatchingTextInputFormatter : public TextInputFormatter {
 public:
  explicit MatchingTextInputFormatter(std::shared_ptr<const TextPattern> pattern)
      : pattern_(std::move(pattern)) {}
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  std::shared_ptr<const TextPattern> pattern_;
};

// Keeps the text at most `maxLength` user-perceived characters (grapheme clusters) long by
// shortening what the edit inserted, never the text around it. While the input method is
// composing the limit waits: the composing text is unfinished (a syllable typed as Latin
// letters before it becomes one character), and the limit applies once it is committed.
class LengthLimitingTextInputFormatter : public TextInputFormatter {
 public:
  explicit LengthLimitingTextInputFormatter(int maxLength) : maxLength_(maxLength) {}
  int maxLength() const { return maxLength_; }
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  int maxLength_;
};

enum class TextCapitalization { none, characters, words, sentences };

// Rewrites the whole new text:
// - characters: every letter uppercased;
// - words: runs of spaces become one space and each space-separated piece starts with a
//   capital;
// - sentences: each piece between full stops starts with a capital (after its leading
//   spaces).
// Only the first non-space letter of a piece changes; the rest stays as typed. The selection
// stays on the same characters (collapsed spaces pull it back).
class TextCapitalizationFormatter : public TextInputFormatter {
 public:
  explicit TextCapitalizationFormatter(TextCapitalization mode) : mode_(mode) {}
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  TextCapitalization mode_;
};

}  // namespace ui
