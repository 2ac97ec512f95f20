// Comparing our text with a peer tool's as normalised word sequences: words
// of ASCII letters and digits, lower-cased, which every tool agrees on.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 && c < 0x80) {
      cur.push_back(static_cast<char>(std::tolower(c)));
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Every word the peer prints must appear in our text, in the same order;
// words in `peerOnly` are the peer's own additions.
inline void ExpectSameWords(const std::string& ours, const std::string& peer, const std::vector<std::string>& peerOnly = {}) {
  std::vector<std::string> mine = Words(ours);
  std::size_t at = 0;
  for (const std::string& w : Words(peer)) {
    if (std::find(peerOnly.begin(), peerOnly.end(), w) != peerOnly.end()) continue;
    auto it = std::find(mine.begin() + static_cast<std::ptrdiff_t>(at), mine.end(), w);
    ASSERT_NE(it, mine.end()) << "peer word missing or out of order: " << w;
    at = static_cast<std::size_t>(it - mine.begin()) + 1;
  }
}
