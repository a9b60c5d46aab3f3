/*
 * Shows a picture from a control's source value, with optional placeholder, fades, error content
 * and rounded clipping. buildControl collects the options and calls buildImage up to twice: first
 * for the placeholder, without a fade, then for the picture, with that placeholder inside its fade
 * settings. buildImage resolves the source to a provider and returns an error widget if that
 * fails. The fading itself happens later, in the frame builder that the image view calls.
 */
#include "client/src/controls/image_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/utils/image_sources.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/zorv_backend.h"
#include "toolkit/animation/curves.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/animated_switcher.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/image_view.h"

namespace zorv {

namespace {

// Each part may be empty; fadeFrames then uses its own default for that part.
struct FadeConfig {
  ui::WidgetRef placeholder;
  std::optional<ImplicitAnimationDetails> fadeIn;
  std::optional<ImplicitAnimationDetails> fadeOut;
};

// The placeholder, or the picture kept invisible, until the picture has a frame; then the
// picture fades in as the placeholder fades out.
ui::ImageView::FrameBuilder fadeFrames(FadeConfig fade, ui::ImageLook look) {
  // Captures copies, because the image view calls this after buildImage has returned.
  return [fade, look](ui::BuildContext&, ui::WidgetRef child, bool loaded, bool synchronous) {
    // A picture that is there at once is shown directly, with no switcher and no fade.
    if (synchronous) return child;
    ui::WidgetRef placeholder =
        fade.placeholder ? fade.placeholder : ui::make<ui::Opacity>(0.0, child);
    // Gives the placeholder the picture's size, so the swap does not move the layout when width
    // and height are set.
    placeholder = ui::make<ui::SizedBox>(look.width, look.height, placeholder);
    const ui::Duration in =
        fade.fadeIn ? fade.fadeIn->duration : ui::Duration(std::chrono::milliseconds(250));
    const ui::Duration out =
        fade.fadeOut ? fade.fadeOut->duration : ui::Duration(std::chrono::milliseconds(150));
    // An animation given without a curve keeps its duration and takes the default curve.
    ui::CurvePtr inCurve =
        fade.fadeIn && fade.fadeIn->curve ? fade.fadeIn->curve : ui::Curves::easeInOut();
    ui::CurvePtr outCurve =
        fade.fadeOut && fade.fadeOut->curve ? fade.fadeOut->curve : ui::Curves::easeOut();
    // Both sides are the same widget type, so the switcher needs the different keys to see a new
    // child and animate the change.
    ui::WidgetRef shown =
        loaded ? ui::make<ui::KeyedSubtree>(
                     child, std::make_shared<ui::ValueKey<std::string>>("image-loaded"))
               : ui::make<ui::KeyedSubtree>(
                     placeholder, std::make_shared<ui::ValueKey<std::string>>("image-placeholder"));
    // By default this passes 250 ms once the picture is loaded and 150 ms while the placeholder is
    // shown.
    return ui::WidgetRef(ui::make<ui::AnimatedSwitcher>(ui::AnimatedSwitcher::Args{
        .child = shown,
        .duration = loaded ? in : out,
        .switchInCurve = inCurve,
        .switchOutCurve = outCurve,
    }));
  };
}

struct ImageOptions {
  ui::ImageLook look;
  bool gapless = false;
  std::optional<std::string> semanticsLabel;
  std::optional<int> cacheWidth;
  std::optional<int> cacheHeight;
};

ui::WidgetRef buildImage(const Control& c, ZorvBackend* backend, const Value& src,
                         ImageOptions options, std::optional<FadeConfig> fade) {
  const ResolvedAssetSource source = ResolvedAssetSource::from(src);
  // Builds on call, so the content is made only on the paths that need it. The reference to the
  // control is used only within this function.
  auto errorContent = [&c]() -> ui::WidgetRef { return buildWidget(c, "error_content"); };
  // A source that fails to decode shows "error_content" if there is one; an empty source, tested
  // next, gets the fixed message either way.
  if (source.error) {
    if (ui::WidgetRef e = errorContent()) return e;
    return ui::make<ErrorControl>("Error decoding src", *source.error);
  }
  if (source.isEmpty()) return ui::make<ErrorControl>("A valid src value must be specified.");
  bool svg = false;
  if (source.bytes) {
    svg = hasSvgNamespace(std::string_view(reinterpret_cast<const char*>(source.bytes->data()),
                                           source.bytes->size()));
  } else if (source.location) {
    const std::string& l = *source.location;
    // The ending is compared exactly and something must precede it: "a.svg" matches, ".svg" and
    // "a.SVG" do not.
    svg = hasSvgNamespace(l) || (l.size() > 4 && l.compare(l.size() - 4, 4, ".svg") == 0);
  }
  // The backend may be null; an empty page address and assets folder then stand in.
  std::shared_ptr<const ui::ImageProvider> provider = imageProviderFor(
      source, backend ? backend->pageUri() : PageUri{},
      backend ? backend->assetsDir() : std::string(), options.cacheWidth, options.cacheHeight);
  if (!provider) return ui::make<ErrorControl>("A valid src value must be specified.");
  ui::ImageLook look = options.look;
  // Vector pictures default to being fitted whole, and they drop the fade, so their placeholder is
  // not shown.
  if (svg) {
    if (!look.fit) look.fit = ui::BoxFit::contain;
    fade.reset();
  }
  // Built now and held by the error builder for a later loading failure. Without it the builder
  // stays empty.
  ui::WidgetRef error = errorContent();
  return ui::make<ui::ImageView>(ui::ImageView::Args{
      .image = provider,
      .look = look,
      .gaplessPlayback = options.gapless,
      .semanticLabel = options.semanticsLabel,
      .frameBuilder = fade ? fadeFrames(*fade, look) : ui::ImageView::FrameBuilder(),
      .errorBuilder = error ? ui::ImageView::ErrorBuilder(
                                  [error](ui::BuildContext&, const std::string&) { return error; })
                            : ui::ImageView::ErrorBuilder(),
  });
}

}  // namespace

ui::WidgetRef ImageControl::buildControl(ui::BuildContext& context) const {
  const Control& c = *control();
  debugPrint("Image build: " + std::to_string(c.id()));
  const Value src = c.get("src");
  if (src.isNull()) return ui::make<ErrorControl>("Image must have \"src\" specified.");
  const ui::ThemeData& theme = ui::Theme::of(context);
  // This shared pointer keeps the backend alive while buildImage uses the raw one.
  std::shared_ptr<ZorvBackend> backend = ZorvBackendScope::of(context);

  ImageOptions options;
  options.look.width = parseDouble(c.get("width"));
  options.look.height = parseDouble(c.get("height"));
  options.look.fit = parseBoxFit(c.get("fit"));
  options.look.repeat = parseImageRepeat(c.get("repeat"));
  options.look.color = parseColor(c.get("color"), &theme);
  options.look.filterQuality = parseFilterQuality(c.get("filter_quality"));
  if (auto blend = parseBlendMode(c.get("color_blend_mode"))) options.look.colorBlendMode = *blend;
  options.gapless = parseBool(c.get("gapless_playback"), false).value_or(false);
  if (Value v = c.get("semantics_label"); !v.isNull()) options.semanticsLabel = v.toString();
  if (auto w = parseInt(c.get("cache_width"))) options.cacheWidth = static_cast<int>(*w);
  if (auto h = parseInt(c.get("cache_height"))) options.cacheHeight = static_cast<int>(*h);

  std::optional<FadeConfig> fade;
  FadeConfig config;
  config.fadeIn = parseAnimation(c.get("fade_in_animation"));
  config.fadeOut = parseAnimation(c.get("placeholder_fade_out_animation"));
  if (Value placeholder = c.get("placeholder_src"); !placeholder.isNull()) {
    // The placeholder starts from a copy of the picture's options, so its own fit does not reach
    // the picture.
    ImageOptions p = options;
    if (auto fit = parseBoxFit(c.get("placeholder_fit"))) p.look.fit = fit;
    // Passing no fade ends the nesting here: a placeholder has no placeholder of its own.
    config.placeholder = buildImage(c, backend.get(), placeholder, p, std::nullopt);
  }
  // One part is enough: with only "fade_in_animation" set, the picture still fades, using the
  // default fade-out. With none, no frame builder is set.
  if (config.placeholder || config.fadeIn || config.fadeOut) fade = config;

  ui::WidgetRef picture = buildImage(c, backend.get(), src, options, fade);
  // Clipped before layoutControl, so the rounding applies to the picture and not to what the
  // layout adds around it.
  if (auto radius = parseBorderRadius(c.get("border_radius"))) {
    picture = ui::make<ui::ClipRRect>(*radius, picture);
  }
  return layoutControl(context, control(), picture);
}

}  // namespace zorv
