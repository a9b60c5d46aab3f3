/*
 * Maps GDK key values, modifier states and button numbers to the labels, text and bit masks the
 * app works with. keyLabel identifies a key whatever modifiers are held, while keyCharacter takes
 * the modifier state and returns what the key types, so the two can differ for one press. Both
 * turn code points into strings through utf8. The mask functions translate bit by bit and ignore
 * input they do not know. Apart from the constant name table, nothing is kept between calls.
 */
#include "embedding/src/key_labels.h"

#include <gdk/gdkkeysyms.h>

#include <unordered_map>

#include "ambrel/embedder.h"

namespace ambrel {

namespace {

const std::unordered_map<guint, const char*>& namedKeys() {
  // Built on first use and never freed, so labels can still be looked up while static objects are
  // being destroyed at exit.
  static const auto* table = new std::unordered_map<guint, const char*>{
      {GDK_KEY_Return, "Enter"},
      {GDK_KEY_ISO_Enter, "Enter"},
      {GDK_KEY_KP_Enter, "Numpad Enter"},
      {GDK_KEY_Escape, "Escape"},
      {GDK_KEY_BackSpace, "Backspace"},
      {GDK_KEY_Tab, "Tab"},
      {GDK_KEY_ISO_Left_Tab, "Tab"},
      {GDK_KEY_KP_Tab, "Tab"},
      {GDK_KEY_space, " "},
      {GDK_KEY_Left, "Arrow Left"},
      {GDK_KEY_Right, "Arrow Right"},
      {GDK_KEY_Up, "Arrow Up"},
      {GDK_KEY_Down, "Arrow Down"},
      {GDK_KEY_KP_Left, "Arrow Left"},
      {GDK_KEY_KP_Right, "Arrow Right"},
      {GDK_KEY_KP_Up, "Arrow Up"},
      {GDK_KEY_KP_Down, "Arrow Down"},
      {GDK_KEY_Home, "Home"},
      {GDK_KEY_KP_Home, "Home"},
      {GDK_KEY_End, "End"},
      {GDK_KEY_KP_End, "End"},
      {GDK_KEY_Page_Up, "Page Up"},
      {GDK_KEY_KP_Page_Up, "Page Up"},
      {GDK_KEY_Page_Down, "Page Down"},
      {GDK_KEY_KP_Page_Down, "Page Down"},
      {GDK_KEY_Delete, "Delete"},
      {GDK_KEY_KP_Delete, "Delete"},
      {GDK_KEY_Insert, "Insert"},
      {GDK_KEY_KP_Insert, "Insert"},
      {GDK_KEY_Shift_L, "Shift Left"},
      {GDK_KEY_Shift_R, "Shift Right"},
      {GDK_KEY_Control_L, "Control Left"},
      {GDK_KEY_Control_R, "Control Right"},
      {GDK_KEY_Alt_L, "Alt Left"},
      {GDK_KEY_Alt_R, "Alt Right"},
      {GDK_KEY_Meta_L, "Meta Left"},
      {GDK_KEY_Meta_R, "Meta Right"},
      {GDK_KEY_Super_L, "Meta Left"},
      {GDK_KEY_Super_R, "Meta Right"},
      {GDK_KEY_ISO_Level3_Shift, "Alt Graph"},
      {GDK_KEY_Caps_Lock, "Caps Lock"},
      {GDK_KEY_Num_Lock, "Num Lock"},
      {GDK_KEY_Scroll_Lock, "Scroll Lock"},
      {GDK_KEY_Print, "Print Screen"},
      {GDK_KEY_Pause, "Pause"},
      {GDK_KEY_Menu, "Context Menu"},
      {GDK_KEY_KP_Add, "Numpad Add"},
      {GDK_KEY_KP_Subtract, "Numpad Subtract"},
      {GDK_KEY_KP_Multiply, "Numpad Multiply"},
      {GDK_KEY_KP_Divide, "Numpad Divide"},
      {GDK_KEY_KP_Decimal, "Numpad Decimal"},
      {GDK_KEY_KP_Separator, "Numpad Comma"},
      {GDK_KEY_KP_Equal, "Numpad Equal"},
      {GDK_KEY_KP_Space, " "},
  };
  return *table;
}

// g_unichar_to_utf8 writes at most six bytes and adds no terminator, so the string is built from
// the returned length. For example, U+20AC takes three bytes.
std::string utf8(gunichar c) {
  char buffer[8] = {};
  int n = g_unichar_to_utf8(c, buffer);
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string keyLabel(guint keyval) {
  // The table goes first because some of its keys also have a character: keypad plus must become
  // "Numpad Add", not "+".
  if (auto it = namedKeys().find(keyval); it != namedKeys().end()) return it->second;
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35) {
    // The F key values are consecutive, so GDK_KEY_F5 is 4 above GDK_KEY_F1 and gives "F5".
    return "F" + std::to_string(keyval - GDK_KEY_F1 + 1);
  }
  // Tested before the character lookup, which would label keypad 7 as plain "7" and make it
  // indistinguishable from the main row.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
    return "Numpad " + std::to_string(keyval - GDK_KEY_KP_0);
  }
  gunichar c = gdk_keyval_to_unicode(keyval);
  if (c != 0 && g_unichar_isprint(c)) return utf8(g_unichar_toupper(c));
  // Keys with no text and no entry above (media keys and the like) keep GDK's name so
  // that they can still be told apart.
  const char* name = gdk_keyval_name(keyval);
  return name ? name : "Unidentified";
}

std::string keyCharacter(guint keyval, GdkModifierType state) {
  // Alt chords are shortcuts too. AltGr (Mod5, ISO_Level3_Shift) is how many layouts type
  // "@" or "€" and keeps its text.
  if (state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK | GDK_MOD4_MASK)) {
    return {};
  }
  // Case is kept here, unlike in keyLabel: the keyval for a yields "a", although its label is "A".
  // Shift and the lock keys do not suppress text.
  gunichar c = gdk_keyval_to_unicode(keyval);
  // Keys without a character and control characters both end up as empty text.
  if (c == 0 || !g_unichar_isprint(c)) return {};
  return utf8(c);
}

std::uint32_t modifiersFromState(GdkModifierType state) {
  std::uint32_t m = 0;
  if (state & GDK_SHIFT_MASK) m |= AMBREL_MOD_SHIFT;
  if (state & GDK_CONTROL_MASK) m |= AMBREL_MOD_CONTROL;
  if (state & GDK_MOD1_MASK) m |= AMBREL_MOD_ALT;
  // Pointer events carry the raw Mod4 bit for Super, key events also GDK's virtual one.
  if (state & (GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK | GDK_MOD4_MASK)) {
    m |= AMBREL_MOD_META;
  }
  if (state & GDK_LOCK_MASK) m |= AMBREL_MOD_CAPS_LOCK;
  if (state & GDK_MOD2_MASK) m |= AMBREL_MOD_NUM_LOCK;
  return m;
}

std::uint32_t buttonsFromState(GdkModifierType state) {
  std::uint32_t b = 0;
  if (state & GDK_BUTTON1_MASK) b |= AMBREL_BUTTON_PRIMARY;
  // GDK counts the middle button as 2 and the right one as 3.
  if (state & GDK_BUTTON2_MASK) b |= AMBREL_BUTTON_MIDDLE;
  if (state & GDK_BUTTON3_MASK) b |= AMBREL_BUTTON_SECONDARY;
  // GDK has no state bits for buttons 8 and 9; the view tracks those itself.
  return b;
}

std::uint32_t buttonBit(guint button) {
  switch (button) {
    case 1:
      return AMBREL_BUTTON_PRIMARY;
    case 2:
      return AMBREL_BUTTON_MIDDLE;
    case 3:
      return AMBREL_BUTTON_SECONDARY;
    case 8:
      return AMBREL_BUTTON_BACK;
    case 9:
      return AMBREL_BUTTON_FORWARD;
    default:
      // Zero leaves a mask unchanged when it is OR-ed in.
      return 0;
  }
}

}  // namespace ambrel
