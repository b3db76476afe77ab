#include "encoding/iconvdecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>

#include "encoding/converter.h"

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// Through iconv to UTF-32LE.
class IconvConverter : public TextDecoder::Converter {
 public:
  explicit IconvConverter(const std::string& name) : cd_(::iconv_open("UTF-32LE", name.c_str())) {}
  ~IconvConverter() override {
    if (cd_ != kNoConversion) ::iconv_close(cd_);
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

 protected:
  // Asked where each character comes from, iconv converts a character at a
  // time: it tells no places, but how many bytes it took for what it gave.
  bool KeepsSources() const override { return true; }

  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    const std::uint64_t heldAt = pieceAt_ - held_.size();
    held_.append(reinterpret_cast<const char*>(p), n);
    char* in = held_.data();
    std::size_t inLeft = held_.size();
    char buffer[4096];
    // One UTF-32 character from a few bytes, or as many as come: iconv,
    // given more, would convert them all to find out how far one goes.
    const std::size_t step = sources_ ? 4 : sizeof buffer, taken = sources_ ? 16 : SIZE_MAX;
    std::size_t room = step, take = taken;
    while (inLeft > 0 && cd_ != kNoConversion) {
      char* outPtr = buffer;
      std::size_t outLeft = room;
      charAt_ = heldAt + static_cast<std::uint64_t>(in - held_.data());
      std::size_t given = std::min(inLeft, take);
      const std::size_t rest = inLeft - given;
      const std::size_t result = ::iconv(cd_, &in, &given, &outPtr, &outLeft);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      inLeft = given + rest;
      if (error == E2BIG && outPtr == buffer && room < sizeof buffer) {
        room *= 2;  // a character that gives several
        continue;
      }
      if (error == EINVAL && rest > 0) {
        take = take * 2;  // a character longer than the bytes given
        continue;
      }
      room = step;
      take = taken;
      PutUtf32(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (error == EILSEQ || (error == EINVAL && last)) {
        charAt_ = heldAt + static_cast<std::uint64_t>(in - held_.data());
        NoteMalformedAt(charAt_);
        Put(kReplacement);  // a byte the encoding does not know, or an unfinished character at the end
        ++in;
        --inLeft;
      } else if (error == EINVAL) {
        break;  // the character runs on into the next piece
      } else if (error != 0 && error != E2BIG) {
        break;
      }
    }
    held_.erase(0, held_.size() - inLeft);
    if (last || cd_ == kNoConversion) held_.clear();
  }

 private:
  void PutUtf32(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      std::uint32_t c;
      std::memcpy(&c, bytes + i, 4);
      Put(static_cast<char32_t>(c));
    }
  }

  iconv_t cd_;
  std::string held_;
};

}  // namespace

bool IconvKnows(const std::string& name) {
  const iconv_t probe = ::iconv_open("UTF-32LE", name.c_str());
  if (probe == kNoConversion) return false;
  ::iconv_close(probe);
  return true;
}

namespace {

// A conversion to UTF-8 opened once a thread: opening one loads iconv's
// module for the encoding, and lines are cut by the million.
iconv_t ToUtf8From(const std::string& name) {
  struct Opened {
    std::string name;
    iconv_t cd = kNoConversion;
    ~Opened() {
      if (cd != kNoConversion) ::iconv_close(cd);
    }
  };
  thread_local Opened opened;
  if (opened.cd == kNoConversion || opened.name != name) {
    if (opened.cd != kNoConversion) ::iconv_close(opened.cd);
    opened.cd = ::iconv_open("UTF-8", name.c_str());
    opened.name = name;
  } else {
    ::iconv(opened.cd, nullptr, nullptr, nullptr, nullptr);  // back to its first state
  }
  return opened.cd;
}

}  // namespace

std::string IconvToUtf8(std::string_view bytes, const std::string& name) {
  std::string utf8;
  const iconv_t cd = ToUtf8From(name);
  if (cd == kNoConversion) return utf8;
  std::string input(bytes);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = ::iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    utf8.append(buffer, static_cast<std::size_t>(out - buffer));
    if (error == EILSEQ || error == EINVAL) {
      utf8 += "\uFFFD";
      ++in;
      --inLeft;
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  return utf8;
}

std::unique_ptr<TextDecoder::Converter> MakeIconvConverter(const std::string& name) {
  return std::make_unique<IconvConverter>(name);
}
