// A synthetic page content of a given size: four fifths paths and text
// objects (numbers, names, strings with escapes, hex strings, TJ arrays),
// one fifth a single raw inline image in the middle.
#pragma once

#include <cstdio>
#include <random>
#include <string>

namespace pdfcontentbench {

inline void appendOps(std::string& s, std::size_t until, std::mt19937& rng) {
  char buf[640];
  while (s.size() < until) {
    unsigned r = rng();
    int n = std::snprintf(
        buf, sizeof buf,
        "q 1 0 0 1 %u.%u %u.%u cm %u.%u %u.%u m %u %u l %u.5 %u %u %u.25 %u %u c h S\n"
        "0.%u 0.%u 0.%u rg %u %u %u %u re f Q\n"
        "BT /F%u %u Tf %u.%u %u Td [(Hello) -%u (World) %u (a\\(b\\)c\\\\d) -%u.5 <48656C6C6F>] TJ\n"
        "(plain text of a line, number %u) Tj 0 -14 Td <0041004200430044> Tj /Span <</MCID %u>> BDC EMC ET\n",
        r % 600, r % 100, r % 800, r % 10, r % 500, r % 1000, r % 700, r % 100, r % 400, r % 600, r % 300,
        r % 200, r % 350, r % 450, r % 9, r % 7, r % 5, r % 500, r % 700, r % 50, r % 60, r % 20, r % 30, r % 400,
        r % 10, r % 700, r % 300, r % 200, r % 1000, r % 90, r % 80, r % 100000, r % 1000);
    s.append(buf, static_cast<std::size_t>(n));
  }
}

// `total` bytes or a little more; the image is `total / 5` bytes of raw
// 8-bit grey samples with no "EI" in them.
inline std::string SyntheticContent(std::size_t total) {
  std::mt19937 rng(11);
  std::string s;
  s.reserve(total + 4096);
  appendOps(s, total * 2 / 5, rng);
  const std::size_t width = 2048, height = total / 5 / width;
  char head[128];
  int n = std::snprintf(head, sizeof head, "q 2048 0 0 %zu 0 0 cm BI /W %zu /H %zu /BPC 8 /CS /G ID ", height, width,
                        height);
  s.append(head, static_cast<std::size_t>(n));
  std::size_t start = s.size();
  for (std::size_t i = 0; i < width * height; ++i) s += static_cast<char>(rng() & 0xFF);
  for (std::size_t i = start; i + 1 < s.size(); ++i) {
    if (s[i] == 'E' && s[i + 1] == 'I') s[i + 1] = 'J';
  }
  s += "\nEI Q\n";
  appendOps(s, total, rng);
  return s;
}

}  // namespace pdfcontentbench
