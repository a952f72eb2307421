#pragma once
// File names built from a logger's text (its identity, a channel name) or
// from settings: the one cleaning every such name passes.

#include <QString>

namespace file_names {

// The longest file name the file systems take, in bytes of its UTF-8 form.
inline constexpr int kMaxNameBytes = 255;
// Room kept after a stem for a number that keeps two files apart ("_12").
inline constexpr int kNumberBytes = 8;

// `text` as (part of) a file name: nothing is left of a character a path
// could misread (separators, drive and wildcard marks, quotes), of control
// characters or of invisible ones that change how a name reads (a
// right-to-left override, a zero-width space), and it never begins with a
// dot, which would hide the file or name a folder.
QString clean(const QString& text);

// `stem` shortened by whole characters so that it and `tailBytes` bytes
// after it (an extension, a number) fit one file name.
QString fit(const QString& stem, int tailBytes);

} // namespace file_names
