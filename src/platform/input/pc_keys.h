#pragma once

#include <cstdint>
#include <string_view>

// The PC keyboard as the BIOS numbers its keys, and the text the backends' keyboards send,
// shared by the window's and the page's translators of keys.
namespace PcKeys {
constexpr uint8_t Esc = 1, Backspace = 14, Tab = 15, Enter = 28, Space = 57, Keypad5 = 76,
                  KeypadDecimal = 83, IntlBackslash = 86;

// The scan code of the key that types `character` on the US layout, shifted or not (0 for
// characters it lacks).
uint8_t UsScanCode(uint8_t character);

// The scan code of keypad key `key` ('0' to '9', '.'), or 0.
uint8_t KeypadScan(char key);

// The scan code of a key of the main block by its place, under the browser's names of the
// places of a US keyboard ("KeyQ", "Digit1", "Semicolon", "IntlBackslash"), or 0.
uint8_t PlaceScan(std::string_view code);
} // namespace PcKeys

// One UTF-8 sequence from the front of `text`, which it removes; -1 for a malformed one (its
// bytes up to where it went wrong are removed).
int32_t TakeCodePoint(std::string_view& text);
