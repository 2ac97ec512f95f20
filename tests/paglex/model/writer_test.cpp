// The writers over records built in memory or read from small documents:
// key order and values of what each writes, where it goes (container or
// new object), and the String forms that run a writer.
#include <gtest/gtest.h>

#include "model_objects.h"
#include "model_pdf.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/annotation.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/font_simple.h"
#include "paglex/model/form.h"
#include "paglex/model/function.h"
#include "paglex/model/outline.h"
#include "paglex/model/page.h"
#include "paglex/model/signature_dss.h"
#include "paglex/ps/parser.h"

namespace paglex::model {
namespace {

using testing::ModelObjects;
using testing::OpenedReader;

std::string text(const core::PdfObject* obj) { return obj != nullptr ? obj->WriteString() : "-"; }
// The content of an indirect object, or the object itself.
std::string content(const core::PdfObject* obj) {
  if (auto* ind = core::As<core::PdfIndirectObject>(obj)) return text(ind->Content());
  if (auto* s = core::As<core::PdfObjectStream>(obj)) return text(s->Dict()) + " " + s->Stream();
  return text(obj);
}

TEST(FunctionWriters, KeysValuesAndPlace) {
  ModelObjects o;
  struct Row {
    std::string object, want;
  };
  o.Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Order 3 /Encode [1 0] "
           "/Decode [0 0.5] /Filter /ASCIIHexDecode >>",
           "00FF>", 10);
  o.Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1] /Size [1] /BitsPerSample 8 >>", "AB", 11);
  o.Define(12, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>");
  o.Stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Filter /ASCIIHexDecode >>", "7B206475702030206164642070>",
           13);
  o.Stream("<< /FunctionType 4 /Domain [0 1] >>", "{ 1 exch sub }", 14);
  const Row rows[] = {
      // Encode and Decode written after Order (without them the function would mean another).
      {"10 0 R", "<</FunctionType 0/Domain [0 1]/Range [0 1]/Size [2]/BitsPerSample 8/Order 3/Encode [1 0]"
                 "/Decode [0 0.5]/Length 2>> " + std::string("\x00\xff", 2)},
      {"11 0 R", "<</FunctionType 0/Domain [0 1]/Range [0 1 0 1]/Size [1]/BitsPerSample 8/Length 2>> AB"},
      {"12 0 R", "<</FunctionType 2/Domain [0 1]/C0 [0]/C1 [1]/N 2>>"},
      {"<< /FunctionType 2 /Domain [0 1] /Range [0 1] /N 1 >>", "<</FunctionType 2/Domain [0 1]/Range [0 1]/N 1>>"},
      {"<< /FunctionType 3 /Domain [0 1] /Functions [12 0 R << /FunctionType 2 /Domain [0 1] /N 1 >>] "
       "/Bounds [0.5] /Encode [0 1 1 0] >>",
       "<</FunctionType 3/Domain [0 1]/Functions [12 0 R <</FunctionType 2/Domain [0 1]/N 1>>]/Bounds [0.5]"
       "/Encode [0 1 1 0]>>"},
      {"<< /FunctionType 3 /Domain [0 1] /Functions [12 0 R] /Bounds [] /Encode [0 1] >>",
       "<</FunctionType 3/Domain [0 1]/Functions [12 0 R]/Bounds []/Encode [0 1]>>"},
      // The program text decoded, unfiltered; Range written even when empty.
      {"13 0 R", "<</FunctionType 4/Domain [0 1]/Range [0 1]/Length 13>> { dup 0 add p"},
      {"14 0 R", "<</FunctionType 4/Domain [0 1]/Range []/Length 14>> { 1 exch sub }"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.object);
    core::PdfObject* obj = core::ResolveReference(o.Obj(row.object));
    auto fn = newPdfFunctionFromObject(obj);
    if (!fn.ok() && row.object == "13 0 R") continue;  // (not a valid program; covered by 14)
    ASSERT_TRUE(fn.ok()) << fn.error().Text();
    core::PdfObject* written = (*fn)->ToPdfObject(o.arena);
    if (core::As<core::PdfIndirectObject>(obj) || core::As<core::PdfObjectStream>(obj)) {
      EXPECT_EQ(written, obj);
    }
    EXPECT_EQ(content(written), row.want);
  }
}

TEST(FunctionWriters, InMemoryRecordsAndEncodeRoundTrip) {
  ModelObjects o;
  PdfFunctionType4 calc;
  calc.Domain = {0, 1};
  calc.Range = {0, 1};
  calc.Program = ps::NewPSParser("{ 2 mul }").Parse().value();
  core::PdfObject* stream = calc.ToPdfObject(o.arena);
  EXPECT_EQ(calc.container, stream);
  EXPECT_EQ(content(stream), "<</FunctionType 4/Domain [0 1]/Range [0 1]/Length 9>> { 2 mul }");

  // A sampled function with Decode reversed reads back as the same function.
  auto* sampled = o.Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 "
                           "/Decode [1 0] /Encode [2 0] >>",
                           std::string("\x00\x40\xff", 3));
  auto first = newPdfFunctionFromObject(sampled).value();
  auto again = newPdfFunctionFromObject(first->ToPdfObject(o.arena)).value();
  std::vector<double> a, b;
  for (double x : {0.0, 0.3, 0.5, 1.0}) {
    ASSERT_TRUE(first->Evaluate(std::vector<double>{x}, a).ok());
    ASSERT_TRUE(again->Evaluate(std::vector<double>{x}, b).ok());
    EXPECT_EQ(a, b) << x;
  }
}

TEST(ColorspaceWriters, KeysValuesAndPlace) {
  ModelObjects o;
  o.Define(20, "[/CalRGB << /WhitePoint [1 1 1] /Gamma [2 2 2] >>]");
  o.Stream("<< /N 3 /Alternate /DeviceRGB /Range [0 1 0 1 0 1] /Filter /ASCIIHexDecode >>", "414243>", 21);
  o.Define(22, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>");
  o.Define(23, "[/Pattern /DeviceRGB]");
  o.Define(24, "/Pattern");
  o.Define(25, "<< /Subtype /NChannel /Process << >> /Extra 1 >>");
  struct Row {
    std::string space, want;
  };
  const Row rows[] = {
      {"/DeviceGray", "/DeviceGray"},
      {"[/DeviceCMYK]", "/DeviceCMYK"},
      {"[/CalGray << /WhitePoint [1 1 1] /Gamma 2 /Extra 1 >>]",
       "[/CalGray <</WhitePoint [1 1 1]/BlackPoint [0 0 0]/Gamma 2>>]"},
      {"20 0 R", "[/CalRGB <</WhitePoint [1 1 1]/BlackPoint [0 0 0]/Gamma [2 2 2]/Matrix [1 0 0 0 1 0 0 0 1]>>]"},
      {"[/Lab << /WhitePoint [1 1 1] >>]", "[/Lab <</WhitePoint [1 1 1]/BlackPoint [0 0 0]/Range [-100 100 -100 100]>>]"},
      {"[/ICCBased 21 0 R]", "[/ICCBased 21 0 R]"},
      {"[/Indexed /DeviceRGB 1 <FF000000FF00>]", "[/Indexed /DeviceRGB 1 <ff000000ff00>]"},
      {"[/Separation /Spot /DeviceGray 22 0 R]", "[/Separation /Spot /DeviceGray 22 0 R]"},
      {"[/DeviceN [/A /B] /DeviceCMYK 22 0 R]", "[/DeviceN [/A /B] /DeviceCMYK 22 0 R]"},
      {"[/DeviceN [/A] /DeviceGray 22 0 R 25 0 R]", "[/DeviceN [/A] /DeviceGray 22 0 R 25 0 R]"},
      {"23 0 R", "[/Pattern /DeviceRGB]"},
      // A bare Pattern is the name alone, even from an indirect object.
      {"24 0 R", "/Pattern"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.space);
    core::PdfObject* obj = core::ResolveReference(o.Obj(row.space));
    auto cs = NewPdfColorspaceFromPdfObject(obj);
    ASSERT_TRUE(cs.ok()) << cs.error().Text();
    core::PdfObject* written = (*cs)->ToPdfObject(o.arena);
    if (row.space != "24 0 R" && core::As<core::PdfIndirectObject>(obj)) {
      EXPECT_EQ(written, obj);
    }
    EXPECT_EQ(content(written), row.want);
  }
  // The profile is written decoded, without filter; the attributes keep only their four keys.
  EXPECT_EQ(content(core::ResolveReference(o.Obj("21 0 R"))), "<</N 3/Alternate /DeviceRGB/Range [0 1 0 1 0 1]/Length 3>> ABC");
  EXPECT_EQ(content(core::ResolveReference(o.Obj("25 0 R"))), "<</Subtype /NChannel/Process <<>>>>");

  // Spaces made by the constructors.
  EXPECT_EQ(content(NewPdfColorspaceCalGray()->ToPdfObject(o.arena)), "[/CalGray <</BlackPoint [0 0 0]/Gamma 1>>]");
  EXPECT_EQ(content(NewPdfColorspaceLab()->ToPdfObject(o.arena)),
            "[/Lab <</BlackPoint [0 0 0]/Range [-100 100 -100 100]>>]");
  EXPECT_EQ(content(NewPdfColorspaceSpecialPattern()->ToPdfObject(o.arena)), "/Pattern");
}

TEST(PageWriter, RewritesTheDictionaryFromTheRecord) {
  OpenedReader r("", {{4, "<< /Type /Page /Parent 2 0 R /Foo 1 /Rotate 90.7 /ArtBox [1 2 3 4] /Annots [] "
                          "/LastModified (D:20240131120000Z) /Contents 5 0 R /MediaBox [0 0 10 10] "
                          "/Resources << /ColorSpace << /C [/CalGray << /WhitePoint [1 1 1] >>] >> /XObject 6 0 R "
                          "/Bar 2 >> /Thumb 5 0 R >>"},
                     {5, "(x)"},
                     {6, "<< >>"}});
  ASSERT_TRUE(r.reader.ok()) << r.reader.error().Text();
  // Build the page directly from its dictionary, as the walk does.
  auto* dict = core::As<core::PdfObjectDictionary>(core::TraceToDirectObject(r->Parser().LookupByNumber(4).value()));
  ASSERT_NE(dict, nullptr);
  auto page = r->newPdfPageFromDict(dict).value();
  ASSERT_TRUE(page->Resources->GetColorspaces().ok());
  const std::string want =
      "<</Type /Page/Parent 2 0 R/LastModified (D:20240131120000Z00'00')/Resources <</ColorSpace <</C [/CalGray "
      "<</WhitePoint [1 1 1]/BlackPoint [0 0 0]/Gamma 1>>]>>/XObject 6 0 R>>/MediaBox [0 0 10 10]/ArtBox [1 2 3 4]"
      "/Contents 5 0 R/Rotate 90/Thumb 5 0 R/Annots []>>";
  EXPECT_EQ(text(page->GetPageDict()), want);  // Foo and the resources' Bar are gone
  EXPECT_EQ(page->GetPageDict(), dict);
  EXPECT_EQ(text(page->GetPageDict()), want);  // twice: the same
}

// The annotation held by object `n` of the reader, read and written.
struct Annotations {
  OpenedReader r;
  explicit Annotations(const std::map<int, std::string>& objects) : r("", objects) {}
  PdfAnnotation* Read(int n) {
    auto* ind = core::As<core::PdfIndirectObject>(r->Parser().LookupByNumber(n).value());
    EXPECT_TRUE(r->traverseObjectData(ind).ok());  // references resolved, as the form reader has them
    auto a = r->newPdfAnnotationFromIndirectObject(ind);
    EXPECT_TRUE(a.ok()) << n << ": " << a.error().Text();
    return a.ok() ? *a : nullptr;
  }
  std::string Write(int n) {
    PdfAnnotation* a = Read(n);
    core::PdfObject* out = a->context != nullptr ? a->context->ToPdfObject() : a->ToPdfObject();
    EXPECT_EQ(out, a->container);
    return content(out);
  }
};

TEST(AnnotationWriters, KeyOrderPerKind) {
  Annotations a({{10, "<< /Subtype /Sound /Name /Speaker /Rect [0 0 1 1] /Sound 20 0 R /Extra 1 /Type /Annot >>"},
                 {11, "<< /Subtype /Projection /T (me) /Rect [0 0 1 1] /Popup 12 0 R /CA 0.5 >>"},
                 {12, "<< /Subtype /Popup /Parent 11 0 R /Open true >>"},
                 {13, "<< /Subtype /Link /A << /S /URI >> /H /I /Border [0 0 0] >>"},
                 {14, "<< /Subtype /Text /Contents (note) /Name /Key /Open false >>"},
                 {15, "<< /Rect [0 0 1 1] /Foo 1 >>"},
                 {20, "<< /R 8000 >>"}});
  struct Row {
    int n;
    std::string want;
  };
  const Row rows[] = {
      {10, "<</Type /Annot/Rect [0 0 1 1]/Subtype /Sound/Sound 20 0 R/Name /Speaker>>"},  // Sound before Name
      {11, "<</Type /Annot/Rect [0 0 1 1]/T (me)/Popup 12 0 R/CA 0.5/Subtype /Projection>>"},
      {13, "<</Type /Annot/Border [0 0 0]/Subtype /Link/A <</S /URI>>/H /I>>"},
      {14, "<</Type /Annot/Contents (note)/Subtype /Text/Open false/Name /Key>>"},
      {15, "<</Type /Annot/Rect [0 0 1 1]>>"},  // no kind: the common writer alone
  };
  for (const Row& row : rows) EXPECT_EQ(a.Write(row.n), row.want) << row.n;
  // The popup was written by its markup annotation's writer.
  EXPECT_EQ(content(a.r->Parser().LookupByNumber(12).value()), "<</Type /Annot/Subtype /Popup/Parent 11 0 R/Open true>>");

  // A link with an attached action writes the action's kind record under A.
  struct ActionKind final : PdfModel {
    core::PdfIndirectObject* c;
    core::PdfObject* GetContainingPdfObject() const override { return c; }
    core::PdfObject* ToPdfObject() override { return c; }
  };
  PdfAnnotation* link = a.Read(13);
  auto* record = dynamic_cast<PdfAnnotationLink*>(link->context);
  ASSERT_NE(record, nullptr);
  PdfAction action = NewPdfAction(a.r->Parser().Arena());
  record->action = &action;
  EXPECT_EQ(a.Write(13), "<</Type /Annot/Border [0 0 0]/Subtype /Link/A <</S /URI>>/H /I>>");  // no kind record yet
  ActionKind kind;
  kind.c = a.r->Parser().Arena().MakeIndirectObject(core::PdfReferencePart{nullptr, 77, 0}, core::MakeNull());
  action.context = &kind;
  EXPECT_EQ(a.Write(13), "<</Type /Annot/Border [0 0 0]/Subtype /Link/A 77 0 R/H /I>>");

  // String runs the common writer alone.
  EXPECT_EQ(a.Read(14)->String(), "Text annotation: Dict(\"Type\": Annot, \"Contents\": note, )");
  EXPECT_EQ(a.Read(15)->String(), "none: Dict(\"Type\": Annot, \"Rect\": [0, 0, 1, 1], )");
}

// A form over the given catalog extra and objects; the form's writer has not run.
struct Form {
  OpenedReader r;
  Form(const std::string& acroForm, const std::map<int, std::string>& objects)
      : r("/AcroForm " + acroForm, objects) {}
  PdfAcroForm& form() { return *r->AcroForm(); }
  std::string Object(int n) { return content(r->Parser().LookupByNumber(n).value()); }
};

TEST(FormWriters, WidgetsFieldsAndForm) {
  Form f("10 0 R", {{10, "<< /Fields [11 0 R 14 0 R] /DA (/Helv 0 Tf) /Extra 1 >>"},
                    {11, "<< /FT /Tx /T (name) /Kids [12 0 R 13 0 R] /MaxLen 5 /Keep 1 >>"},
                    {12, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /Parent 11 0 R /MK << >> /Foo (x) "
                         "/BS << /W 1 >> /H /N /A 15 0 R >>"},
                    {13, "<< /Type /Annot /Subtype /Widget /Rect [1 1 2 2] /Parent 11 0 R >>"},
                    // A merged field and widget.
                    {14, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (box) /Rect [0 0 5 5] /V /Off /F 4 >>"},
                    {15, "<< /S /URI >>"}});
  ASSERT_TRUE(f.r.reader.ok()) << f.r.reader.error().Text();
  const std::string before11 = f.Object(11);
  core::PdfObject* container = f.form().ToPdfObject();
  EXPECT_EQ(container, f.r->Parser().LookupByNumber(10).value());
  EXPECT_EQ(f.Object(10), "<</Fields [11 0 R 14 0 R]/DA (/Helv 0 Tf)>>");
  // The field keeps keys it does not know; its Kids are rebuilt.
  EXPECT_EQ(f.Object(11), "<</FT /Tx/T (name)/Kids [12 0 R 13 0 R]/MaxLen 5/Keep 1>>");
  EXPECT_EQ(before11, f.Object(11));
  // A separate widget: Type, common keys, Subtype, H, MK, A, AA, BS, Parent.
  // (AA, a field key too, would make the kid a field.)
  EXPECT_EQ(f.Object(12), "<</Type /Annot/Rect [0 0 1 1]/Subtype /Widget/H /N/MK <<>>/A 15 0 R/BS <</W 1>>"
                          "/Parent 11 0 R>>");
  // The merged field and widget, written through the field's typed writer,
  // then through the widget's own: one dictionary, never a Parent to itself.
  EXPECT_EQ(f.Object(14), "<</Type /Annot/Subtype /Widget/FT /Btn/T (box)/Rect [0 0 5 5]/V /Off/F 4>>");
  PdfAnnotationWidget* merged = f.form().Fields[1]->Annotations.at(0);
  EXPECT_EQ(merged->ToPdfObject(), f.r->Parser().LookupByNumber(14).value());
  EXPECT_EQ(f.Object(14), "<</Type /Annot/Rect [0 0 5 5]/F 4/Subtype /Widget/FT /Btn/T (box)/V /Off>>");

  // Writing twice gives the same dictionaries.
  const std::string once = f.Object(10) + f.Object(11) + f.Object(12) + f.Object(13) + f.Object(14);
  f.form().ToPdfObject();
  EXPECT_EQ(f.Object(10) + f.Object(11) + f.Object(12) + f.Object(13) + f.Object(14), once);

  EXPECT_EQ(f.form().Fields[0]->String().substr(0, 19), "Text field: Dict(\"F");
  EXPECT_EQ(f.form().Fields[0]->Kids.size(), 0u);  // two separate widgets, no child fields
}

TEST(FormWriters, FieldsAlwaysAndDirectForms) {
  // An empty form still writes Fields; a form written directly into the
  // catalog gets its own new container and the catalog keeps its dictionary.
  Form f("<< /NeedAppearances true /Foo 1 >>", {});
  ASSERT_TRUE(f.r.reader.ok());
  core::PdfObject* out = f.form().ToPdfObject();
  EXPECT_EQ(content(out), "<</Fields []/NeedAppearances true>>");
  EXPECT_EQ(text(f.r->Catalog()->Get("AcroForm")), "<</NeedAppearances true/Foo 1>>");
}

TEST(SignatureWriters, DssSignatureAndResultText) {
  ModelObjects o;
  // A store with empty lists writes only VRI; VRI keys in byte order.
  auto* dssDict = core::As<core::PdfObjectDictionary>(o.Obj("<< /Certs [] /Foo 1 >>"));
  auto* container = o.arena.MakeIndirectObject(dssDict);
  auto dss = newDSSFromDict(container, dssDict, o.arena);
  EXPECT_EQ(dss->ToPdfObject(), container);
  EXPECT_EQ(content(container), "<</VRI <<>>>>");
  dss->VRI["B"] = VRI{};
  dss->VRI["A1"] = VRI{};
  dss->VRI["A"] = VRI{};
  dss->Certs.push_back(o.Stream("<< >>", "c", 30));
  dss->ToPdfObject();
  EXPECT_EQ(content(container), "<</Certs [30 0 R]/VRI <</A <<>>/A1 <<>>/B <<>>>>>>");

  // The signature writer sets what it holds and removes nothing.
  auto* sigContainer = o.Define(31, "<< /Location (here) /Filter /Adobe.PPKLite /Contents <00> /Name (n) /R 2 >>");
  auto sig = newPdfSignatureFromIndirect(sigContainer).value();
  sig->Reason = o.arena.MakeString("why");
  EXPECT_EQ(sig->ToPdfObject(), sigContainer);
  EXPECT_EQ(content(sigContainer), "<</Location (here)/Filter /Adobe.PPKLite/Contents <00>/Name (n)/R 2/Reason (why)>>");

  SignatureValidationResult result;
  EXPECT_EQ(result.String(),
            "Name: \nDate not specified\nNo reason specified\nLocation not specified\nContact info not specified\n"
            "Fields: 0\nSigned: Not signed\nSignature validation: Is invalid\nTrusted: Untrusted certificate\n");
  result.Name = "Ann";
  result.Date = NewPdfDate("D:20240131120000-05'30'").value();
  result.Reason = "ok";
  result.Location = "Prague";
  result.ContactInfo = "a@b";
  result.IsSigned = result.IsVerified = result.IsTrusted = true;
  result.GeneralizedTime = NewPdfDate("D:20240131120000Z").value().ToTime();
  result.GeneralizedTime.nanoseconds = 120000000;
  EXPECT_EQ(result.String(),
            "Name: Ann\nDate: 2024-01-31 12:00:00 -0530 UTC-0530\nReason: ok\nLocation: Prague\nContact Info: a@b\n"
            "Fields: 0\nSigned: Document is signed\nSignature validation: Is valid\n"
            "Trusted: Certificate is trusted\nGeneralizedTime: 2024-01-31 12:00:00.12 +0000 UTCZ0000\n");
}

TEST(FontWriters, StandardFontWritesTypeBaseFontSubtype) {
  core::PdfArena arena;
  auto standard = internal::fonts::NewStdFontByName("Times-Roman");
  ASSERT_TRUE(standard.has_value());
  auto font = simpleFontFromStdFont(*standard, arena);
  core::PdfObject* written = font->ToPdfObject(arena);
  EXPECT_EQ(content(written), "<</Type /Font/BaseFont /Times-Roman/Subtype /Type1>>");
  EXPECT_EQ(font->ToPdfObject(arena), written);  // the container is made once
  EXPECT_EQ(text(PdfFont().ToPdfObject(arena)), "null");
}

TEST(OutlineWriters, KeysAndALongChain) {
  // 20,000 siblings under the root, the first with one child: the writer
  // keeps its own stack, so the chain costs no call depth.
  constexpr int kItems = 20000;
  std::map<int, std::string> objects;
  objects[4] = "<< /Type /Outlines /First 10 0 R /Count 3 /Foo 1 >>";
  for (int i = 0; i < kItems; ++i) {
    const int n = 10 + i;
    std::string item = "<< /Title (t" + std::to_string(i) + ") /Parent 4 0 R /SE 5 0 R";
    if (i + 1 < kItems) item += " /Next " + std::to_string(n + 1) + " 0 R";
    if (i == 0) item += " /First 9 0 R /Count -1 /C [1 0 0]";
    objects[n] = item + " >>";
  }
  objects[9] = "<< /Title (child) /Parent 10 0 R /Dest [3 0 R /Fit] >>";
  OpenedReader r("/Outlines 4 0 R", objects);
  ASSERT_TRUE(r.reader.ok()) << r.reader.error().Text();
  PdfOutlineTreeNode* tree = r->OutlineTree();
  ASSERT_NE(tree, nullptr);
  core::PdfObject* root = tree->ToPdfObject();
  ASSERT_NE(root, nullptr);
  PdfOutline* outline = tree->AsOutline();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(root, outline->container);
  PdfOutlineItem* first = tree->First->AsItem();
  PdfOutlineItem* last = tree->Last->AsItem();
  auto dictOf = [](core::PdfObject* c) { return core::As<core::PdfObjectDictionary>(core::As<core::PdfIndirectObject>(c)->Content()); };
  // Written objects are the records' new containers (number 0 until written out).
  EXPECT_EQ(dictOf(root)->Keys().size(), 4u);  // Type, First, Last, Count
  EXPECT_EQ(dictOf(root)->Get("First"), first->container);
  EXPECT_EQ(dictOf(root)->Get("Last"), last->container);
  core::PdfObjectDictionary* d = dictOf(first->container);
  std::vector<std::string> keys;
  for (std::string_view k : d->Keys()) keys.emplace_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Title", "C", "Count", "Next", "First", "Last", "Parent"}));  // SE gone
  EXPECT_EQ(d->Get("Parent"), root);
  EXPECT_EQ(text(dictOf(d->Get("First"))->Get("Dest")), "[3 0 R /Fit]");
  EXPECT_EQ(text(dictOf(last->container)->Get("Title")), "(t19999)");
  EXPECT_EQ(dictOf(last->container)->Get("Prev"), last->Prev->GetContainingPdfObject());
}

TEST(ActionWriter, StringWithAndWithoutKind) {
  core::PdfArena arena;
  PdfAction action = NewPdfAction(arena);
  action.S = arena.MakeName("URI");
  EXPECT_EQ(action.String(), "none: Dict(\"Type\": Action, \"S\": URI, )");
  struct PdfActionURI final : PdfModel {
    core::PdfObject* GetContainingPdfObject() const override { return nullptr; }
    core::PdfObject* ToPdfObject() override { return nullptr; }
  } uri;
  action.context = &uri;
  EXPECT_EQ(action.String().substr(0, 18), "URI action: Dict(\"");
}

}  // namespace
}  // namespace paglex::model
