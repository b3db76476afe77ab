// What the window tells of a text's reading: the encoding it was read in, a
// broken byte met on the way, and the encodings the user may choose instead.
#pragma once

#include <QString>
#include <QStringList>

#include "count/options.h"
#include "count/textio.h"

// "Кодировка: UTF-8", or for the clipboard "Текст из буфера обмена".
QString EncodingNote(const TextRead& read, TextSource source);

// A line for under the summary when a broken byte was met: its place and
// what became of it; empty when none was.
QString BrokenByteNote(const TextRead& read);

// The encodings «Открыть в кодировке…» offers; any other name iconv knows may be typed.
QStringList OfferedEncodings();
