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

// Work of one PowerPoint extraction (record headers read by the walks and by
// the checks that a container's members fill it, and persist-directory words
// stepped through by lookups), per byte of its document stream. A sound
// presentation reads each record twice at most; records shared by crafted
// walks or directories shared by many user edits would otherwise be read
// again and again. A PowerPoint 97 copy kept beside older streams is a
// second extraction, with a budget of its own stream.
inline constexpr std::uint64_t kMaxPptWorkPerStreamByte = 16;

// Points one PDF content stream's path state keeps for finding rulings
// (16.7 M points, some 400 MB); a stream that draws more keeps its first ones.
inline constexpr std::size_t kMaxPathPoints = std::size_t{1} << 24;
// Rulings searched for grids on one page: every vertical is tested against
// every horizontal, so more give no grids.
inline constexpr std::size_t kMaxGridRulings = 500;
// Tests of a rule against a filled box painted over it, on one page: each
// box is tested against every rule and may cut each in two, so a page of
// many of both stops hiding here (a million tests, as many pieces at most).
inline constexpr std::uint64_t kMaxHiddenRulingTests = std::uint64_t{1} << 20;
// Code mappings one TrueType cmap may make, all subtables together. Sound
// fonts map far fewer codes (subset fonts a few hundred, whole CJK fonts
// some tens of thousands); crafted groups and segments could map the same
// codes over and over.
inline constexpr std::uint64_t kMaxTrueTypeCmapCodes = 1ull << 20;
// Bytes of PostScript-name candidates read from one TrueType name table
// (every record may point at the same long string).
inline constexpr std::uint64_t kMaxTrueTypeNameBytes = 16ull << 20;
// Nesting of procedures in a PostScript calculator program (type 4
// functions), as read and as run: procedures are values, so a program can
// run a copy of one from inside itself.
inline constexpr int kMaxPsNesting = 100;
// Elements one evaluation of a calculator program may execute beyond the
// number of elements the program holds. The language has no loops, so a
// sound program runs each element at most once; a program that copies
// procedures and runs them again and again would otherwise take time
// exponential in its nesting.
inline constexpr std::uint64_t kMaxPsExtraSteps = 1u << 14;
// Excel binary workbooks. Bytes of sheet records walked, per byte of the
// workbook stream: sound sheets are disjoint and walked once, crafted sheet
// lists point many times into one sheet.
inline constexpr std::uint64_t kMaxXlsSheetWorkPerStreamByte = 4;
// Rows written while hyperlinks cover them, counted once per link and row
// (a link over a whole column counts 65,536).
inline constexpr std::uint64_t kMaxXlsHyperlinkRows = 1ull << 24;
// Text of one workbook: a cell range or a hyperlink prints once per column
// it covers, so a few records can ask for gigabytes.
inline constexpr std::uint64_t kMaxXlsText = 512ull << 20;
// ZIP packages: entries of one central directory that are looked at (each
// costs a directory record of 46 bytes or more; sound packages have a few
// thousand). Decompressed member sizes are capped by the configured maximum
// file size.
inline constexpr std::uint64_t kMaxZipEntries = 1u << 20;
// XML parts: element nesting (the parser keeps every open element), and the
// growth internal entity expansion may bring once the expanded text passes
// the threshold (no billion-laughs documents; external entities are never
// loaded).
inline constexpr int kMaxXmlNesting = 4096;
inline constexpr float kMaxXmlEntityAmplification = 4.0f;
inline constexpr unsigned long long kXmlEntityAmplificationThreshold = 1ull << 20;
// JSON members of mind maps: nesting of arrays and objects.
inline constexpr int kMaxJsonNesting = 10000;
// Spaces one OpenDocument <text:s text:c="N"/> element may write.
inline constexpr std::uint64_t kMaxOdtSpaceRun = 1024;
// Text one package conversion may build: a few bytes of markup can stand
// for much more text (a shared string repeated in every cell, runs of
// spaces), so the members' size cap alone does not bound it.
inline constexpr std::uint64_t kMaxPackageText = 512ull << 20;

// Memory of the operations and operands of one parsed PDF content stream
// (they live in an arena of their own, apart from the document's): "0 "
// makes some 30 bytes of objects, so a large stream of bare numbers would
// otherwise take many times its size.
inline constexpr std::uint64_t kMaxContentStreamMemory = 1ull << 30;
// Bytes of a name taken from a document (a package part, a ZIP member, an
// element, a font or filter name) that a message echoes, escapes included;
// a longer one is cut and marked. Higher lets a hostile name make error
// lines of any length; lower cuts the long part paths of real packages.
inline constexpr std::size_t kMaxEchoedNameBytes = 200;
// HTML: bytes of a page's head searched for a charset declaration that
// its first kilobyte lacks (the search also stops at the end of the head).
// Lower misreads pages whose head carries large scripts or styles before
// the declaration; higher only scans more of a head that declares none.
inline constexpr std::size_t kMaxHtmlHeadScanBytes = 1u << 20;
// HTML: bytes of one document given to the parser and the parser's live
// memory for it; elements the converter's walk nests (deeper ones give
// their text in document order); emphasis and headings drawn with their
// marks inside one another, each copying the text inside it (deeper ones
// give their content); tables drawn as grids inside the cells of other
// grids, each level multiplying the lines inside it (deeper ones give their
// content).
inline constexpr std::size_t kMaxHtmlBytes = 1u << 30;
inline constexpr std::size_t kMaxHtmlParseMemory = 4ull << 30;
inline constexpr int kMaxHtmlDepth = 256;
inline constexpr int kMaxHtmlSubRenderings = 16;
inline constexpr int kMaxHtmlTableNesting = 3;
// Bytes of table grids, padding and borders included, that one document
// handed to the library may have drawn: a base, a share for every byte of
// that file, and a ceiling. Its pages, parts, members and attachments draw
// on the same budget, so a compressed container of many table pages gets no
// more than its own bytes allow. Beyond it tables are written cell by cell.
// Sound tables draw a few bytes per byte of their markup.
inline constexpr std::uint64_t kHtmlGridBytesBase = 16u << 10;
inline constexpr std::uint64_t kHtmlGridBytesPerFileByte = 8;
inline constexpr std::uint64_t kMaxHtmlGridBytes = 64ull << 20;
// Line breaks the table writer weighs per word of a cell before it lays the
// cell out first-fit (ordinary text needs a few dozen).
inline constexpr std::uint64_t kMaxWrapStepsPerWord = 256;

// Mail and web archives: multiparts nested inside one another (deeper ones
// are left out) and parts read from one message (the rest are left out).
inline constexpr int kMaxMailNesting = 32;
inline constexpr std::size_t kMaxMailParts = 10000;
// Decoded object streams one PDF document keeps (each stream is decoded
// once and kept for the objects it holds).
inline constexpr std::uint64_t kMaxPdfObjectStreamCache = 1ull << 30;
// Bytes the lookups of one PDF document may parse, per byte of the file and
// of its decoded object streams (plus 64 KiB). A sound file parses each
// object once; a lookup that fails is not cached, so many references to a
// large broken object would otherwise parse it (and fill the arena) again
// and again.
inline constexpr std::uint64_t kMaxPdfLookupWorkPerByte = 8;
// One JBIG2 decode call (globals or one page): bitmap memory it may hold
// (64 bytes counted per bitmap besides its rows) and pixels it may decode
// or place on a page.
inline constexpr std::uint64_t kMaxJbig2BitmapMemory = 256ull << 20;
inline constexpr std::uint64_t kMaxJbig2Pixels = 1ull << 30;
// Symbols of one JBIG2 dictionary (imported and new) or text region, so
// symbol codes stay at 20 bits; lines of one user Huffman table; segments
// reached through chains of references (a dictionary importing one that
// imports another, a refinement of a refinement) while one is decoded.
inline constexpr std::uint64_t kMaxJbig2Symbols = std::uint64_t{1} << 20;
inline constexpr std::uint32_t kMaxJbig2UserTableLines = 65536;
inline constexpr int kMaxJbig2ReferenceDepth = 64;
// Patterns of one JBIG2 pattern dictionary, and those one halftone region
// draws from all its dictionaries.
inline constexpr std::uint64_t kMaxJbig2Patterns = 1ull << 20;

// Nesting of RTF groups whose states are kept; deeper groups get back the
// state of the deepest kept level when they close (sound documents nest a
// few dozen levels).
inline constexpr std::size_t kMaxRtfGroupDepth = std::size_t{1} << 16;
// Fonts of an RTF font table whose charsets are kept (later ones read as the
// document's code page says).
inline constexpr std::size_t kMaxRtfFonts = std::size_t{1} << 16;

// Paragraphs of one page orientation put in reading order; a page with more
// keeps its top-to-bottom order (the search costs n^2, each pair a few compares).
inline constexpr std::size_t kMaxReadingOrderParas = 4000;
// Overlapping pairs the paragraph neighbour sweep visits on one axis; a page
// with more gets no neighbour links (and so no text tables).
inline constexpr std::uint64_t kMaxNeighbourPairs = 1ull << 24;
// Paragraph bags tested against each other for absorption (every pair is
// tested); a page with more keeps them all as they were grown.
inline constexpr std::size_t kMaxMergedBags = 10000;
// Steps of the band scans that grow a page's paragraphs (bins, words and
// runs of quiet bins visited), per word of the page orientation; past them
// each paragraph stays as grown so far. Scans jump the bins that cannot
// change, so real pages take a few steps a word; only a paragraph whose
// edges move on every line, beside words that never join it, comes here.
inline constexpr std::size_t kMaxScanStepsPerWord = 256;
// Steps the search for blocks a paragraph wraps round takes on one page
// orientation, per word: each block looks at the lines level with its own
// and at the lines of the block beside it, which on a sound page are a few;
// a page of many blocks level with each other (thousands of words on one
// baseline, each drawn alone) stops there and keeps the rest unwrapped.
inline constexpr std::uint64_t kMaxWrapSearchStepsPerWord = 64;
// Steps the search for rows of cells drawn one at a time takes on one page
// orientation, per word: each wrapped cell looks at the lines above it and
// level with its first line, a few on a sound page; a page of many wrapped
// cells level with each other stops there and marks no row.
inline constexpr std::uint64_t kMaxCellRowStepsPerWord = 64;
// Rows and words the search for rows whose end reads with their start walks
// over and under those ends, per word of the page orientation: a few rows
// within a line's reach on a sound page; a page of many thin rows stacked
// under each end stops there and lets the rows further down cast no vote.
inline constexpr std::uint64_t kMaxRowEndStepsPerWord = 8;
// Rows and words the search for blocks side by side starting level walks,
// per word of the page orientation: each band of rows a few times on a
// sound page (once a white it starts from); a page of rows parted by many
// whites level with each other stops there and casts no vote further down.
inline constexpr std::uint64_t kMaxPairedBlockStepsPerWord = 8;
// Column gutters the page's drawing order may keep on one page orientation:
// real pages have a few columns; a grid of many tiny columns drawn one
// after the other keeps those with the most lines beside them, so that
// every layout test against the gutters stays cheap.
inline constexpr std::size_t kMaxColumnGutters = 64;
// Steps the search for list numbers beside their items takes on one page
// orientation, per paragraph: each number meets the paragraphs with a line
// level with it (a few on a real page) and those between; a page of
// thousands of numbers beside one long paragraph stops there and joins no
// more.
inline constexpr std::uint64_t kMaxLabelRowStepsPerPara = 64;
// Steps the search for rows of a grid led by labels takes on one page
// orientation, per paragraph: each column of three one-line labels or more
// flush left weighs every paragraph of the page once; a page of thousands
// of such columns stops there and finds no more grids.
inline constexpr std::uint64_t kMaxLabelledRowStepsPerPara = 64;
// Steps the parting of blocks joined by rows drawn across takes on one
// page orientation, per paragraph: each such block of two rows or more
// weighs every paragraph of the page for one standing between its rows (a
// few such blocks on a real page); a page of thousands of them stops there
// and leaves the rest whole.
inline constexpr std::uint64_t kMaxInPlaceStepsPerPara = 64;
// Blocks passed, per block and row drawn across on one page orientation,
// looking for a block standing in the white of a row drawn across (a
// page's whites hold few); past it, no more are looked for and the rows
// join their blocks as drawn.
inline constexpr std::uint64_t kMaxWhiteScanStepsPerBlock = 8;

// CHM files the unpacking helper writes (names refused or skipped do not
// count) and the bytes it writes in all; files past either cap are left out.
// Directory nesting of the unpacked pages that the CHM reader walks.
inline constexpr std::size_t kMaxChmFiles = 100000;
inline constexpr std::uint64_t kMaxChmBytes = 1ull << 30;
inline constexpr int kMaxChmDepth = 64;
// Components of an internal CHM name (its folders and its file name) the
// unpacking helper writes; a name of more is refused before any folder is
// made. Each component is a folder made by a walk down the path so far, so
// a deep name costs the square of its depth; help files nest a few levels.
inline constexpr std::size_t kMaxChmNameComponents = 64;
// The largest CHM directory chunk the unpacking helper reads, as libmspack
// (which refuses larger ones) does.
inline constexpr std::uint32_t kMaxChmChunkSize = 8192;

// PDF page trees: levels of one tree (and steps of a page's Parent chain);
// sound trees are balanced and a few levels deep. Pages of one document:
// each costs a record at open.
inline constexpr int kMaxPageTreeDepth = 256;
inline constexpr std::size_t kMaxPdfPages = std::size_t{1} << 21;

// Functions and colour spaces read for one colour space or function given
// at the top (stitching parts, alternate and base spaces, all together):
// parts shared by reference are read once per use, so a few objects that
// each name the next one many times would otherwise ask for billions.
inline constexpr int kMaxPdfFunctionParts = 4096;
// PDF interactive forms: levels of the field tree, field records of one form
// (a field reached through several parents counts once per path), and
// nested popup reads (a markup annotation's Popup is read before it is
// checked to be a popup).
inline constexpr int kMaxPdfFieldDepth = 64;
inline constexpr std::size_t kMaxPdfFieldRecords = 100000;
inline constexpr int kMaxPdfAnnotationNesting = 32;

// JBIG2 encoding: the symbol ID code length the encoder accepts (its
// contexts take 2^length entries).
inline constexpr int kMaxJbig2SymbolCodeLength = 24;
// Page interpretation. Saved graphics states one content stream keeps
// (deeper "q" are only counted, and their "Q" restores nothing); operations
// one page may run, its forms included (a form result drawn again costs its
// operations again); text marks one page may make. A page past either
// budget stops there and keeps what it has.
inline constexpr std::size_t kMaxGraphicsStateDepth = std::size_t{1} << 16;
inline constexpr std::uint64_t kMaxPageOperations = 20000000;
inline constexpr std::size_t kMaxPageMarks = 1000000;
// Path sections one page keeps, each copy from a form result counted again:
// paths only feed the rulings, so past it they are dropped and the text goes
// on. Without it, forms nested 20 deep at fan-out 2 held 10 million paths
// (2.5 GB) within the operation budget.
inline constexpr std::uint64_t kMaxPagePaths = 1000000;
// Form results one page keeps for reuse (a form drawn again under the same
// matrix with the same resources); past it, a form drawn again runs again.
inline constexpr std::size_t kMaxPageFormResults = std::size_t{1} << 16;
// Bytes of parsed form content one document keeps for reuse (the oldest
// form is dropped first).
inline constexpr std::uint64_t kMaxFormContentCache = 256ull << 20;
// Text marks whose room one document keeps between pages, so the next page
// fills memory already touched (a larger page's buffer is freed with it).
inline constexpr std::size_t kMaxRecycledPageMarks = std::size_t{1} << 16;
// Bytes of text one CMap read may map codes to; later text mappings are
// dropped. A bfrange line gives each of up to 65,536 codes a copy of its
// destination, so 16 KB of input asked for 800 MB without it; the largest
// sound CMaps map some hundred KB.
inline constexpr std::uint64_t kMaxCMapTextBytes = 16ull << 20;

// What all pages of one PDF document may spend together: operations run,
// text marks made, and bytes of the pages' content streams decoded (each
// page is also held to the page budgets above). The page that crosses one
// is finished; the pages after it are left empty. A page that spends a page
// budget takes seconds (a gigabyte of content, a minute), and a thousand
// such pages can share one content stream and fit in a few kilobytes. A
// sound 2,400-page manual spends under 1M operations, 4M marks and 16 MB
// of content.
inline constexpr std::uint64_t kMaxDocumentOperations = 100000000;
inline constexpr std::uint64_t kMaxDocumentMarks = 25000000;
inline constexpr std::uint64_t kMaxDocumentContentBytes = 1ull << 30;
// Replacement text (/ActualText) one page may give: a small multiple of
// the content bytes it runs (a form's each time it is drawn), plus a floor
// so that a page of little content still reads a paragraph of it; one
// document's pages together at most the last. One property list's text can
// be named by any number of spans, each asking for a copy: 1 MB named by
// 2,000 spans asked for 2 GB without it. Sound spans replace a word or a
// ligature, with more content bytes around it than text; a text written in
// the content itself pays for itself and is not counted against the rest.
inline constexpr std::uint64_t kPageSpanTextPerContentByte = 4;
inline constexpr std::uint64_t kMinPageSpanText = 4096;
inline constexpr std::uint64_t kMaxDocumentSpanText = 256ull << 20;
// Decoded bytes of one page's content streams joined. A Contents array can
// name one highly compressed stream many times over; the streams past this
// are left out. A large sound page (a detailed map or plot) holds tens of
// megabytes.
inline constexpr std::uint64_t kMaxPageContentBytes = 256ull << 20;

// The spellings a PDF document keeps over its pages to weigh its line-end
// hyphens (distinct words with a capital inside or a hyphen, their parts),
// and the hyphens its pages leave to them. Memory grows with each; past a
// cap, a page's own words decide its hyphens. refman.pdf (the R reference,
// 2,415 pages) keeps 13,540 words and leaves 19 hyphens open, pgfmanual.pdf
// 5,045 and 13: caps below those leave a large manual's later words out
// ("Internal-Methods" stays); far above, a hostile document holds memory
// (at most 8 MB of words and 64 Ki open hyphens of 160 bytes) for nothing.
inline constexpr std::size_t kMaxDocumentSpellings = std::size_t{1} << 18;
inline constexpr std::size_t kMaxDocumentSpellingBytes = std::size_t{8} << 20;
inline constexpr std::size_t kMaxOpenHyphens = std::size_t{1} << 16;

}  // namespace common::limits
