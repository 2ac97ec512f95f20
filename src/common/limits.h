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

// Points one PDF content stream's path state keeps for finding rulings
// (16.7 M points, some 400 MB); a stream that draws more keeps its first ones.
inline constexpr std::size_t kMaxPathPoints = std::size_t{1} << 24;
// Rulings searched for grids on one page: every vertical is tested against
// every horizontal, so more give no grids.
inline constexpr std::size_t kMaxGridRulings = 500;
// Code mappings one TrueType cmap may make, all subtables together. Sound
// fonts map far fewer codes (subset fonts a few hundred, whole CJK fonts
// some tens of thousands); crafted groups and segments could map the same
// codes over and over.
inline constexpr std::uint64_t kMaxTrueTypeCmapCodes = 1ull << 20;
// Bytes of PostScript-name candidates read from one TrueType name table
// (every record may point at the same long string).
inline constexpr std::uint64_t kMaxTrueTypeNameBytes = 16ull << 20;

// Paragraphs of one page orientation put in reading order; a page with more
// keeps its top-to-bottom order (the search costs n^2 log n).
inline constexpr std::size_t kMaxReadingOrderParas = 4000;
// Overlapping pairs the paragraph neighbour sweep visits on one axis; a page
// with more gets no neighbour links (and so no text tables).
inline constexpr std::uint64_t kMaxNeighbourPairs = 1ull << 24;
// Paragraph bags tested against each other for absorption (every pair is
// tested); a page with more keeps them all as they were grown.
inline constexpr std::size_t kMaxMergedBags = 10000;

}  // namespace common::limits
