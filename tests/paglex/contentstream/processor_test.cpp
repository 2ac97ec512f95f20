// The content-stream processor: the initial state, saves and restores, cm,
// the colour operators with their errors, initial colours, and the
// tolerant mode the page extractor uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "paglex/contentstream/processor.h"
#include "paglex/core/access.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/model_objects.h"
#include "paglex/model/resources.h"

namespace paglex::contentstream {
namespace {

using model::testing::ModelObjects;
using testing::ParseText;

// What a handler saw for one operation.
struct seen {
  // An owned copy of the operator, so it stays valid after the parse result and the processor
  // inside Process() are gone.
  std::string op;
  // Copied while the handler runs, so it shows the state at that operation and later operators do
  // not change it. The colour pointers inside still refer to shared colour objects.
  GraphicsState gs;
};

// On an error, calls still holds what the handler saw before the failing operation, since nothing
// clears it.
struct run {
  std::vector<seen> calls;
  std::string error;  // empty on success
  std::vector<std::string> faults;  // "op: error", with a fault handler
};

// Parses the content, runs it through a fresh processor and records each call of one catch-all
// handler. A parse error is reported here as a test failure, so the error field carries only
// errors of the processor itself.
run Process(const std::string& content, model::PdfPageResources* resources = nullptr, bool tolerant = false) {
  auto parsed = ParseText(content);
  EXPECT_EQ(parsed.error, "") << content;
  run out;
  ContentStreamProcessor p(parsed.ops);
  // Installing a fault handler is what switches the processor to tolerant mode. Without one, the
  // first failing operator ends p.Process() with its error.
  if (tolerant) {
    p.SetFaultHandler([&out](const ContentStreamOperation& op, const common::Error& err) {
      out.faults.push_back(std::string(op.Operand) + ": " + err.Text());
    });
  }
  // The handler runs after the operator has changed the state: the call for "1 0 0 rg" already
  // sees red. The tests index calls on that basis.
  p.AddHandler(HandlerConditionEnumAllOperands, "",
               [&out](const ContentStreamOperation& op, const GraphicsState& gs, model::PdfPageResources*) {
                 out.calls.push_back(seen{std::string(op.Operand), gs});
                 return common::Ok();
               });
  common::Status st = p.Process(resources);
  if (!st.ok()) out.error = st.error().Text();
  return out;
}

// "Space:c1,c2,..." of one pair, "Space:-" for no colour.
std::string Pair(const ColorspacePtr& cs, const ColorPtr& color) {
  // A missing colour space and a missing colour give different marks, "<nil>" before the colon and
  // "-" after it, so a failed comparison shows which of the two was absent.
  std::string s = cs ? cs->String() : "<nil>";
  s += ":";
  if (!color) return s + "-";
  // A pattern colour prints no components, even when it has an underlying colour: "1 0 0 /P1 scn"
  // in a Pattern space over DeviceRGB gives "pattern P1" alone.
  int n = color->Kind == model::PdfColorKind::Pattern ? 0 : color->GetNumComponents();
  for (int i = 0; i < n; ++i) {
    char buf[32];
    // %g drops trailing zeros, so the values 1, 0.5, 0 print as "1,0.5,0". The comma goes before
    // every component but the first.
    std::snprintf(buf, sizeof buf, "%s%g", i ? "," : "", color->Values[i]);
    s += buf;
  }
  if (color->Kind == model::PdfColorKind::Pattern) s += "pattern " + color->PatternName;
  return s;
}
std::string Fill(const GraphicsState& gs) { return Pair(gs.ColorspaceNonStroking, gs.ColorNonStroking); }
std::string Stroke(const GraphicsState& gs) { return Pair(gs.ColorspaceStroking, gs.ColorStroking); }

TEST(ContentStreamProcessor, InitialStateAndSaves) {
  // The ten operations hold one "q" and three "Q". The first "Q" restores the saved state; the
  // other two find nothing saved, cause no error and are skipped, which leaves eight handler
  // calls.
  run r = Process("n q 1 0 0 rg 0 0 1 RG 2 0 0 2 5 5 cm Q n Q Q n");
  ASSERT_EQ(r.error, "");
  // The two "Q" without a save are never shown.
  std::vector<std::string> ops;
  for (const seen& s : r.calls) ops.push_back(s.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"n", "q", "rg", "RG", "cm", "Q", "n", "n"}));
  // The state before any operator: both colour pairs start as gray 0, which is black.
  EXPECT_EQ(Fill(r.calls[0].gs), "DeviceGray:0");
  EXPECT_EQ(Stroke(r.calls[0].gs), "DeviceGray:0");
  EXPECT_EQ(Fill(r.calls[2].gs), "DeviceRGB:1,0,0");
  EXPECT_EQ(Stroke(r.calls[3].gs), "DeviceRGB:0,0,1");
  // The CTM starts as the identity, so after one cm it equals the operand matrix.
  EXPECT_EQ(r.calls[4].gs.CTM.String(), internal::transform::NewMatrix(2, 0, 0, 2, 5, 5).String());
  // Restored: gray 0 again, identity.
  EXPECT_EQ(Fill(r.calls[5].gs), "DeviceGray:0");
  // Call 5 is the "Q" itself. Its handler already sees the restored state, so one saved state
  // brings back both colour pairs and the CTM together.
  EXPECT_EQ(Stroke(r.calls[5].gs), "DeviceGray:0");
  EXPECT_EQ(r.calls[5].gs.CTM.String(), internal::transform::Matrix().String());
}

TEST(ContentStreamProcessor, CmConcatenatesAndClamps) {
  // The two translations by (10, 20) add up to (20, 40), then come a scale by 2 and a scale of x
  // by 1e20.
  run r = Process("1 0 0 1 10 20 cm 1 0 0 1 10 20 cm 2 0 0 2 0 0 cm 1e20 0 0 1 0 0 cm");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.calls[1].gs.CTM.Translation().X, 20);
  EXPECT_EQ(r.calls[1].gs.CTM.Translation().Y, 40);
  // The new matrix acts first: the scale does not move the translation.
  EXPECT_EQ(r.calls[2].gs.CTM.Translation().X, 20);
  // Only the scale part becomes 2. With the factors in the other order the translation would be
  // scaled as well, to (40, 80).
  EXPECT_EQ(r.calls[2].gs.CTM.A(), 2);
  // The unclamped product would be 2 * 1e20 = 2e20; the entry is held at 1e9 and no error is
  // raised.
  EXPECT_EQ(r.calls[3].gs.CTM.A(), 1e9);
}

TEST(ContentStreamProcessor, OperatorErrors) {
  // Each row fails at its last operator. The operators before it, such as "/DeviceRGB cs", only
  // set up the colour space that decides how many operands are expected.
  struct row {
    const char* content;
    const char* error;
  } rows[] = {
      {"1 0 0 1 0 cm", "invalid number of parameters"},
      {"1 0 0 1 0 /x cm", "not a number"},
      {"cs", "too few parameters"},
      {"/DeviceRGB /DeviceGray cs", "too many parameters"},
      {"(DeviceRGB) CS", "type check error"},
      {"/Nope cs", "unsupported colorspace: Nope"},
      {"/DeviceRGB cs 1 0 sc", "invalid number of parameters"},
      {"/DeviceRGB CS 1 0 0 0 SCN", "invalid number of parameters"},
      {"/DeviceRGB cs 1 0 /x sc", "not a number"},
      {"0.5 0.5 g", "invalid number of parameters"},
      {"1 0 RG", "invalid number of parameters"},
      {"1 0 0 k", "invalid number of parameters"},
      {"/x g", "not a number"},
  };
  // No fault handler is set, so the operator's error text comes back unchanged from p.Process().
  // "1 0 /x sc" has the right count for RGB and so gets as far as the number check, while "1 0 sc"
  // is stopped by its count.
  for (const row& r : rows) EXPECT_EQ(Process(r.content).error, r.error) << r.content;
}

TEST(ContentStreamProcessor, DeviceColoursAreClamped) {
  // Components outside 0..1 are moved to the nearer end instead of being rejected: 2 becomes 1,
  // 1.5 becomes 1 and -1 becomes 0.
  run r = Process("0.5 g 2 g 1.5 0 0 rg -1 0.5 0 0 K");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(Fill(r.calls[0].gs), "DeviceGray:0.5");
  EXPECT_EQ(Fill(r.calls[1].gs), "DeviceGray:1");
  EXPECT_EQ(Fill(r.calls[2].gs), "DeviceRGB:1,0,0");
  // "K" sets the stroking pair, so this row is read with Stroke() where the three before it use
  // Fill().
  EXPECT_EQ(Stroke(r.calls[3].gs), "DeviceCMYK:0,0.5,0,0");
}

TEST(ContentStreamProcessor, ColourSpacesByName) {
  ModelObjects objs;
  // The /DeviceRGB entry deliberately names another space: if resources were searched for device
  // names, the first row below would give DeviceGray. The Indexed table holds red at index 0 and
  // green at index 1. The Separation function is linear from no ink to full magenta.
  auto resources = model::NewPdfPageResourcesFromDict(core::GetDict(objs.Obj(
      "<< /ColorSpace << /DeviceRGB /DeviceGray /CS0 [/ICCBased 5 0 R] /CS1 [/Indexed /DeviceRGB 1 <FF000000FF00>] "
      "/CS2 [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>] "
      "/CS3 [/Pattern /DeviceRGB] /Bad [/Nope] >> >>")));
  // Object 5, the profile stream of /CS0, is added after the resources were made from the
  // dictionary, so /CS0 depends on its reference being resolved later than that.
  objs.Stream("<< /N 3 >>", "", 5);
  // The fill column shows colours as they are stored. For Indexed the base colour is stored, not
  // the index: "/CS1 cs" gives the base's initial 0,0,0 rather than entry 0, which is red, and "1
  // sc" gives entry 1, green 0,1,0. For Separation the tint 1 is stored as the function's result
  // 0,1,0,0 in the alternate space, although the pair still names Separation.
  struct row {
    const char* content;
    const char* fill;
  } rows[] = {
      // A device name is never looked up in the resources.
      {"/DeviceRGB cs", "DeviceRGB:0,0,0"},
      {"/DeviceCMYK cs", "DeviceCMYK:0,0,0,1"},
      {"/Pattern cs", "Pattern:-"},
      {"/Pattern cs /P0 scn", "Pattern:pattern P0"},
      {"/Lab cs", "Lab:0,0,0"},
      {"/CalRGB cs", "CalRGB:0,0,0"},
      {"/CalGray cs 0.5 sc", "CalGray:0.5"},
      // The initial colour of ICCBased, Indexed and Separation is one of
      // the alternate or base space.
      {"/CS0 cs", "ICCBased:0,0,0"},
      {"/CS1 cs", "Indexed:0,0,0"},
      {"/CS1 cs 1 sc", "Indexed:0,1,0"},
      {"/CS2 cs", "Separation:0,0,0,1"},
      {"/CS2 cs 1 scn", "Separation:0,1,0,0"},
      {"/CS3 cs 1 0 0 /P1 scn", "Pattern:pattern P1"},
  };
  for (const row& r : rows) {
    // Each row gets a new processor, so no colour space carries over from the row before; only the
    // resources are shared.
    run out = Process(r.content, resources.get());
    ASSERT_EQ(out.error, "") << r.content;
    // The last call holds the state after the row's final operator.
    EXPECT_EQ(Fill(out.calls.back().gs), r.fill) << r.content;
  }
  // An entry that could not be built is not there.
  EXPECT_EQ(Process("/Bad cs", resources.get()).error, "unsupported colorspace: Bad");
}

TEST(ContentStreamProcessor, InitialColourErrors) {
  auto icc = model::NewPdfColorspaceCalRGB();  // a kind with a plain initial colour
  EXPECT_TRUE(ContentStreamProcessor::getInitialColor(*icc).ok());
  // Made directly, not read from a PDF array, so nothing has given it an alternate space. /CS0 in
  // the test above has no /Alternate entry either, yet gets an initial colour with its three
  // components.
  model::PdfColorspaceICCBased iccNoAlternate;
  iccNoAlternate.N = 2;
  EXPECT_EQ(ContentStreamProcessor::getInitialColor(iccNoAlternate).error().Text(),
            "alternate space not defined for ICC");
  // This and the next two spaces are default-constructed, without a base or alternate space. Their
  // initial colour is taken from that space, so its absence must come back as an error instead of
  // a null access.
  model::PdfColorspaceSpecialIndexed indexed;
  EXPECT_EQ(ContentStreamProcessor::getInitialColor(indexed).error().Text(), "indexed base not specified");
  model::PdfColorspaceSpecialSeparation separation;
  EXPECT_EQ(ContentStreamProcessor::getInitialColor(separation).error().Text(), "alternate space not specified");
  model::PdfColorspaceDeviceN deviceN;
  EXPECT_EQ(ContentStreamProcessor::getInitialColor(deviceN).error().Text(), "alternate space not specified");
}

// "SC" in a Pattern space without an underlying space: no count test, the
// pattern's colour reader decides.
TEST(ContentStreamProcessor, StrokingPatternWithoutUnderlyingSpace) {
  run r = Process("/Pattern CS /P0 SC");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(Stroke(r.calls.back().gs), "Pattern:pattern P0");
  // A number before the pattern name is a component of the underlying colour, and a plain Pattern
  // space has no space to read it in.
  EXPECT_EQ(Process("/Pattern CS 1 /P0 SC").error, "underlying CS not defined");
}

TEST(ContentStreamProcessor, ColoursAreSharedNotCopied) {
  run r = Process("1 0 0 rg n n q n Q");
  ASSERT_EQ(r.error, "");
  // The raw pointer stays valid because the recorded states in r.calls keep the colour alive.
  const model::PdfColor* first = r.calls[0].gs.ColorNonStroking.get();
  // Plain operators, "q" and "Q" all pass on the same colour object. Code that sets a colour must
  // therefore put a new object in the state: changing one in place would also change the saved
  // states and every copy handed to a handler.
  for (const seen& s : r.calls) EXPECT_EQ(s.gs.ColorNonStroking.get(), first) << s.op;
}

// The extractor's mode: a colour operator that fails sets its pair to gray 0,
// a bad cm is skipped, each fault goes to the handler and the stream goes on.
TEST(ContentStreamProcessor, ToleratedFaults) {
  // Each row has one failing operator and a final "n". Only the pair that operator belongs to
  // falls back to gray 0: in the second row "0.5 sc" has too few components for RGB, so the fill
  // is reset while the stroke stays blue.
  struct row {
    const char* content;
    const char* fill;
    const char* stroke;
  } rows[] = {
      {"1 0 0 rg /Nope cs n", "DeviceGray:0", "DeviceGray:0"},
      {"0 0 1 RG /DeviceRGB cs 0.5 sc n", "DeviceGray:0", "DeviceRGB:0,0,1"},
      {"1 0 0 rg 0 1 0 RG /x G n", "DeviceRGB:1,0,0", "DeviceGray:0"},
      {"1 0 0 rg 0.5 0.5 0.5 0.5 0.5 k n", "DeviceGray:0", "DeviceGray:0"},
  };
  for (const row& r : rows) {
    run out = Process(r.content, nullptr, true);
    ASSERT_EQ(out.error, "") << r.content;
    // Seeing the trailing "n" shows that processing went on past the fault.
    ASSERT_EQ(out.calls.back().op, "n") << r.content;
    EXPECT_EQ(Fill(out.calls.back().gs), r.fill) << r.content;
    EXPECT_EQ(Stroke(out.calls.back().gs), r.stroke) << r.content;
    // A reset to gray is not itself reported, so one bad operator gives exactly one fault.
    EXPECT_EQ(out.faults.size(), 1u) << r.content;
  }
  // The first cm is valid and sets the scale that must survive. The second has two operands
  // instead of six; the third has six, but one is a name.
  run out = Process("2 0 0 2 0 0 cm 1 0 cm 1 0 0 1 5 /x cm n", nullptr, true);
  ASSERT_EQ(out.error, "");
  // The two bad cm reach no handler and leave the CTM as it was.
  ASSERT_EQ(out.calls.size(), 2u);
  EXPECT_EQ(out.calls[1].op, "n");
  EXPECT_EQ(out.calls[1].gs.CTM.String(), internal::transform::NewMatrix(2, 0, 0, 2, 0, 0).String());
  EXPECT_EQ(out.faults, (std::vector<std::string>{"cm: invalid number of parameters", "cm: not a number"}));
}

TEST(ContentStreamProcessor, HandlerConditionsAndErrors) {
  auto parsed = ParseText("q BT ET Q n");
  ContentStreamProcessor p(parsed.ops);
  std::vector<std::string> byName, all;
  // A handler bound to one operand and the catch-all handler both see "ET": a handler that returns
  // Ok does not keep later ones from running.
  p.AddHandler(HandlerConditionEnumOperand, "ET", [&](const ContentStreamOperation& op, const GraphicsState&,
                                                       model::PdfPageResources*) {
    byName.push_back(std::string(op.Operand));
    return common::Ok();
  });
  // Registration accepts a condition value it does not know; the handler then matches no
  // operation.
  p.AddHandler(static_cast<HandlerConditionEnum>(7), "", [&](const ContentStreamOperation&, const GraphicsState&,
                                                             model::PdfPageResources*) {
    ADD_FAILURE() << "a handler of an unknown condition was called";
    return common::Ok();
  });
  p.AddHandler(HandlerConditionEnumAllOperands, "", [&](const ContentStreamOperation& op, const GraphicsState&,
                                                        model::PdfPageResources*) -> common::Status {
    all.push_back(std::string(op.Operand));
    // The operator is recorded before the error is returned, so "Q" is in the list while the "n"
    // after it is not.
    if (op.Operand == "Q") return common::Error("stop here");
    return common::Ok();
  });
  common::Status st = p.Process(nullptr);
  ASSERT_FALSE(st.ok());
  // An error from a handler ends the run and comes back from p.Process() with its text unchanged.
  EXPECT_EQ(st.error().Text(), "stop here");
  EXPECT_EQ(byName, (std::vector<std::string>{"ET"}));
  EXPECT_EQ(all, (std::vector<std::string>{"q", "BT", "ET", "Q"}));
}

}  // namespace
}  // namespace paglex::contentstream
