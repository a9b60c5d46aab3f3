/*
 * Runs a user edit through a chain of formatters, each of which lets the new value pass, rewrites
 * it, or hands back the old one to refuse the edit. Those that rewrite produce the new text
 * together with a list of segments pairing ranges of the input with ranges of the output. The
 * selection and the composing range are then carried through that list, so both must describe the
 * same rewrite. Segments count code points while pattern matches come in bytes, so the filter
 * tracks both as it goes. The formatters keep no state between edits.
 */
#include "toolkit/widgets/editing/text_input_formatter.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/editing/text_offsets.h"

namespace ui {

// Each formatter sees the result of the one before it as the new value, but they all get the same
// `oldValue`. A refusal therefore also drops what earlier formatters made of the edit, and the
// later ones still run, on the old value. Null entries are skipped.
TextEditingValue applyFormatters(const TextInputFormatters& formatters,
                                 const TextEditingValue& oldValue, TextEditingValue newValue) {
  for (const auto& f : formatters) {
    if (f) newValue = f->formatEditUpdate(oldValue, newValue);
  }
  return newValue;
}

// -- Patterns -------------------------------------------------------------------------------

TextPattern::TextPattern(const std::string& pattern, RegexOptions options) : pattern_(pattern) {
  int flags = 0;
  if (options.multiline) flags |= G_REGEX_MULTILINE;
  if (!options.caseSensitive) flags |= G_REGEX_CASELESS;
  if (options.dotAll) flags |= G_REGEX_DOTALL;
  GError* error = nullptr;
  // GLib compiles the sanitized copy, while `pattern_` and the error message keep the pattern as
  // it was given.
  std::string safe = sanitizeUtf8(pattern);
  regex_ = g_regex_new(safe.c_str(), static_cast<GRegexCompileFlags>(flags),
                       static_cast<GRegexMatchFlags>(0), &error);
  if (!regex_) {
    std::string message = "Invalid regular expression \"" + pattern + "\"";
    if (error) {
      message += ": ";
      message += error->message;
      g_error_free(error);
    }
    // The destructor does not run when a constructor throws, so the GError has to be freed before
    // this point.
    throw std::invalid_argument(message);
  }
}

TextPattern::~TextPattern() {
  if (regex_) g_regex_unref(regex_);
}

// A failure during matching also reads as no match, since no error is asked for.
bool TextPattern::search(const std::string& text) const {
  return g_regex_match_full(regex_, text.data(), static_cast<gssize>(text.size()), 0,
                            static_cast<GRegexMatchFlags>(0), nullptr, nullptr);
}

std::vector<std::pair<std::size_t, std::size_t>> TextPattern::matches(
    const std::string& text) const {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  // The match info refers to `text` without copying it, and GLib creates it even when nothing
  // matches, so it is freed after the loop in either case.
  GMatchInfo* info = nullptr;
  // Empty matches carry nothing to keep or remove.
  g_regex_match_full(regex_, text.data(), static_cast<gssize>(text.size()), 0,
                     G_REGEX_MATCH_NOTEMPTY, &info, nullptr);
  while (info && g_match_info_matches(info)) {
    int start = 0, end = 0;
    if (g_match_info_fetch_pos(info, 0, &start, &end) && end > start) {
      out.emplace_back(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    }
    if (!g_match_info_next(info, nullptr)) break;
  }
  if (info) g_match_info_free(info);
  return out;
}

// -- Offsets through a rewrite ----------------------------------------------------------------

namespace {

// A rewrite of a text as pieces of the old text (kept or replaced), so that offsets into the
// old text can be carried into the new one.
struct Segment {
  // Segments lie in order without gaps: each one starts where the previous one ended, in both
  // texts. A removed piece has outStart == outEnd; a replaced one spans its replacement.
  int inStart, inEnd;    // code points of the old text
  int outStart, outEnd;  // code points of the new text
  bool kept;
};

// With "12" in "a12b" replaced as one piece by "#", the segments are 0-1 to 0-1 (kept), 1-3 to 1-2
// and 3-4 to 2-3 (kept). Offset 1 stays 1, offset 2 lies inside the piece and goes to 2, offset 3
// falls to the last segment and gives 2, and 4 gives 3.
int mapOffset(const std::vector<Segment>& segments, int offset) {
  for (const Segment& s : segments) {
    if (offset < s.inStart || offset > s.inEnd) continue;
    if (s.kept) return s.outStart + (offset - s.inStart);
    // A caret on the edge of a removed piece stays on that edge; inside, it goes past it.
    if (offset == s.inStart) return s.outStart;
    if (offset == s.inEnd) continue;  // the next segment starts here
    return s.outEnd;
  }
  // Reached by an offset at the end of a final piece that was not kept, or past the old text: both
  // land at the end of the new text.
  return segments.empty() ? 0 : segments.back().outEnd;
}

TextEditingValue remapped(const TextEditingValue& value, std::string text,
                          const std::vector<Segment>& segments) {
  TextEditingValue out;
  out.text = std::move(text);
  // Copied whole first, so that the affinity and isDirectional survive; only the offsets are
  // replaced below.
  out.selection = value.selection;
  if (value.selection.isValid()) {
    out.selection.baseOffset = mapOffset(segments, value.selection.baseOffset);
    out.selection.extentOffset = mapOffset(segments, value.selection.extentOffset);
  }
  if (value.composing.isValid()) {
    TextRange r{mapOffset(segments, value.composing.start),
                mapOffset(segments, value.composing.end)};
    // When all the composing characters were removed both ends meet, and the composing range stays
    // unset.
    if (r.start < r.end) out.composing = r;
  }
  return out.clamped();
}

// Needs valid UTF-8, as each step takes the length of a sequence from its lead byte.
std::u32string toCodePoints(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    out.push_back(g_utf8_get_char(p));
  }
  return out;
}

void appendCodePoint(std::string& out, char32_t c) {
  // g_unichar_to_utf8 may write up to six bytes and adds no terminator, so the length comes from
  // `n`.
  char buf[6];
  int n = g_unichar_to_utf8(c, buf);
  out.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

// -- Filtering ----------------------------------------------------------------------------------

FilteringTextInputFormatter::FilteringTextInputFormatter(std::shared_ptr<const TextPattern> pattern,
                                                         bool allow, std::string replacement)
    : pattern_(std::move(pattern)), allow_(allow), replacement_(sanitizeUtf8(replacement)) {}

std::shared_ptr<FilteringTextInputFormatter> FilteringTextInputFormatter::allow(
    const std::string& pattern, RegexOptions options) {
  return std::make_shared<FilteringTextInputFormatter>(
      std::make_shared<TextPattern>(pattern, options), true);
}

std::shared_ptr<FilteringTextInputFormatter> FilteringTextInputFormatter::deny(
    const std::string& pattern, std::string replacement, RegexOptions options) {
  return std::make_shared<FilteringTextInputFormatter>(
      std::make_shared<TextPattern>(pattern, options), false, std::move(replacement));
}

TextEditingValue FilteringTextInputFormatter::formatEditUpdate(
    const TextEditingValue&, const TextEditingValue& newValue) const {
  const std::string& text = newValue.text;
  const int replacementLength = codePointCount(replacement_);
  std::string out;
  std::vector<Segment> segments;
  int in = 0;  // code points of the input consumed
  int outLen = 0;
  std::size_t byte = 0;
  // Consumes the input from `byte` up to `to` as one segment. An empty stretch, as between two
  // adjacent matches, adds no segment, and in deny mode no replacement either.
  auto piece = [&](std::size_t to, bool matched) {
    if (to <= byte) return;
    std::string_view part(text.data() + byte, to - byte);
    const int len = codePointCount(part);
    // Allow keeps the matches and drops the gaps between them; deny does the reverse.
    const bool keep = allow_ == matched;
    if (keep) {
      out.append(part);
      segments.push_back({in, in + len, outLen, outLen + len, true});
      outLen += len;
    } else {
      // The replacement goes in once per match, and only in deny mode: denying [0-9] with "#"
      // turns "a12b" into "a##b".
      const int added = allow_ ? 0 : replacementLength;
      if (!allow_) out.append(replacement_);
      segments.push_back({in, in + len, outLen, outLen + added, false});
      outLen += added;
    }
    in += len;
    byte = to;
  };
  // Each match first closes the gap before it; the call after the loop takes what follows the last
  // match, or the whole text if there was none.
  for (auto [start, end] : pattern_->matches(text)) {
    piece(start, false);
    piece(end, true);
  }
  piece(text.size(), false);
  if (out == text) return newValue;
  return remapped(newValue, std::move(out), segments);
}

TextEditingValue MatchingTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
  return pattern_->search(newValue.text) ? newValue : oldValue;
}

// -- Length limit -------------------------------------------------------------------------------

TextEditingValue LengthLimitingTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
  // A negative limit means no limit.
  if (maxLength_ < 0 || newValue.isComposing()) return newValue;
  TextBoundaries nb(newValue.text);
  int count = nb.graphemeCount();
  if (count <= maxLength_) return newValue;

  // What the edit inserted: the new text between the prefix and suffix it shares with the
  // old one. Only that is shortened; the user's existing text is never cut.
  std::u32string a = toCodePoints(oldValue.text);
  std::u32string b = toCodePoints(newValue.text);
  const int n = static_cast<int>(b.size());
  int prefix = 0;
  const int common = static_cast<int>(std::min(a.size(), b.size()));
  while (prefix < common &&
         a[static_cast<std::size_t>(prefix)] == b[static_cast<std::size_t>(prefix)]) {
    ++prefix;
  }
  int suffix = 0;
  // The suffix may not reach into the prefix, or repeated characters would count twice: from "aa"
  // to "aaa" the prefix is 2, the suffix 0, and the third "a" is the insertion.
  while (suffix < common - prefix && a[a.size() - 1 - static_cast<std::size_t>(suffix)] ==
                                         b[b.size() - 1 - static_cast<std::size_t>(suffix)]) {
    ++suffix;
  }
  const int insertEnd = n - suffix;
  if (insertEnd <= prefix) return newValue;  // nothing inserted: a deletion from a long text

  auto cutAt = [&](int cut) {
    TextEditingValue v;
    v.text = std::string(codePointSlice(newValue.text, 0, cut));
    v.text += codePointSlice(newValue.text, insertEnd, n);
    // The kept head, the cut end of the insertion, and the tail moved left by insertEnd - cut. A
    // caret right after the insertion lands on `cut`.
    std::vector<Segment> segments{{0, cut, 0, cut, true},
                                  {cut, insertEnd, cut, cut, false},
                                  {insertEnd, n, cut, cut + (n - insertEnd), true}};
    return remapped(newValue, v.text, segments);
  };
  // Step back over as many clusters as there are too many, then make sure: clusters can
  // merge across the cut.
  int cut = insertEnd;
  // The comparison above went by code points, so `insertEnd` can fall inside a cluster, for
  // instance before a combining mark that both texts share.
  if (!nb.isGraphemeBoundary(cut)) cut = nb.snapToGrapheme(cut);
  // With a limit of 5, "XYZ" inserted into "abcd" after "ab" gives 7 clusters, prefix 2 and
  // insertEnd 5. The excess of 2 moves the cut from 5 to 3, which leaves "abXcd".
  for (int excess = count - maxLength_; excess > 0 && cut > prefix; --excess) {
    cut = nb.previousGrapheme(cut);
  }
  // An insertion that extends a cluster of the old text has its previous boundary before `prefix`;
  // stopping there keeps the old text whole.
  cut = std::max(cut, prefix);
  TextEditingValue result = cutAt(cut);
  // Ends at `prefix` even if the text is still too long, as when it was over the limit before the
  // edit; the insertion is then dropped entirely.
  while (cut > prefix && TextBoundaries(result.text).graphemeCount() > maxLength_) {
    cut = std::max(nb.previousGrapheme(cut), prefix);
    result = cutAt(cut);
  }
  return result;
}

// -- Capitalization -------------------------------------------------------------------------------

TextEditingValue TextCapitalizationFormatter::formatEditUpdate(
    const TextEditingValue&, const TextEditingValue& newValue) const {
  if (mode_ == TextCapitalization::none) return newValue;
  std::u32string chars = toCodePoints(newValue.text);
  const int n = static_cast<int>(chars.size());
  std::string out;
  out.reserve(newValue.text.size());
  std::vector<Segment> segments;
  int outLen = 0;
  // Extends the last segment while kept characters follow one another, so a text without dropped
  // spaces ends up as a single segment.
  auto keep = [&](int i, char32_t c) {
    appendCodePoint(out, c);
    if (!segments.empty() && segments.back().kept && segments.back().inEnd == i) {
      segments.back().inEnd = i + 1;
      segments.back().outEnd = outLen + 1;
    } else {
      segments.push_back({i, i + 1, outLen, outLen + 1, true});
    }
    ++outLen;
  };
  auto drop = [&](int i) { segments.push_back({i, i + 1, outLen, outLen, false}); };

  bool capitalizeNext = true;  // the next non-space character starts a piece
  for (int i = 0; i < n; ++i) {
    char32_t c = chars[static_cast<std::size_t>(i)];
    switch (mode_) {
      case TextCapitalization::characters:
        // Maps one code point to one, so offsets do not shift even where the UTF-8 length changes.
        keep(i, g_unichar_toupper(c));
        break;
      case TextCapitalization::words:
        if (c == U' ') {
          // Looks at the input rather than the output, so the first space of a run stays and the
          // rest go: "a  b" becomes "A B", and a caret before the "b" moves from 3 to 2.
          if (i > 0 && chars[static_cast<std::size_t>(i - 1)] == U' ') {
            drop(i);
          } else {
            keep(i, c);
          }
          capitalizeNext = true;
        } else {
          // Whatever comes first in the piece uses up the capital, even a digit: "1st" stays
          // "1st".
          keep(i, capitalizeNext ? g_unichar_toupper(c) : c);
          capitalizeNext = false;
        }
        break;
      case TextCapitalization::sentences:
        if (c == U'.') {
          keep(i, c);
          // Holds for every full stop, with or without a space after it: "e.g." becomes "E.G.".
          capitalizeNext = true;
        } else if (c == U' ') {
          // A space leaves the flag alone, so the capital waits through it: "hi. you" becomes "Hi.
          // You".
          keep(i, c);
        } else {
          keep(i, capitalizeNext ? g_unichar_toupper(c) : c);
          capitalizeNext = false;
        }
        break;
      case TextCapitalization::none:
        keep(i, c);
        break;
    }
  }
  if (out == newValue.text) return newValue;
  return remapped(newValue, std::move(out), segments);
}

}  // namespace ui
