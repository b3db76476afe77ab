// Writes the character table as C++, for the program to carry it made:
//   make_chartable OUTPUT
#include <cstdio>

#include "encoding/charmap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_chartable OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const auto table = ComputedCharTable();
  std::fprintf(out, "// Made by make_chartable from ICU's data; not to be edited.\n");
  std::fprintf(out, "alignas(64) constexpr std::array<std::uint16_t, 0x10000> kBuiltCharTable = {\n");
  for (std::size_t c = 0; c < table->size(); ++c) {
    std::fprintf(out, "%u,%s", unsigned{(*table)[c]}, c % 16 == 15 ? "\n" : "");
  }
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
