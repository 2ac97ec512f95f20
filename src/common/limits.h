// Every cap the library applies to untrusted input, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common::limits {

// Decoded size of one PDF stream, all filters of a chain together.
inline constexpr std::uint64_t kMaxDecodedStream = 512ull << 20;
// Samples of one decoded image (width x height x components).
inline constexpr std::uint64_t kMaxImageSamples = 1ull << 28;
// Nesting of PDF arrays and dictionaries.
inline constexpr int kMaxObjectNesting = 512;
// Memory of one PDF document's objects (its arena) that the object lexer
// may fill: a few bytes of syntax make tens of bytes of objects.
inline constexpr std::uint64_t kMaxPdfObjectMemory = 2ull << 30;
// Body of a downloaded ".zip" (other extensions use the configured maximum).
inline constexpr std::uint64_t kMaxZipDownload = 4ull << 30;
// Longest file extension a host may ask a download to use.
inline constexpr std::size_t kMaxDownloadExtension = 16;
// Memory libjpeg-turbo may use for one image, and its progressive scan limit.
inline constexpr long kMaxJpegMemory = 512l << 20;
inline constexpr int kMaxJpegScans = 1000;
// Scans times samples of one JPEG: each scan walks the whole image, so a
// large image with a few hundred tiny scans would take minutes. 2^32 lets
// the largest image libjpeg buffers have some 30 scans (sound files have 10).
inline constexpr std::uint64_t kMaxJpegScanWork = 1ull << 32;

// "baseconfig.json": a small record; a larger file is not read.
inline constexpr std::size_t kMaxConfigFileBytes = 16u << 20;

// Nesting of property-set Variant values (each level is a typed value inside
// another).
inline constexpr int kMaxPropertyVariantNesting = 32;

// Work of one PowerPoint extraction (record headers read by the walks and
// persist-directory words stepped through by lookups), per byte of its
// document stream. A sound presentation reads each record once; records
// shared by crafted walks or directories shared by many user edits would
// otherwise be read again and again.
inline constexpr std::uint64_t kMaxPptWorkPerStreamByte = 16;

// Decoded object streams one PDF document keeps (each stream is decoded
// once and kept for the objects it holds).
inline constexpr std::uint64_t kMaxPdfObjectStreamCache = 1ull << 30;
// Bytes the lookups of one PDF document may parse, per byte of the file and
// of its decoded object streams (plus 64 KiB). A sound file parses each
// object once; a lookup that fails is not cached, so many references to a
// large broken object would otherwise parse it (and fill the arena) again
// and again.
inline constexpr std::uint64_t kMaxPdfLookupWorkPerByte = 8;

}  // namespace common::limits
