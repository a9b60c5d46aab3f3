/*
 * Checks, mostly with tables, how GDK key values, modifier states and button numbers turn into the
 * labels, text and bit masks of the embedder interface. The functions under test are called
 * directly with constants, so the cases need no window or main loop and do not depend on each
 * other. A label names the key and a character is the text it types: GDK_KEY_a has the label "A"
 * and the character "a".
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "ambrel/embedder.h"
#include "embedding/src/key_labels.h"

namespace {

// Letters get one label whatever their case, so a and A both give "A". Keypad keys stay apart from
// their main-block twins, and left and right modifiers from each other. A shifted symbol is
// labelled as itself, so exclam gives "!" and not "1".
TEST(KeyLabels, LogicalLabels) {
  struct Case {
    guint keyval;
    const char* label;
  };
  const Case cases[] = {
      {GDK_KEY_a, "A"},
      {GDK_KEY_A, "A"},
      {GDK_KEY_z, "Z"},
      {GDK_KEY_0, "0"},
      {GDK_KEY_9, "9"},
      {GDK_KEY_Return, "Enter"},
      {GDK_KEY_KP_Enter, "Numpad Enter"},
      {GDK_KEY_Escape, "Escape"},
      {GDK_KEY_BackSpace, "Backspace"},
      {GDK_KEY_Tab, "Tab"},
      {GDK_KEY_ISO_Left_Tab, "Tab"},  // Shift+Tab
      {GDK_KEY_space, " "},
      {GDK_KEY_Left, "Arrow Left"},
      {GDK_KEY_Right, "Arrow Right"},
      {GDK_KEY_Up, "Arrow Up"},
      {GDK_KEY_Down, "Arrow Down"},
      {GDK_KEY_Home, "Home"},
      {GDK_KEY_End, "End"},
      {GDK_KEY_Page_Up, "Page Up"},
      {GDK_KEY_Page_Down, "Page Down"},
      {GDK_KEY_Delete, "Delete"},
      {GDK_KEY_Insert, "Insert"},
      {GDK_KEY_F1, "F1"},
      {GDK_KEY_F12, "F12"},
      {GDK_KEY_Shift_L, "Shift Left"},
      {GDK_KEY_Shift_R, "Shift Right"},
      {GDK_KEY_Control_L, "Control Left"},
      {GDK_KEY_Alt_L, "Alt Left"},
      {GDK_KEY_Super_L, "Meta Left"},
      {GDK_KEY_Meta_R, "Meta Right"},
      {GDK_KEY_KP_5, "Numpad 5"},
      {GDK_KEY_exclam, "!"},
      {GDK_KEY_adiaeresis, "Ä"},
  };
  for (const auto& c : cases) {
    // Prints the key value in hexadecimal, the form used in gdkkeysyms.h, so that a failing case
    // is easy to look up.
    EXPECT_EQ(ambrel::keyLabel(c.keyval), c.label) << "keyval 0x" << std::hex << c.keyval;
  }
}

// Control, Alt and Super each suppress the text, while Shift and AltGr take part in typing. Return
// and Backspace must give an empty string too, not a control character.
TEST(KeyLabels, CharacterIsTheTypedTextOnly) {
  struct Case {
    guint keyval;
    unsigned state;
    const char* character;
  };
  const Case cases[] = {
      {GDK_KEY_a, 0, "a"},
      {GDK_KEY_A, GDK_SHIFT_MASK, "A"},
      {GDK_KEY_adiaeresis, 0, "ä"},
      {GDK_KEY_a, GDK_CONTROL_MASK, ""},  // shortcuts, not text
      {GDK_KEY_a, GDK_MOD1_MASK, ""},
      {GDK_KEY_a, GDK_MOD4_MASK, ""},
      {GDK_KEY_at, GDK_MOD5_MASK, "@"},  // AltGr types
      {GDK_KEY_Return, 0, ""},
      {GDK_KEY_BackSpace, 0, ""},
      {GDK_KEY_Left, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ambrel::keyCharacter(c.keyval, static_cast<GdkModifierType>(c.state)), c.character)
        << "keyval 0x" << std::hex << c.keyval << " state 0x" << c.state;
  }
}

// All six modifiers are checked in one mask first; the single-bit checks after it then show that a
// bit maps to its own flag.
TEST(KeyLabels, ModifierAndButtonMasks) {
  auto state = static_cast<GdkModifierType>(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK |
                                            GDK_SUPER_MASK | GDK_LOCK_MASK | GDK_MOD2_MASK);
  EXPECT_EQ(
      ambrel::modifiersFromState(state),
      static_cast<std::uint32_t>(AMBREL_MOD_SHIFT | AMBREL_MOD_CONTROL | AMBREL_MOD_ALT |
                                 AMBREL_MOD_META | AMBREL_MOD_CAPS_LOCK | AMBREL_MOD_NUM_LOCK));
  EXPECT_EQ(ambrel::modifiersFromState(GDK_MOD1_MASK), static_cast<std::uint32_t>(AMBREL_MOD_ALT));
  // Pointer events carry Super as the raw Mod4 bit.
  EXPECT_EQ(ambrel::modifiersFromState(GDK_MOD4_MASK), static_cast<std::uint32_t>(AMBREL_MOD_META));
  // GDK's button 3 is the secondary one and button 2 the middle one, so the order of numbers
  // differs from primary, secondary, middle.
  EXPECT_EQ(
      ambrel::buttonsFromState(static_cast<GdkModifierType>(GDK_BUTTON1_MASK | GDK_BUTTON3_MASK)),
      static_cast<std::uint32_t>(AMBREL_BUTTON_PRIMARY | AMBREL_BUTTON_SECONDARY));
  // Buttons 8 and 9 are back and forward. Button 4, which X uses for wheel scrolling, has no flag
  // and must give 0.
  const std::pair<guint, std::uint32_t> buttons[] = {
      {1, AMBREL_BUTTON_PRIMARY}, {2, AMBREL_BUTTON_MIDDLE},  {3, AMBREL_BUTTON_SECONDARY},
      {8, AMBREL_BUTTON_BACK},    {9, AMBREL_BUTTON_FORWARD}, {4, 0u}};
  for (auto [button, bit] : buttons) EXPECT_EQ(ambrel::buttonBit(button), bit) << button;
}

}  // namespace
