#include "encoding/iconvdecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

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
  void Decode(const unsigned char* p, std::size_t n, bool last) override {
    const std::uint64_t heldAt = pieceAt_ - held_.size();
    held_.append(reinterpret_cast<const char*>(p), n);
    char* in = held_.data();
    std::size_t inLeft = held_.size();
    char buffer[4096];
    while (inLeft > 0 && cd_ != kNoConversion) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      PutUtf32(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (error == EILSEQ || (error == EINVAL && last)) {
        NoteMalformedAt(heldAt + static_cast<std::uint64_t>(in - held_.data()));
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

std::unique_ptr<TextDecoder::Converter> MakeIconvConverter(const std::string& name) {
  return std::make_unique<IconvConverter>(name);
}
