/*
 * Feeds the gap's bytes to a SentenceEnds in order, stopping at the first end.
 */
#include "count/sentenceend.h"

bool SentenceEndsIn(std::string_view between) {
  SentenceEnds ends;
  for (const char c : between) {
    ends.Take(static_cast<unsigned char>(c));
    if (ends.Ended()) return true;
  }
  return false;
}
