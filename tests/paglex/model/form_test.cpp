// Field trees, widgets, popups and signatures of the interactive form, and
// the errors that leave the document without its form.
#include <gtest/gtest.h>

#include "model_pdf.h"
#include "paglex/core/object.h"
#include "paglex/core/parser.h"
#include "paglex/model/annotation.h"
#include "paglex/model/form.h"
#include "paglex/model/signature_dss.h"

namespace paglex::model {
namespace {

using testing::OpenedReader;

// Judges a field by the class of its context, not by its FT entry. A field without a context gives
// "-", which is how a missing type shows in the expected shapes. An inherited FT reaches one level
// only: with Tx on a, its kid b is Tx, but b's kid c gives "-".
std::string kindOf(const PdfField* field) {
  PdfModel* c = field->context;
  if (c == nullptr) return "-";
  if (dynamic_cast<PdfFieldButton*>(c) != nullptr) return "Btn";
  if (dynamic_cast<PdfFieldText*>(c) != nullptr) return "Tx";
  if (dynamic_cast<PdfFieldChoice*>(c) != nullptr) return "Ch";
  if (dynamic_cast<PdfFieldSignature*>(c) != nullptr) return "Sig";
  return "?";
}

// Each field as name:kind:widgets, its kids in parentheses.
std::string shape(const std::vector<PdfField*>& fields) {
  // Siblings are separated by a space and a null T prints as "?". A text field a with two widgets
  // and a kid b of no type gives "a:Tx:2(b:-:0)". The recursion has no guard of its own and relies
  // on the reader having cut cycles out of Kids.
  std::string out;
  for (const PdfField* f : fields) {
    if (!out.empty()) out += " ";
    out += (f->T != nullptr ? f->T->Bytes() : "?") + ":" + kindOf(f) + ":" + std::to_string(f->Annotations.size());
    if (!f->Kids.empty()) out += "(" + shape(f->Kids) + ")";
  }
  return out;
}

const std::string kWidget = "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] >>";
// A kid that is neither a field nor a widget. Length 3 matches the three bytes of "<x>".
const std::string kMetadata = "<< /Type /Metadata /Subtype /XML /Length 3 >>\nstream\n<x>\nendstream";

// Every case opens a small document whose catalog holds the given entry. There are three outcomes:
// no form and no error, a form with the given shape, or a dropped form with its error recorded.
// The document itself must open in all of them.
TEST(AcroForm, FieldTrees) {
  struct Case {
    const char* name;
    std::string entry;
    std::map<int, std::string> objects;
    std::string shape;  // or the dropped error text
    // Tells how shape is to be read: false compares it with the field tree or with "none", true
    // compares it with the recorded error.
    bool failed = false;
  };
  // Some shapes need a word. When one kid has a T, all widget kids become fields of their own, so
  // a has no widgets and its kids have one each. A merged widget does not have its Kids read. A T
  // held by reference is not taken, hence "?". In the cycle, 5 leads to 6, whose kids 5 and 6 are
  // left out as already on the path, and only 7 remains. A field listed twice in Fields is not a
  // cycle and appears twice.
  const Case cases[] = {
      {"absent", "", {}, "none"},
      {"null", "/AcroForm null", {}, "none"},
      {"reference to a missing object", "/AcroForm 40 0 R", {}, "none"},
      {"array", "/AcroForm [1]", {}, "invalid acroform entry array", true},
      {"Fields a dictionary", "/AcroForm << /Fields << >> >>", {}, "fields not an array (dictionary)",
       true},
      {"Fields by reference, null element", "/AcroForm 4 0 R",
       {{4, "<< /Fields 9 0 R >>"}, {9, "[null 5 0 R]"}, {5, "<< /T (a) /FT /Tx >>"}}, "a:Tx:0"},
      {"Fields with a direct dictionary", "/AcroForm << /Fields [<< /T (a) >>] >>", {}, "field not in an indirect object",
       true},
      {"type one level up",
       "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /FT /Tx /T (a) /Kids [6 0 R] >>"}, {6, "<< /T (b) /Kids [7 0 R] >>"}, {7, "<< /T (c) >>"}},
       "a:Tx:0(b:Tx:0(c:-:0))"},
      {"unsupported type", "/AcroForm << /Fields [5 0 R] >>", {{5, "<< /FT /Foo >>"}}, "unsupported field type",
       true},
      {"merged widget with Kids",
       "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /FT /Btn /T (a) /Subtype /Widget /Kids [6 0 R] >>"}, {6, "<< /T (b) >>"}},
       "a:Btn:1"},
      {"Metadata kid and widget kids",
       "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /FT /Tx /T (a) /Kids [8 0 R 6 0 R 7 0 R] >>"}, {6, kWidget}, {7, kWidget}, {8, kMetadata}},
       "a:Tx:2"},
      {"one widget kid with a T",
       "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /FT /Ch /T (a) /Kids [6 0 R 7 0 R] >>"},
        {6, kWidget},
        {7, "<< /Subtype /Widget /T (b) >>"}},
       "a:Ch:0(?:Ch:1 b:Ch:1)"},
      {"null kid", "/AcroForm << /Fields [5 0 R] >>", {{5, "<< /T (a) /Kids [null] >>"}},
       "not an indirect object (form field)", true},
      {"kid not a dictionary", "/AcroForm << /Fields [5 0 R] >>", {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "[1]"}},
       "type check", true},
      {"widget kid of an unknown Subtype", "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /Subtype /Fancy >>"}}, "type check", true},
      {"widget kid without Subtype", "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /Rect [0 0 1 1] >>"}}, "type check", true},
      {"Subtype a string", "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /Subtype (Widget) >>"}},
       "invalid Subtype object type != name (string)", true},
      {"self popup", "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /Subtype /Square /Popup 6 0 R >>"}},
       "object not referring to a popup annotation", true},
      {"direct popup", "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /Subtype /Text /Popup << /Subtype /Popup >> >>"}},
       "popup should point to an indirect object", true},
      {"signature without Filter", "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /FT /Sig /T (s) /V 6 0 R >>"}, {6, "<< /Contents <00> >>"}}, "invalid attribute", true},
      {"signature V direct", "/AcroForm << /Fields [5 0 R] >>", {{5, "<< /FT /Sig /T (s) /V << /Filter /F >> >>"}},
       "s:Sig:0"},
      {"T by reference", "/AcroForm << /Fields [5 0 R] >>", {{5, "<< /T 6 0 R /FT /Btn >>"}, {6, "(a)"}}, "?:Btn:0"},
      {"field listed twice", "/AcroForm << /Fields [5 0 R 5 0 R] >>", {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, kWidget}},
       "a:-:1 a:-:1"},
      {"kid cycle",
       "/AcroForm << /Fields [5 0 R] >>",
       {{5, "<< /T (a) /Kids [6 0 R] >>"}, {6, "<< /T (b) /Kids [5 0 R 7 0 R 6 0 R] >>"}, {7, "<< /T (c) >>"}},
       "a:-:0(b:-:0(c:-:0))"},
  };
  for (const auto& c : cases) {
    OpenedReader r(c.entry, c.objects);
    ASSERT_TRUE(r.reader.ok()) << c.name << ": " << r.reader.error().Text();
    // The page count is checked in failing cases too, since an error in the form must not cost the
    // document its pages.
    EXPECT_EQ(r->GetNumPages().value(), 1) << c.name;
    // A failed read leaves no partial form behind: the pointer is null and the error text is kept
    // under "AcroForm".
    if (c.failed) {
      EXPECT_EQ(r->AcroForm(), nullptr) << c.name;
      EXPECT_EQ(r.DroppedText("AcroForm"), c.shape) << c.name;
      continue;
    }
    EXPECT_EQ(r.DroppedText("AcroForm"), "") << c.name;
    // The absent and null cases differ from a failure only in that nothing was recorded, which the
    // check above has just confirmed.
    if (c.shape == "none") {
      EXPECT_EQ(r->AcroForm(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(r->AcroForm(), nullptr) << c.name;
    EXPECT_EQ(shape(r->AcroForm()->Fields), c.shape) << c.name;
  }
}

TEST(AcroForm, SharedWidgetsAndRecords) {
  // Fields 5 and 6 share the kid 7, and several optional entries have a type the reader does not
  // take. Those are left null one by one, without failing the form.
  OpenedReader r("/AcroForm 4 0 R",
                 {{4, "<< /Fields [5 0 R 6 0 R] /NeedAppearances 1 /SigFlags 3 /DA (x) /DR << /Font << >> >> "
                      "/XFA 8 0 R /Extra 1 >>"},
                  {5, "<< /T (a) /FT /Tx /DA (/Helv 0 Tf) /Q 1 /MaxLen 10.5 /RV 9 0 R /Kids [7 0 R] >>"},
                  {6, "<< /T (b) /FT /Ch /Opt 10 0 R /I 3 /Kids [7 0 R] >>"},
                  {7, "<< /Subtype /Widget /H /P /MK << /CA (c) >> /Parent 5 0 R /Foo (y) >>"},
                  {8, "[1]"},
                  {9, "(rv)"},
                  {10, "[(x) (y)]"}});
  ASSERT_TRUE(r.reader.ok());
  PdfAcroForm* form = r->AcroForm();
  ASSERT_NE(form, nullptr);
  // The file has the number 1 here, not a boolean, so the entry counts as absent.
  EXPECT_EQ(form->NeedAppearances, nullptr);
  ASSERT_NE(form->SigFlags, nullptr);
  EXPECT_EQ(form->SigFlags->Value(), 3);
  EXPECT_NE(form->DR, nullptr);
  EXPECT_NE(form->XFA, nullptr);
  ASSERT_EQ(form->Fields.size(), 2u);
  PdfField* a = form->Fields[0];
  PdfField* b = form->Fields[1];
  // One widget record in both fields, owned by the field read last.
  ASSERT_EQ(a->Annotations.size(), 1u);
  // Both fields list object 7, so one record must serve both. Two records for one object could
  // drift apart when either is changed.
  ASSERT_EQ(b->Annotations.size(), 1u);
  EXPECT_EQ(a->Annotations[0], b->Annotations[0]);
  PdfAnnotationWidget* widget = a->Annotations[0];
  // The widget's own Parent entry names object 5, which is a, yet the owner is b. The order of
  // reading decides, not the file's Parent.
  EXPECT_EQ(widget->ownerField, b);
  // Entries that belong to the widget kind are looked up by key on the record, and come back as
  // the file's objects.
  EXPECT_EQ(widget->Get("H")->WriteString(), "/P");
  EXPECT_NE(widget->Get("MK"), nullptr);
  // The generic annotation and its widget record point at each other, so code holding either one
  // can reach the other.
  EXPECT_EQ(widget->annotation->context, widget);

  auto* text = dynamic_cast<PdfFieldText*>(a->context);
  ASSERT_NE(text, nullptr);
  // The same kind of back link joins a field and its typed context.
  EXPECT_EQ(text->field, a);
  EXPECT_EQ(text->DA->Bytes(), "/Helv 0 Tf");
  EXPECT_EQ(text->Q->Value(), 1);
  // 10.5 is a real where an integer is wanted, so MaxLen is left unset and not rounded.
  EXPECT_EQ(text->MaxLen, nullptr);
  EXPECT_NE(text->RV, nullptr);
  auto* choice = dynamic_cast<PdfFieldChoice*>(b->context);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->Opt->Len(), 2u);
  // The file has a bare number 3 for I, which is not kept.
  EXPECT_EQ(choice->I, nullptr);
  // Reading wrote nothing back: the form keeps its own keys.
  EXPECT_NE(form->container->Content()->WriteString().find("/Extra"), std::string::npos);
}

TEST(AcroForm, SignatureField) {
  // Object 5 is field and widget in one dictionary, while the signature value and the lock are
  // objects of their own. The value is given by reference on purpose: the table above has a direct
  // V, which raises no error even though a referenced signature is read and checked.
  OpenedReader r("/AcroForm << /Fields [5 0 R] /SigFlags 3 >>",
                 {{5, "<< /FT /Sig /T (s) /V 6 0 R /Lock 7 0 R /Subtype /Widget /Rect [0 0 1 1] >>"},
                  {6, "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents <0102> "
                      "/ByteRange [0 10 20 30] /Reason (ok) >>"},
                  {7, "<< /Action /All >>"}});
  ASSERT_TRUE(r.reader.ok());
  ASSERT_NE(r->AcroForm(), nullptr);
  PdfField* field = r->AcroForm()->Fields.at(0);
  auto* sig = dynamic_cast<PdfFieldSignature*>(field->context);
  ASSERT_NE(sig, nullptr);
  ASSERT_NE(sig->V, nullptr);
  EXPECT_EQ(sig->V->Reason->Bytes(), "ok");
  EXPECT_EQ(sig->V->SubFilter->Text(), "adbe.pkcs7.detached");
  EXPECT_NE(sig->Lock, nullptr);
  // The merged widget is reached through the field's Annotations, as the next checks show. This
  // member stays null after reading.
  EXPECT_EQ(sig->widget, nullptr);
  ASSERT_EQ(field->Annotations.size(), 1u);
  // The file's dictionary has no Parent. The reader supplies one for the merged widget, and it is
  // the field's own container, so a search upwards from the widget finds its field.
  EXPECT_EQ(field->Annotations[0]->Get("Parent"), field->container);
}

// Builds a document whose fields form a chain: object 4 names 5, 5 names 6, and so on. With
// doubled set, each field names the next one twice, so the number of paths doubles per level while
// the file grows by one object. Three levels give 1, 2 and 4 visits.
std::string fieldChain(int levels, bool doubled) {
  core::testing::PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>");
  b.Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
  for (int i = 0; i < levels; ++i) {
    const int n = 4 + i;
    std::string kids;
    // The last field gets no Kids, as the next number would name an object that does not exist.
    if (i + 1 < levels) {
      const std::string ref = std::to_string(n + 1) + " 0 R";
      kids = " /Kids [" + ref + (doubled ? " " + ref : "") + "]";
    }
    b.Obj(n, "<< /T (f) /FT /Tx" + kids + " >>");
  }
  // The highest object number is 3 + levels, so the table is given one more than that.
  b.Table(4 + levels, "/Root 1 0 R");
  return b.out;
}

TEST(AcroForm, HostileTrees) {
  struct Case {
    int levels;
    bool doubled;
    std::string dropped;
  };
  // The first two rows pin the depth limit from both sides: 64 levels are read and 65 are refused.
  // The third has only 31 levels, well within that limit, and no cycle, so it can only be stopped
  // by counting the fields visited.
  const Case cases[] = {
      {64, false, ""},
      {65, false, "form field tree too large"},
      // 2^30 paths through shared kids.
      {31, true, "form field tree too large"},
  };
  for (const auto& c : cases) {
    std::string data = fieldChain(c.levels, c.doubled);
    core::MemorySource source{std::string_view(data)};
    auto reader = PdfReader::NewPdfReader(&source);
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ((*reader)->GetNumPages().value(), 1);
    // The form must be missing exactly when an error is expected. Comparing two truth values
    // covers both directions in one line.
    EXPECT_EQ((*reader)->AcroForm() == nullptr, !c.dropped.empty()) << c.levels;
    // Stays empty when nothing was recorded for the form, which is what the passing row expects.
    std::string dropped;
    for (const auto& d : (*reader)->Dropped()) {
      if (d.what == "AcroForm") dropped = d.error;
    }
    EXPECT_EQ(dropped, c.dropped) << c.levels;
  }
}

TEST(AcroForm, ManyFieldsAreAllRead) {
  // The counterpart to the refused trees: a flat form with very many fields is legitimate, so the
  // limit on tree size has to lie above this number.
  const int n = 100000;
  core::testing::PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields 4 0 R >> >>");
  b.Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
  std::string fields = "[";
  // Fields start at object 5, since 4 is the array itself. The last one is 4 + n, hence the table
  // size of 5 + n further down.
  for (int i = 0; i < n; ++i) fields += std::to_string(5 + i) + " 0 R ";
  b.Obj(4, fields + "]");
  for (int i = 0; i < n; ++i) b.Obj(5 + i, "<< /T (f) /FT /Btn >>");
  b.Table(5 + n, "/Root 1 0 R");
  core::MemorySource source{std::string_view(b.out)};
  auto reader = PdfReader::NewPdfReader(&source);
  ASSERT_TRUE(reader.ok());
  ASSERT_NE((*reader)->AcroForm(), nullptr);
  EXPECT_EQ((*reader)->AcroForm()->Fields.size(), static_cast<std::size_t>(n));
}

TEST(Annotation, PopupsAndKinds) {
  // Objects 4 and 5 name each other through Popup and Parent, so reading either must not run in
  // circles. The others vary what Popup leads to: an unknown kind, no kind, a null, or an
  // annotation that is not a popup.
  OpenedReader r("", {{4, "<< /Subtype /Square /Popup 5 0 R /IC [1 0 0] /T (me) >>"},
                      {5, "<< /Subtype /Popup /Parent 4 0 R /Open true >>"},
                      {6, "<< /Subtype /Circle /Popup 5 0 R >>"},
                      {7, "<< /Subtype /Square /Popup 8 0 R >>"},
                      {8, "<< /Subtype /Fancy >>"},
                      {9, "<< /Subtype /Square /Popup 10 0 R >>"},
                      {10, "<< /Contents (x) >>"},
                      {11, "<< /Subtype /3D /3DD 1 /3DV 2 >>"},
                      {12, "<< /Subtype /TrapNet /Rect [0 0 1 1] >>"},
                      {13, "<< /Subtype /Square /Popup null >>"},
                      {14, "<< /Subtype /Square /Popup 4 0 R >>"}});
  ASSERT_TRUE(r.reader.ok());
  // Repeats the steps of the form's own reading for one object: look it up, resolve what it refers
  // to, then build the annotation. The result is returned unchecked so that callers can test
  // errors as well.
  auto load = [&](int n) {
    auto* obj = core::As<core::PdfIndirectObject>(r->Parser().LookupByNumber(n).value());
    // As the form's reading does: references become what they name.
    EXPECT_TRUE(r->traverseObjectData(obj).ok());
    return r->newPdfAnnotationFromIndirectObject(obj);
  };
  auto square = load(4);
  ASSERT_TRUE(square.ok());
  auto* record = dynamic_cast<PdfAnnotationRecord*>((*square)->context);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind->subtype, "Square");
  // Square is a markup kind and so gets the extra markup part, which holds Popup and T. Entries
  // special to Square, such as IC, are reached by key.
  ASSERT_NE(record->markup, nullptr);
  ASSERT_NE(record->markup->Popup, nullptr);
  EXPECT_EQ(record->markup->T->WriteString(), "(me)");
  EXPECT_EQ(record->Get("IC")->WriteString(), "[1 0 0]");
  // The same popup record for a second annotation naming it.
  auto circle = load(6);
  ASSERT_TRUE(circle.ok());
  // Identity matters here, not equal content: object 5 must yield one record however many
  // annotations name it.
  EXPECT_EQ(dynamic_cast<PdfAnnotationRecord*>((*circle)->context)->markup->Popup, record->markup->Popup);
  // The same annotation when read again.
  EXPECT_EQ(*load(4), *square);

  auto unknownPopup = load(7);  // a popup of an unknown kind: none, no error
  ASSERT_TRUE(unknownPopup.ok());
  EXPECT_EQ(dynamic_cast<PdfAnnotationRecord*>((*unknownPopup)->context)->markup->Popup, nullptr);
  // A popup with no Subtype is an error, whereas one with an unknown Subtype is merely dropped, as
  // checked just above.
  EXPECT_EQ(load(9).error().Text(), "object not referring to a popup annotation");  // popup without Subtype
  EXPECT_EQ(load(14).error().Text(), "object not referring to a popup annotation");  // popup is a Square
  auto nullPopup = load(13);
  ASSERT_TRUE(nullPopup.ok());
  // An explicit null counts as no popup at all.
  EXPECT_EQ(dynamic_cast<PdfAnnotationRecord*>((*nullPopup)->context)->markup->Popup, nullptr);

  auto threeD = load(11);
  ASSERT_TRUE(threeD.ok());
  auto* rec3d = dynamic_cast<PdfAnnotationRecord*>((*threeD)->context);
  // The file's 3DV entry is found under the key T3DV, while 3DD keeps its name. Lookups on the
  // record have to use these spellings.
  EXPECT_EQ(rec3d->Get("T3DV")->WriteString(), "2");
  EXPECT_EQ(rec3d->Get("3DD")->WriteString(), "1");
  // Not a markup kind, so the pointer is null and must be tested before use.
  EXPECT_EQ(rec3d->markup, nullptr);
  auto trap = load(12);
  ASSERT_TRUE(trap.ok());
  // A known kind without entries of its own still gets a record, just with an empty field list.
  // Rect belongs to the annotation, not to the record.
  EXPECT_TRUE(dynamic_cast<PdfAnnotationRecord*>((*trap)->context)->fields.empty());
  EXPECT_NE((*trap)->Rect, nullptr);

  // A direct popup dictionary, and a reference not resolved beforehand.
  OpenedReader direct("", {{4, "<< /Subtype /Ink /Popup << /Subtype /Popup >> >>"}});
  // This goes past load, and with it past the traversal, so the annotation reader meets the entry
  // exactly as parsed.
  auto* ink = core::As<core::PdfIndirectObject>(direct->Parser().LookupByNumber(4).value());
  EXPECT_EQ(direct->newPdfAnnotationFromIndirectObject(ink).error().Text(), "popup should point to an indirect object");
}

TEST(ModelOpen, ChangesNoObject) {
  // The objects refer to one another in many ways: outline items name their neighbours, widget 9
  // and field 8 name each other, and two DSS entries share one certificate stream. Resolving these
  // references in place would change the written text of the objects.
  const std::map<int, std::string> objects = {
      {4, "<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>"},
      {5, "<< /Title (one) /Parent 4 0 R /Next 6 0 R /Dest [3 0 R /Fit] /SE 6 0 R >>"},
      {6, "<< /Title (two) /Parent 4 0 R /Prev 5 0 R /A << /S /GoTo /D [3 0 R /Fit] >> >>"},
      {7, "<< /Fields [8 0 R 10 0 R] /DA (/Helv 0 Tf) /Extra 9 0 R /DR << /Font 16 0 R >> >>"},
      {8, "<< /FT /Tx /T (name) /Kids [9 0 R] /DA (x) >>"},
      {9, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /P 3 0 R /Parent 8 0 R /MK << /BG [1] >> "
          "/Popup 15 0 R >>"},
      {10, "<< /FT /Sig /T (sig) /V 11 0 R /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R >>"},
      {11, "<< /Type /Sig /Filter /Adobe.PPKLite /Contents <00> /ByteRange [0 1 2 3] >>"},
      {12, "<< /Certs [13 0 R] /VRI << /abc << /Cert [13 0 R] >> >> >>"},
      {13, "<< /Length 1 >>\nstream\nc\nendstream"},
      {15, "<< /Subtype /Popup >>"},
      {16, "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"},
  };
  const std::string catalog = "/Outlines 4 0 R /AcroForm 7 0 R /DSS 12 0 R";
  OpenedReader before(catalog, objects);
  ASSERT_TRUE(before.reader.ok());
  // A plain parser over the same bytes gives the objects as written.
  core::testing::OpenedPdf plain(before.data);
  ASSERT_TRUE(plain.ok());
  // The text is taken from the separate parser, so nothing the model reader does to its own
  // objects can reach the expected values.
  std::map<int, std::string> written;
  for (const auto& [n, body] : objects) written[n] = plain->LookupByNumber(n).value()->WriteString();

  PdfReader& reader = *before;
  // These checks and the empty Dropped list show that outline, form and DSS were really read. Had
  // one been skipped or dropped, its unchanged objects would prove nothing.
  ASSERT_NE(reader.OutlineTree(), nullptr);
  ASSERT_NE(reader.AcroForm(), nullptr);
  ASSERT_NE(reader.GetDSS(), nullptr);
  EXPECT_TRUE(reader.Dropped().empty());
  for (const auto& [n, text] : written) {
    // A reference replaced by its target, an added key or a changed order would each show up in
    // this text.
    EXPECT_EQ(reader.Parser().LookupByNumber(n).value()->WriteString(), text) << n;
  }
}

}  // namespace
}  // namespace paglex::model
