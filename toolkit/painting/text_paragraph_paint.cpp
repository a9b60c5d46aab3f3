// Drawing a laid-out paragraph: backgrounds, shadows, glyphs and decorations, run by run, from
// glyphs shaped at layout time.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "toolkit/painting/cairo_util.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/painting/text_pango.h"
#include "toolkit/painting/text_paragraph.h"

namespace ui {

using detail::fromPango;

namespace {

// Loads the paint's shader or plain colour and its blend operator into cr. Both stay set in the
// context, so a caller brackets this with cairo_save and cairo_restore, as drawGlyphs does.
void setSource(cairo_t* cr, const Paint& paint) {
  if (paint.shader) {
    CairoPattern pattern = paint.shader->pattern();
    if (pattern) {
      cairo_set_source(cr, pattern.get());
    }
  } else {
    // A colour filter is applied here, to the single colour, so the glyphs themselves need no
    // filtering pass.
    const Color c = paint.colorFilter ? paint.colorFilter->apply(paint.color) : paint.color;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  }
  if (!detail::needsCoverageComposite(paint.blendMode)) {
    cairo_set_operator(cr, detail::toCairoOperator(paint.blendMode));
  }
}

// A foreground paint wins over the colour, and text with neither is drawn black.
Paint glyphPaint(const TextStyle& s) {
  if (s.foreground) return *s.foreground;
  return Paint(s.color.value_or(Color::black()));
}

// Draws one shaped run with its left edge at x and its origin on the baseline. Pango draws from
// cairo's current point, so the move must come before either branch. Starting a new path first
// keeps leftover segments out of a stroked outline.
void drawGlyphs(cairo_t* cr, PangoGlyphItem* run, double x, double baseline, const Paint& paint) {
  cairo_save(cr);
  setSource(cr, paint);
  cairo_new_path(cr);
  cairo_move_to(cr, x, baseline);
  if (paint.style == PaintingStyle::stroke) {
    pango_cairo_glyph_string_path(cr, run->item->analysis.font, run->glyphs);
    // Cairo paints nothing for a zero-width stroke, so a width of zero or less becomes 1.
    cairo_set_line_width(cr, paint.strokeWidth > 0 ? paint.strokeWidth : 1.0);
    cairo_set_line_join(cr, paint.strokeJoin == StrokeJoin::round   ? CAIRO_LINE_JOIN_ROUND
                            : paint.strokeJoin == StrokeJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                    : CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  } else {
    pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
  }
  cairo_restore(cr);
}

// One decoration line from x0 to x1 at y, `t` thick, in the given style.
void drawDecorationLine(cairo_t* cr, double x0, double x1, double y, double t,
                        TextDecorationStyle style) {
  // The pen is centred on y, so a line covers y - t/2 to y + t/2; callers pass the centre, not the
  // top edge.
  cairo_set_line_width(cr, t);
  switch (style) {
    case TextDecorationStyle::solid:
      cairo_move_to(cr, x0, y);
      cairo_line_to(cr, x1, y);
      break;
    case TextDecorationStyle::double_:
      cairo_move_to(cr, x0, y);
      cairo_line_to(cr, x1, y);
      // Centres 2t apart leave a gap of one thickness: with t = 1 and y = 22.5 the lines cover 22
      // to 23 and 24 to 25.
      cairo_move_to(cr, x0, y + 2 * t);
      cairo_line_to(cr, x1, y + 2 * t);
      break;
    case TextDecorationStyle::dotted: {
      const double dash[] = {t, t};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_move_to(cr, x0, y);
      cairo_line_to(cr, x1, y);
      break;
    }
    case TextDecorationStyle::dashed: {
      const double dash[] = {4 * t, 2 * t};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_move_to(cr, x0, y);
      cairo_line_to(cr, x1, y);
      break;
    }
    case TextDecorationStyle::wavy: {
      // Half waves alternating up and down, sized by the thickness but never too small to
      // read as a wave.
      const double half = std::max(3 * t, 3.0);
      // With t = 1 a half wave is 3 long and its control points lie 1.5 off the line. A run 10
      // wide gets three full half waves and a last one of length 1, since next is cut at x1 so
      // that the wave never runs past the text.
      const double amplitude = std::max(1.5 * t, 1.5);
      double x = x0;
      bool up = true;
      cairo_move_to(cr, x, y);
      while (x < x1) {
        const double next = std::min(x + half, x1);
        const double peak = up ? y - amplitude : y + amplitude;
        // Both control points sit at the peak height, so the curve itself reaches three quarters
        // of the amplitude, 1.125 for t = 1.
        cairo_curve_to(cr, x + (next - x) / 3, peak, x + 2 * (next - x) / 3, peak, next, y);
        x = next;
        up = !up;
      }
      break;
    }
  }
  cairo_stroke(cr);
  // The dash pattern is context state; clearing it keeps a dotted or dashed line from affecting
  // later strokes.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Takes positions and thicknesses from the run's own font, so runs in different fonts can have
// their lines at different heights. Pango measures positions upward from the baseline while y
// grows downward, hence the subtractions: baseline 20 and underline position -2 give a top edge at
// 22.
void drawDecorations(cairo_t* cr, PangoGlyphItem* run, const TextStyle& s, double x0, double x1,
                     double baseline) {
  const TextDecoration d = s.decoration.value_or(TextDecoration::none());
  if (d.isNone()) return;
  PangoFontMetrics* fm = pango_font_get_metrics(run->item->analysis.font, nullptr);
  const double multiplier = s.decorationThickness.value_or(1.0);
  // The floor of 0.5 applies before the multiplier: a font thickness of 0.2 with multiplier 2
  // gives 1.0.
  const double underlineT =
      std::max(fromPango(pango_font_metrics_get_underline_thickness(fm)), 0.5) * multiplier;
  const double strikeT =
      std::max(fromPango(pango_font_metrics_get_strikethrough_thickness(fm)), 0.5) * multiplier;
  const double underlineY = baseline - fromPango(pango_font_metrics_get_underline_position(fm));
  const double strikeY = baseline - fromPango(pango_font_metrics_get_strikethrough_position(fm));
  const double overlineY = baseline - fromPango(pango_font_metrics_get_ascent(fm));
  pango_font_metrics_unref(fm);

  // The line colour is the decoration colour, else the colour of a foreground paint without a
  // shader, else the text colour, else black. A shader offers no single colour to borrow.
  const Color color = s.decorationColor.value_or(s.foreground && !s.foreground->shader
                                                     ? s.foreground->color
                                                     : s.color.value_or(Color::black()));
  const TextDecorationStyle style = s.decorationStyle.value_or(TextDecorationStyle::solid);
  cairo_save(cr);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  if (d.contains(TextDecoration::underline())) {
    // Adding half the thickness turns the top edge into the centre line: top 22 and thickness 1
    // stroke at 22.5.
    drawDecorationLine(cr, x0, x1, underlineY + underlineT / 2, underlineT, style);
  }
  if (d.contains(TextDecoration::overline())) {
    drawDecorationLine(cr, x0, x1, overlineY + underlineT / 2, underlineT, style);
  }
  if (d.contains(TextDecoration::lineThrough())) {
    drawDecorationLine(cr, x0, x1, strikeY + strikeT / 2, strikeT, style);
  }
  cairo_restore(cr);
}

}  // namespace

// Runs each pass over the whole paragraph before the next, so no line's background or shadow can
// cover glyphs of a neighbouring line. Does nothing until layout() has produced a layout.
void Paragraph::paint(Canvas& canvas, Offset offset) const {
  if (!layout_) return;
  paintPass(canvas, offset, PaintPass::background);
  paintPass(canvas, offset, PaintPass::shadow);
  paintPass(canvas, offset, PaintPass::glyphs);
}

void Paragraph::paintPass(Canvas& canvas, Offset offset, PaintPass pass) const {
  // Fetched once per pass. Glyphs inside a blur layer are drawn through this same context, so the
  // code depends on saveLayer redirecting it.
  cairo_t* cr = canvas.cairo();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LineMetrics& m = lines_[i];
    // lines_ and the Pango layout must describe the same lines, index for index. The line is
    // borrowed from the layout and must not be freed or changed.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, static_cast<int>(i));
    double x = offset.dx + m.left;
    const double baseline = offset.dy + m.baseline;
    // Runs are in visual order, left to right.
    for (GSList* l = line->runs; l != nullptr; l = l->next) {
      auto* run = static_cast<PangoGlyphItem*>(l->data);
      const double w = fromPango(pango_glyph_string_get_width(run->glyphs));
      // The item's offset is a byte index, which is what runAt expects; the style found at the
      // item's first byte applies to the whole item.
      const TextStyle& s = runAt(static_cast<std::size_t>(run->item->offset)).style;
      switch (pass) {
        case PaintPass::background:
          if (s.background || s.backgroundColor) {
            // Uses the line's top and height rather than the run's, so backgrounds of different
            // font sizes on one line form an even band.
            const Rect r = Rect::fromLTWH(x, offset.dy + m.top, w, m.height);
            canvas.drawRect(r, s.background ? *s.background : Paint(*s.backgroundColor));
          }
          break;
        case PaintPass::shadow:
          if (s.shadows) {
            for (const BoxShadow& shadow : *s.shadows) {
              const double sigma = shadow.blurSigma();
              // A blur spreads ink past the glyphs, so the layer grows by three sigma on each
              // side: sigma 2 turns a 40 by 16 run into a 52 by 28 layer. A sharp shadow needs no
              // layer and is drawn directly.
              const double reach = sigma > 0 ? 3 * sigma : 0;
              const Rect bounds = Rect::fromLTWH(x + shadow.offset.dx - reach,
                                                 offset.dy + m.top + shadow.offset.dy - reach,
                                                 w + 2 * reach, m.height + 2 * reach);
              if (sigma > 0) {
                Paint layer;
                layer.imageFilter = ImageFilter::blur(sigma, sigma, TileMode::decal);
                canvas.saveLayer(bounds, layer);
              }
              drawGlyphs(cr, run, x + shadow.offset.dx, baseline + shadow.offset.dy,
                         Paint(shadow.color));
              if (sigma > 0) canvas.restore();
            }
          }
          break;
        case PaintPass::glyphs:
          drawGlyphs(cr, run, x, baseline, glyphPaint(s));
          drawDecorations(cr, run, s, x, x + w, baseline);
          break;
      }
      // Must advance in each pass, even when the run drew nothing, because x is the only record of
      // where the next run starts.
      x += w;
    }
  }
}

}  // namespace ui
