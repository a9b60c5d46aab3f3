/*
 * Turns loosely typed property values into autofill settings. Hint names are looked up in a fixed
 * table after lowerCase() on both sides, so differently cased input comes out in the table's
 * spelling, and unknown names are left out without an error. The context action has a fallback
 * instead, so it gives a result for any input.
 */
#include "client/src/utils/autofill_parsers.h"

#include <unordered_map>

#include "client/src/widgets/property_readers.h"

namespace zorv {

namespace {

// The table is built on the first call and then shared; C++ guarantees that a local static is
// initialized only once, even with several threads. The returned reference stays valid until the
// program ends.
const std::unordered_map<std::string, std::string>& standardHints() {
  static const std::unordered_map<std::string, std::string> table = [] {
    // The spelling here is exactly what callers receive. A new hint needs only an entry in this
    // list, since the lookup key is derived from it.
    const char* const names[] = {"addressCity",
                                 "addressCityAndState",
                                 "addressState",
                                 "birthday",
                                 "birthdayDay",
                                 "birthdayMonth",
                                 "birthdayYear",
                                 "countryCode",
                                 "countryName",
                                 "creditCardExpirationDate",
                                 "creditCardExpirationDay",
                                 "creditCardExpirationMonth",
                                 "creditCardExpirationYear",
                                 "creditCardFamilyName",
                                 "creditCardGivenName",
                                 "creditCardMiddleName",
                                 "creditCardName",
                                 "creditCardNumber",
                                 "creditCardSecurityCode",
                                 "creditCardType",
                                 "email",
                                 "familyName",
                                 "fullStreetAddress",
                                 "gender",
                                 "givenName",
                                 "impp",
                                 "jobTitle",
                                 "language",
                                 "location",
                                 "middleInitial",
                                 "middleName",
                                 "name",
                                 "namePrefix",
                                 "nameSuffix",
                                 "newPassword",
                                 "newUsername",
                                 "nickname",
                                 "oneTimeCode",
                                 "organizationName",
                                 "password",
                                 "photo",
                                 "postalAddress",
                                 "postalAddressExtended",
                                 "postalAddressExtendedPostalCode",
                                 "postalCode",
                                 "streetAddressLevel1",
                                 "streetAddressLevel2",
                                 "streetAddressLevel3",
                                 "streetAddressLevel4",
                                 "streetAddressLine1",
                                 "streetAddressLine2",
                                 "streetAddressLine3",
                                 "sublocality",
                                 "telephoneNumber",
                                 "telephoneNumberAreaCode",
                                 "telephoneNumberCountryCode",
                                 "telephoneNumberDevice",
                                 "telephoneNumberExtension",
                                 "telephoneNumberLocal",
                                 "telephoneNumberLocalPrefix",
                                 "telephoneNumberLocalSuffix",
                                 "telephoneNumberNational",
                                 "transactionAmount",
                                 "transactionCurrency",
                                 "url",
                                 "username"};
    std::unordered_map<std::string, std::string> map;
    // Maps the lowered name to the listed one, for example "postalcode" to "postalCode".
    for (const char* n : names) map.emplace(lowerCase(n), n);
    return map;
  }();
  return table;
}

// Appends at most one hint and leaves the list alone when nothing matches. Repeated names are not
// merged.
void addHint(std::vector<std::string>& out, const Value& v) {
  // A value that is no string is looked up by its text form, so an odd list entry is merely
  // skipped if that text is no known hint.
  const std::string text = v.isString() ? v.asString() : v.toString();
  auto it = standardHints().find(lowerCase(text));
  if (it != standardHints().end()) out.push_back(it->second);
}

}  // namespace

// Keeps "not set" apart from "set, but nothing usable": null gives nullopt, while an unknown name
// gives an empty list. The list "EMAIL", "foo", "email" gives "email" twice, as the order is kept
// and only "foo" drops out.
std::optional<std::vector<std::string>> parseAutofillHints(const Value& value) {
  if (value.isNull()) return std::nullopt;
  std::vector<std::string> out;
  if (value.isList()) {
    for (const Value& v : *value.asList()) addHint(out, v);
  } else if (value.isString()) {
    // A single string is treated like a list with one entry.
    addHint(out, value);
  }
  // Values that are neither null, list nor string also end here, with an empty list.
  return out;
}

// Only the string "cancel", in whatever case, selects cancel; null, other types and unknown words
// all mean commit. The type test has to come first, as asString() is meant for strings only.
AutofillContextAction parseAutofillContextAction(const Value& value) {
  if (value.isString() && lowerCase(value.asString()) == "cancel") {
    return AutofillContextAction::cancel;
  }
  return AutofillContextAction::commit;
}

}  // namespace zorv
