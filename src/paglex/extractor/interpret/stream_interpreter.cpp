// One content stream's run, and the page's budgets.
#include "paglex/extractor/interpret/stream_interpreter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/debug.h"
#include "common/limits.h"
#include "paglex/contentstream/processor.h"
#include "paglex/extractor/interpret/page_interpretation.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::GraphicsState;
using internal::transform::Matrix;

// The false is handed straight back by charge. Once stopped is set, later charges fail before
// counting, and the refused amount is never added, so a count stays within its cap.
bool pageInterpretation::exhaust(const char* what) {
  stopped = true;
  if (common::DebugEnabled()) common::DebugLog(std::string("page: ") + what + " budget exhausted, page text ends here");
  return false;
}

std::string_view pageInterpretation::chargeSpanText(std::string_view text, bool paidByOwnBytes) {
  // Both kinds of text draw on the document's room. The min keeps the unsigned subtraction from
  // wrapping to a huge room.
  std::uint64_t room = spanTextDocumentRoom - std::min(spanTextDocumentRoom, spanText + ownSpanText);
  if (!paidByOwnBytes) {
    // What the content run pays for: a multiple of its bytes, with a floor.
    constexpr std::uint64_t perByte = common::limits::kPageSpanTextPerContentByte;
    constexpr std::uint64_t floor = common::limits::kMinPageSpanText;
    // Tested by division before multiplying, because contentBytes may already be saturated at
    // UINT64_MAX. With an invented floor of 100 and 2 per byte, 50 content bytes would give a
    // budget of 200.
    const std::uint64_t budget =
        contentBytes > (UINT64_MAX - floor) / perByte ? UINT64_MAX : floor + contentBytes * perByte;
    room = std::min(room, budget - std::min(spanText, budget));
  }
  if (text.size() > room) {
    // The index is in range because room is less than the text's size. For "a" and a three-byte
    // character with room 2, byte 2 is a continuation byte, so cut goes back to 1 and "a" is left.
    // It can reach 0, giving an empty text.
    std::size_t cut = static_cast<std::size_t>(room);
    // Not inside a character: back over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    if (common::DebugEnabled()) {
      common::DebugLog("page: replacement text budget exhausted, a span's text of " + std::to_string(text.size()) +
                       " bytes is cut to " + std::to_string(cut));
    }
    // Still a view into the caller's bytes, so it must not outlive them.
    text = text.substr(0, cut);
  }
  (paidByOwnBytes ? ownSpanText : spanText) += text.size();
  return text;
}

// Unlike charge, this may grant part of `n` and never stops the page: asked for 2 with room for 1,
// it counts and returns 1.
std::uint64_t pageInterpretation::chargePaths(std::uint64_t n) {
  const std::uint64_t room = common::limits::kMaxPagePaths - paths;
  // pathsFull keeps the debug line to one per page, however many paths follow.
  if (n > room && !pathsFull) {
    pathsFull = true;
    if (common::DebugEnabled()) common::DebugLog("page: path budget exhausted, later paths are dropped");
  }
  const std::uint64_t taken = n < room ? n : room;
  paths += taken;
  return taken;
}

// text_ is given state_, the raw marks and marked_, so the header must go on declaring those
// members before it: members are initialised in declaration order.
streamInterpreter::streamInterpreter(pageInterpretation& page, const Matrix& parent, int level)
    : page_(&page),
      parent_(parent),
      level_(level),
      text_(page, state_, pageText_.rawMarks, marked_),
      shapes_(parent) {
  pageText_.pageBox = page.mediaBox;
  // Only the page's own stream takes the cache's buffer; forms start with an empty vector of their
  // own.
  if (level == 0) pageText_.rawMarks = page.cache->takeMarkBuffer();
  // Before its first BT a stream shows text as a BT there would.
  text_.begin(contentstream::InitialGraphicsState(), parent);
}

// Marks below textStart_ are out of reach of the truncation in beginText.
void streamInterpreter::flushMarks() { textStart_ = pageText_.rawMarks.size(); }

void streamInterpreter::beginText(const GraphicsState& gs) {
  // A BT inside an open text object keeps that object's marks. Otherwise the marks from textStart_
  // on are dropped: with textStart_ 10 and 13 marks, the last three go.
  if (inTextObject_) {
    flushMarks();
  } else {
    // The marks shown outside a text object since the last ET go with it.
    pageText_.rawMarks.resize(textStart_);
    // marked_ must learn of the new length, as finish later hands it this same vector.
    marked_.marksTruncated(textStart_);
  }
  inTextObject_ = true;
  text_.begin(gs, parent_.Mult(gs.CTM));
}

void pageInterpretation::noteFault(std::string_view op, const common::Error& err) {
  // Only the first fault pays for building a string; later ones are just counted.
  if (faults++ == 0) firstFault = std::string(op) + ": " + err.Text();
}

// Call once, at the end: pageText_ is moved out, and marked_ has to finish with the marks before
// that.
PageTextResult streamInterpreter::finish() {
  flushMarks();
  marked_.finish(pageText_.rawMarks);
  PageTextResult result;
  result.numChars = state_.numChars;
  result.numMisses = state_.numMisses;
  result.pageText = std::move(pageText_);
  return result;
}

namespace {

// Operations parsed and run at a time by interpretContent: enough that the
// pieces cost nothing, few enough that their operands stay small.
constexpr std::size_t kOperationsPerPiece = std::size_t{1} << 16;

// Runs one stream through a fresh interpreter a piece at a time:
// `nextPiece(interpreter)` hands over the next piece, nullptr at the end.
template <typename NextPiece>
common::Result<PageTextResult> runPieces(pageInterpretation& page, model::PdfPageResources* resources,
                                         const Matrix& parent, int level, double fillAlpha, NextPiece nextPiece) {
  // Levels 0 to 20 run and 21 fails, before an interpreter is made.
  if (level > kMaxFormLevel) return common::Error(errFormStackOverflow);
  streamInterpreter interpreter(page, parent, level);
  const contentstream::ContentStreamOperations none;
  contentstream::ContentStreamProcessor processor(none);
  processor.SetFaultHandler(
      [&page](const ContentStreamOperation& op, const common::Error& err) { page.noteFault(op.Operand, err); });
  processor.AddHandler(contentstream::HandlerConditionEnumAllOperands, "",
                       [&](const ContentStreamOperation& op, const GraphicsState& gs, model::PdfPageResources* res) {
                         common::Status st = interpreter.handle(op, gs, res);
                         // The budget error has to pass through, since it is what ends the loop
                         // below; other errors are noted and become Ok.
                         if (st.ok() || common::Is(st.error(), errPageBudget)) return st;
                         // A bad operation drops only what it concerns: the page goes on.
                         page.noteFault(op.Operand, st.error());
                         return common::Ok();
                       });
  GraphicsState start = contentstream::InitialGraphicsState();
  start.FillAlpha = fillAlpha;
  // Begun once, outside the loop, because the pieces are parts of one stream and not streams of
  // their own.
  processor.Begin(std::move(start));
  while (const contentstream::ContentStreamOperations* piece = nextPiece(interpreter)) {
    common::Status st = processor.Run(*piece, resources);
    if (!st.ok()) {
      // Breaking out still reaches finish, so the marks made before the budget ran out are
      // returned. Any other error gives up the stream's result.
      if (common::Is(st.error(), errPageBudget)) break;
      return std::move(st).error();
    }
  }
  return interpreter.finish();
}

}  // namespace

common::Result<PageTextResult> interpretStream(pageInterpretation& page,
                                               const contentstream::ContentStreamOperations& operations,
                                               model::PdfPageResources* resources, const Matrix& parent,
                                               int level, double fillAlpha) {
  // The first call sets ran and hands over the whole list; the second returns nullptr and ends the
  // loop.
  bool ran = false;
  return runPieces(page, resources, parent, level, fillAlpha, [&](streamInterpreter&) {
    return std::exchange(ran, true) ? nullptr : &operations;
  });
}

common::Result<PageTextResult> interpretContent(pageInterpretation& page, contentstream::ContentStreamParser& parser,
                                                model::PdfPageResources* resources, const Matrix& parent,
                                                int level) {
  // Declared outside the lambda because runPieces uses the returned pointer after the lambda ends.
  // The same object serves each piece, so a piece must be run before the next is asked for.
  contentstream::ContentStreamOperations operations;
  bool more = true;
  auto nextPiece = [&](streamInterpreter& interpreter) -> const contentstream::ContentStreamOperations* {
    if (!more) return nullptr;
    common::Result<bool> parsed = [&] {
      common::DebugStageTimer timer(common::DebugStage::parse);
      return parser.ParseSome(operations, kOperationsPerPiece);
    }();
    // Done before the piece runs, while no mark of it exists yet.
    if (level == 0) interpreter.reserveMarks(shownTextBytes(operations, common::limits::kMaxPageMarks));
    if (!parsed.ok() && common::DebugEnabled()) {
      common::DebugLog("content ends at a syntax error: " + parsed.error().Text());
    }
    // After a syntax error this piece is still returned and run, and the next call ends the
    // stream.
    more = parsed.ok() && *parsed;
    return &operations;
  };
  return runPieces(page, resources, parent, level, 1, nextPiece);
}

}  // namespace paglex::extractor
