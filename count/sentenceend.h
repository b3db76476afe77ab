// What ends a sentence between two words: . ! ? and … (Windows-1251 0x85),
// a blank line (two line breaks with only blanks between; CR LF is one
// break), and the end of a text. A single line break, commas, dashes and
// quotes end none. The n-grams, the collocates and the phrases sought all
// take sentences by this rule.
#pragma once

#include <string_view>

class SentenceEnds {
 public:
  // Takes a byte of the text between two words.
  void Take(unsigned char byte) {
    switch (byte) {
      case '.': case '!': case '?': case kEllipsis:
        ended_ = true;
        lineBroken_ = afterCr_ = false;
        break;
      case '\n':
        if (!afterCr_) {
          ended_ = ended_ || lineBroken_;  // a second break with only blanks between: a blank line
          lineBroken_ = true;
        }
        afterCr_ = false;
        break;
      case '\r':
        ended_ = ended_ || lineBroken_;
        lineBroken_ = afterCr_ = true;
        break;
      case ' ': case '\t': case '\f': case '\v': case kNoBreakSpace:
        afterCr_ = false;
        break;
      default:
        lineBroken_ = afterCr_ = false;
    }
  }
  // The same for one blank between words, the commonest gap, at once.
  void TakeBlank() { afterCr_ = false; }
  // Whether a sentence ended in what was taken since the last word.
  bool Ended() const { return ended_; }
  // A word, or a text's end, came: the gap after it starts afresh.
  void Restart() { ended_ = lineBroken_ = afterCr_ = false; }

 private:
  static constexpr unsigned char kEllipsis = 0x85;  // … in Windows-1251
  static constexpr unsigned char kNoBreakSpace = 0xA0;

  bool ended_ = false;       // a sentence ended
  bool lineBroken_ = false;  // a line broke, and only blanks followed
  bool afterCr_ = false;     // the last byte was CR: an LF after it breaks no new line
};

// Whether a sentence ends in the text between two words.
bool SentenceEndsIn(std::string_view between);
