#pragma once

// Turns GDK's key and button vocabulary into the app's: logical key labels, the text a key
// produces, modifier and button masks.

#include <gdk/gdk.h>

#include <cstdint>
#include <string>

namespace ambrel {

// "A" for a and A, "Enter", "Arrow Left", "F5", "Shift Left", ...; a printable key that the
// table does not name is labelled with its character in upper case.
std::string keyLabel(guint keyval);
// The UTF-8 text the key types, or empty when it types none (control keys, Ctrl/Super
// shortcuts).
std::string keyCharacter(guint keyval, GdkModifierType state);
std::uint32_t modifiersFromState(GdkModifierType state);
std::uint32_t buttonsFromState(GdkModifierType state);
// The AMBREL_BUTTON_* bit of a GDK button number (1 primary, 3 secondary, 2 middle, 8 back,
// 9 forward); 0 for others.
std::uint32_t buttonBit(guint button);

}  // namespace ambrel
