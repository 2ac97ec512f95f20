// SHA-1 (FIPS 180-4) of a byte string. Used only to name messages, never
// for security; written here so that the library does not load a crypto
// library at every start for it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fileText::eml {

inline constexpr std::size_t kSha1Size = 20;

std::array<std::uint8_t, kSha1Size> Sha1(std::string_view data);

}  // namespace fileText::eml
