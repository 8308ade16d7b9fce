#pragma once

#include <string>

// A reason for a failed file operation in a few words of our own, for a line on the screen:
// "Name is too long", "Too many links", "Disk is read-only" ... Errors without words of ours
// give the system's text, cut at a word's end to fit `width` characters.
std::string ShortReason(int err, size_t width = 22);

// `text` cut to at most `width` characters, at the end of a word where it is longer.
std::string CutAtWord(const std::string& text, size_t width);

// Why the process's current directory has no name (CurrentDirectoryError), in words that
// follow "cannot use the current directory: ".
std::string NamelessDirectoryReason(int err);
