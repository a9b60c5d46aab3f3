/*
 * Builds a complete toolkit theme from a nested property map. A base theme comes first, either the
 * parent theme or a new one made from a seed color; a copy of it is then overwritten with the
 * color scheme, text themes, single colors and component themes that the map holds. The base
 * itself stays unchanged throughout, because color names and most component defaults are resolved
 * against it. The order matters: the scheme goes in before the single colors, and the iOS-style
 * theme is derived last from the finished result. The smaller parsers for density, brightness and
 * overlay style serve this path and are also used for single properties.
 */
#include "client/src/utils/theme_parsers.h"

#include <algorithm>
#include <cctype>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/component_theme_parsers.h"
#include "client/src/utils/text_style_parsers.h"

namespace zorv {

namespace {

std::string lowerText(const Value& v) {
  std::string s = v.isString() ? v.asString() : v.toString();
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

constexpr std::array<EnumMember<ui::Brightness>, 2> kBrightness{
    {{"dark", ui::Brightness::dark}, {"light", ui::Brightness::light}}};
constexpr std::array<EnumMember<ThemeMode>, 3> kThemeMode{
    {{"system", ThemeMode::system}, {"light", ThemeMode::light}, {"dark", ThemeMode::dark}}};

ui::Brightness opposite(ui::Brightness b) {
  return b == ui::Brightness::dark ? ui::Brightness::light : ui::Brightness::dark;
}

// Pairs each single-color theme field with its map key, for parseTheme to expand into one read per
// pair. Some keys differ from their fields: unselectedWidgetColor is read from
// "unselected_control_color".
#define AMBREL_LOOSE_COLOR_KEYS(F)                     \
  F(splashColor, "splash_color")                       \
  F(highlightColor, "highlight_color")                 \
  F(hoverColor, "hover_color")                         \
  F(focusColor, "focus_color")                         \
  F(unselectedWidgetColor, "unselected_control_color") \
  F(disabledColor, "disabled_color")                   \
  F(canvasColor, "canvas_color")                       \
  F(scaffoldBackgroundColor, "scaffold_bgcolor")       \
  F(cardColor, "card_bgcolor")                         \
  F(dividerColor, "divider_color")                     \
  F(hintColor, "hint_color")                           \
  F(secondaryHeaderColor, "secondary_header_color")

}  // namespace

std::optional<ui::ColorScheme> parseColorScheme(const Value& value, const ui::ThemeData& base) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  // Starting from the base scheme means that a role the map does not set keeps its base color. An
  // empty map therefore still returns a scheme, equal to the base one, and only null returns
  // nothing.
  ui::ColorScheme scheme = base.colorScheme;
  for (const auto& info : ui::colorRoles()) {
    // Colors resolve against the base theme and not the scheme being built, so one role's new
    // color cannot affect how another is read.
    if (auto c = parseColor(m.get(info.key), &base)) scheme = scheme.withRole(info.role, *c);
  }
  return scheme;
}

ui::TextTheme parseTextTheme(const Value& value, const ui::ThemeData& theme,
                             const ui::TextTheme& baseTextTheme) {
  if (value.isNull()) return baseTextTheme;
  const ValueMap& m = *value.asMap();
  // Each style in the map is merged into its counterpart here, so a map that only gives a size for
  // one style leaves that style's other fields and all other styles as they were.
  ui::TextTheme out = baseTextTheme;
#define AMBREL_TEXT_THEME_READ(field, name)                  \
  if (auto s = parseTextStyle(m.get(snake(name)), &theme)) { \
    out.field = out.field.merge(*s);                         \
  }
  // Theme maps name the styles in snake case: "title_large" for "titlelarge".
  auto snake = [](std::string_view lower) {
    static constexpr std::string_view kGroups[] = {"display", "headline", "title", "label", "body"};
    for (auto g : kGroups) {
      // No group name is a prefix of another, so at most one matches: "titlelarge" starts with
      // "title" and becomes "title_large".
      if (lower.starts_with(g)) return std::string(g) + "_" + std::string(lower.substr(g.size()));
    }
    return std::string(lower);
  };
  AMBREL_TEXT_THEME_STYLES(AMBREL_TEXT_THEME_READ)
#undef AMBREL_TEXT_THEME_READ
  return out;
}

ui::PageTransition parseTransitionsBuilder(const Value& name, ui::PageTransition defaultValue) {
  static constexpr std::array<EnumMember<ui::PageTransition>, 7> kTransitions{
      {{"fadeUpwards", ui::PageTransition::fadeUpwards},
       {"openUpwards", ui::PageTransition::openUpwards},
       {"cupertino", ui::PageTransition::cupertino},
       {"zoom", ui::PageTransition::zoom},
       {"none", ui::PageTransition::none},
       {"predictive", ui::PageTransition::predictive},
       {"fadeForwards", ui::PageTransition::fadeForwards}}};
  return *parseEnum(kTransitions, name, std::optional(defaultValue));
}

// The default applies only when the whole value is null. With a map, each platform it leaves out
// gets the toolkit's own default for that platform, not the one in defaultValue: {"ios": "zoom"}
// sets iOS and puts the other four back to their platform defaults.
ui::PageTransitionsTheme parsePageTransitions(const Value& value,
                                              const ui::PageTransitionsTheme& defaultValue) {
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  static constexpr std::pair<std::string_view, ui::TargetPlatform> kPlatforms[] = {
      {"android", ui::TargetPlatform::android},
      {"ios", ui::TargetPlatform::iOS},
      {"linux", ui::TargetPlatform::linux},
      {"macos", ui::TargetPlatform::macOS},
      {"windows", ui::TargetPlatform::windows}};
  ui::PageTransitionsTheme out;
  for (const auto& [key, platform] : kPlatforms) {
    out.builders[platform] =
        parseTransitionsBuilder(m.get(key), ui::PageTransitionsTheme::platformDefault(platform));
  }
  return out;
}

std::optional<ui::VisualDensity> parseVisualDensity(const Value& value,
                                                    std::optional<ui::VisualDensity> d) {
  if (value.isNull()) return d;
  // Lower-casing lets "adaptivePlatformDensity" match below. An unknown name ends in the same
  // default as null.
  const std::string name = lowerText(value);
  if (name == "standard") return ui::VisualDensity::standard();
  if (name == "comfortable") return ui::VisualDensity::comfortable();
  if (name == "compact") return ui::VisualDensity::compact();
  if (name == "adaptiveplatformdensity") return ui::VisualDensity::adaptivePlatformDensity();
  return d;
}
std::optional<ui::VisualDensity> getVisualDensity(const Control& c) {
  return parseVisualDensity(c.get("visual_density"));
}

std::optional<ui::Brightness> parseBrightness(const Value& value, std::optional<ui::Brightness> d) {
  return parseEnum(kBrightness, value, d);
}
std::optional<ui::Brightness> getBrightness(const Control& c, std::string_view name) {
  return parseBrightness(c.get(name));
}
std::optional<ThemeMode> parseThemeMode(const Value& value) {
  return parseEnum(kThemeMode, value);
}
std::optional<ThemeMode> getThemeMode(const Control& c) {
  return parseThemeMode(c.get("theme_mode"));
}

// The colors and contrast flags have no fallback here, while the brightness fields follow the
// brightness passed in. Icons get the opposite, to stand out from their bar: with a dark
// brightness the status bar counts as dark and its icons as light.
ui::SystemUiOverlayStyle parseSystemUiOverlayStyle(const Value& value, const ui::ThemeData& theme,
                                                   ui::Brightness brightness) {
  ui::SystemUiOverlayStyle s;
  const ValueMap empty;
  // An empty map stands in for null, so the reads below give their fallbacks without a separate
  // path.
  const ValueMap& m = value.isNull() ? empty : *value.asMap();
  s.statusBarColor = parseColor(m.get("status_bar_color"), &theme);
  s.systemNavigationBarColor = parseColor(m.get("system_navigation_bar_color"), &theme);
  s.systemNavigationBarDividerColor =
      parseColor(m.get("system_navigation_bar_divider_color"), &theme);
  s.enforceSystemStatusBarContrast = parseBool(m.get("enforce_system_status_bar_contrast"));
  s.enforceSystemNavigationBarContrast = parseBool(m.get("enforce_system_navigation_bar_contrast"));
  s.statusBarBrightness = parseBrightness(m.get("status_bar_brightness"), brightness);
  s.statusBarIconBrightness =
      parseBrightness(m.get("status_bar_icon_brightness"), opposite(brightness));
  s.systemNavigationBarIconBrightness =
      parseBrightness(m.get("system_navigation_bar_icon_brightness"), opposite(brightness));
  return s;
}

// With a null value the result is the parent theme, or a default theme of the given brightness,
// with its iOS-style theme derived anew.
ui::ThemeData parseTheme(const Value& value, const ui::ThemeData* contextTheme,
                         ui::Brightness brightness, const ui::ThemeData* parentTheme,
                         const ThemeParseHooks& hooks) {
  const ValueMap empty;
  const ValueMap& m = value.isNull() ? empty : *value.asMap();

  // 1-2. The base: a new theme from the seed, or the parent theme as it is.
  ui::ThemeData base;
  // With a parent theme, the keys "color_scheme_seed", "use_material3" and "font_family" and the
  // brightness argument do not shape the base; they matter only when a new theme is made.
  if (parentTheme) {
    base = *parentTheme;
  } else {
    ui::ThemeData::Options o;
    // No theme exists yet at this point, so the seed is resolved without one.
    o.seed = parseColor(m.get("color_scheme_seed"), nullptr);
    o.brightness = brightness;
    o.useMaterial3 = parseBool(m.get("use_material3")).value_or(true);
    if (const Value& f = m.get("font_family"); !f.isNull()) o.fontFamily = f.toString();
    base = ui::ThemeData(o);
  }

  // 3-4. Every value read over the base; tokens resolve against the base.
  ui::ThemeData out = base;
  if (auto scheme = parseColorScheme(m.get("color_scheme"), base)) {
    out = out.withColorScheme(*scheme);
    // Only an explicit scheme sets the shadow color (opaque black when its role is unset).
    out.shadowColor = scheme->shadow();
  }
  // This tests for the key and not for a non-null value: an explicit null still creates an overlay
  // style, filled in from the brightness.
  if (m.contains("system_overlay_style")) {
    out.systemOverlayStyle =
        parseSystemUiOverlayStyle(m.get("system_overlay_style"), base, brightness);
  }
  out.visualDensity = *parseVisualDensity(m.get("visual_density"), base.visualDensity);
  out.pageTransitionsTheme =
      parsePageTransitions(m.get("page_transitions"), base.pageTransitionsTheme);
  // Both text themes start from the copy and not the base, so whatever the new color scheme
  // changed in them is kept.
  out.textTheme = parseTextTheme(m.get("text_theme"), base, out.textTheme);
  out.primaryTextTheme = parseTextTheme(m.get("primary_text_theme"), base, out.primaryTextTheme);
#define AMBREL_READ_LOOSE_COLOR(field, key) \
  if (auto c = parseColor(m.get(key), &base)) out.field = *c;
  // These run after the color scheme, so a color given by its own key wins over one that came with
  // the scheme.
  AMBREL_LOOSE_COLOR_KEYS(AMBREL_READ_LOOSE_COLOR)
#undef AMBREL_READ_LOOSE_COLOR

  // The tooltip, switch and data-table themes start from the theme in effect where this one
  // applies; the rest from the base.
  const ui::ThemeData& context = contextTheme ? *contextTheme : base;
  auto origin = [&](std::string_view key) -> const ui::ThemeData& {
    return key == "tooltip_theme" || key == "switch_theme" || key == "data_table_theme" ? context
                                                                                        : base;
  };
// A component present in the map is parsed over the version in its origin theme, and the result
// replaces the one in the copy. So a "tooltip_theme" that sets one value takes its defaults from
// the context theme when there is one, not from colors set earlier in this same map. An absent or
// null component keeps what the copy already has.
#define AMBREL_READ_COMPONENT(Type, field, Name, key)    \
  if (const Value& v = m.get(key); !v.isNull()) {        \
    const ui::ThemeData& from = origin(key);             \
    out.field = parse##Name(v, from, from.field, hooks); \
  }
  AMBREL_THEME_MAP_COMPONENTS(AMBREL_READ_COMPONENT)
#undef AMBREL_READ_COMPONENT

  // 5. The iOS-style theme follows the result.
  out.cupertinoOverrideTheme = ui::fixCupertinoTheme(ui::cupertinoThemeFromMaterial(out), out);
  return out;
}

ui::ThemeData getTheme(const Control& c, std::string_view name, const ui::ThemeData* contextTheme,
                       ui::Brightness brightness, const ui::ThemeData* parentTheme,
                       const ThemeParseHooks& hooks) {
  return parseTheme(c.get(name), contextTheme, brightness, parentTheme, hooks);
}

ui::CupertinoThemeData parseCupertinoTheme(const Value& value, const ui::ThemeData* contextTheme,
                                           ui::Brightness brightness,
                                           const ThemeParseHooks& hooks) {
  // The null parent means the base is always made new from the map's own seed and the given
  // brightness. The context theme still supplies the starting point for the three components that
  // use it.
  const ui::ThemeData theme = parseTheme(value, contextTheme, brightness, nullptr, hooks);
  return ui::fixCupertinoTheme(ui::cupertinoThemeFromMaterial(theme), theme);
}

}  // namespace zorv
