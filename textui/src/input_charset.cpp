#include "textui/input_charset.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace textui {

namespace {

bool isUtf8(std::string_view codeset) {
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

bool isAscii(std::string_view codeset) {
  return codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
         codeset == "US-ASCII";
}

// The Unicode character of one byte alone in the codeset, or 0.
char32_t convertByte(iconv_t cd, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  char32_t outChar = 0;
  char* inPtr = in;
  size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(&outChar);
  size_t outLeft = sizeof outChar;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state per byte
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
      outLeft != 0)
    return 0;
  return outChar;
}

}  // namespace

InputCharset inputCharsetNamed(std::string_view codeset) {
  if (isUtf8(codeset) || isAscii(codeset)) return InputCharset{};
  const std::string name(codeset);
  // UTF-32 in the machine's own byte order, without a byte order mark.
  const char* wide = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
  iconv_t cd = iconv_open(wide, name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return InputCharset{};
  std::array<char32_t, 256> unicode{};
  for (int b = 0x80; b < 0x100; ++b) unicode[static_cast<size_t>(b)] = convertByte(cd, static_cast<uint8_t>(b));
  iconv_close(cd);
  return InputCharset::singleByte(unicode);
}

InputCharset localeInputCharset() { return inputCharsetNamed(nl_langinfo(CODESET)); }

}  // namespace textui
