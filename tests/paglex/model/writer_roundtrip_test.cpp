// Round trips of the writers over the model fixtures: a document is read,
// every writer runs (pages with their resources and parsed colour spaces,
// annotations, outlines, the form, the security store), the objects are
// written out as a new file, and that file read again gives records with
// the same fields (objects compared by their PDF text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model_serialize.h"
#include "paglex/core/access.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/model/annotation.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/form.h"
#include "paglex/model/outline.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"
#include "paglex/model/signature_dss.h"

namespace paglex::model {
namespace {

// Checks that what the model's writers produce can be read back without loss. Opened loads a PDF
// held in memory, writeAll runs the writers on its reader, and describe flattens the reader's
// records into one text, so two documents are compared as plain strings. The writers change the
// reader's own objects, and serializing gives new objects their numbers; the first document is
// therefore described only after both steps. Read failures met inside describe become part of the
// text instead of stopping it.
struct Opened {
  std::string data;
  std::unique_ptr<core::MemorySource> source;
  // Stays null when the reader cannot be made, so callers must test it. Members are destroyed in
  // reverse order, so the reader goes before the source and the source before the bytes it views.
  std::unique_ptr<PdfReader> reader;

  // The source views the member, not the parameter, which has been moved from. Moving an Opened
  // would leave that view dangling for a short string, whose characters live inside the string
  // object itself.
  explicit Opened(std::string bytes) : data(std::move(bytes)) {
    source = std::make_unique<core::MemorySource>(std::string_view(data));
    auto r = PdfReader::NewPdfReader(source.get());
    if (r.ok()) reader = std::move(*r);
  }
};

// A fixture that cannot be opened gives an empty string and no error at this point.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(VOSTREL_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A missing entry prints as "-", which keeps it distinct from a PDF null object, written as
// "null".
std::string text(const core::PdfObject* obj) { return obj != nullptr ? obj->WriteString() : "-"; }

// The annotations of a page's Annots array, read as the form reader reads them.
std::vector<PdfAnnotation*> pageAnnotations(PdfReader& r, PdfPage& page) {
  std::vector<PdfAnnotation*> out;
  auto* annots = core::GetArray(page.Annots);
  if (annots == nullptr) return out;
  for (core::PdfObject* element : annots->Elements()) {
    // Only annotations that are indirect objects are kept, since the reader call below needs the
    // container; a direct dictionary in the array is skipped.
    auto* container = core::As<core::PdfIndirectObject>(core::ResolveReference(element));
    if (container == nullptr) continue;
    auto annotation = r.newPdfAnnotationFromIndirectObject(container);
    if (annotation.ok() && *annotation != nullptr) out.push_back(*annotation);
  }
  return out;
}

// Probes a space with one sample colour and prints its RGB, so a parameter lost in writing shows
// up if it changes the conversion. Pattern returns early because it gets no numeric sample here.
std::string colour(const PdfColorspace& cs) {
  if (cs.String() == "Pattern") return "pattern";
  std::vector<double> values(static_cast<std::size_t>(cs.GetNumComponents()), 0.5);
  // The default of 0.5 per component suits neither of these two: Lab gets a lightness of 50 with
  // small a and b values, and Indexed needs a whole number, here the second palette entry.
  if (cs.String() == "Lab") values = {50, 10, -10};
  if (cs.String() == "Indexed") values = {1};
  auto c = cs.ColorFromFloats(values);
  // An error is returned as text, so a space that fails before writing has to fail in the same way
  // after it.
  if (!c.ok()) return c.error().Text();
  auto rgb = cs.ColorToRGB(*c);
  if (!rgb.ok()) return rgb.error().Text();
  char buf[96];
  // Six significant digits hide tiny floating-point differences between the two reads.
  std::snprintf(buf, sizeof buf, "%.6g %.6g %.6g", rgb->R(), rgb->G(), rgb->B());
  return buf;
}

void describeAnnotation(std::string& out, const PdfAnnotation& a) {
  out += "  annot " + text(a.Rect) + text(a.Contents) + text(a.P) + text(a.NM) + text(a.M) + text(a.F) + text(a.AP) +
         text(a.AS) + text(a.Border) + text(a.C) + text(a.StructParent) + text(a.OC) + "\n";
  // An annotation without a kind record ends here, with just its common fields described.
  auto* record = dynamic_cast<const PdfAnnotationRecord*>(a.context);
  if (record == nullptr || record->kind == nullptr) return;
  out += "   " + std::string(record->kind->subtype);
  // The kind's own key table drives the output, so keys added to it are compared without a change
  // here; an absent one should show as "-".
  for (std::string_view key : record->kind->keys) out += " " + std::string(key) + "=" + text(record->Get(key));
  if (record->markup != nullptr) {
    const PdfAnnotationMarkup& m = *record->markup;
    out += " markup " + text(m.T) + text(m.CA) + text(m.RC) + text(m.CreationDate) + text(m.IRT) + text(m.Subj) +
           text(m.RT) + text(m.IT) + text(m.ExData);
    // The popup is printed through its container object and not described in turn, as a popup can
    // point back to its parent annotation.
    if (m.Popup != nullptr) out += " popup " + text(m.Popup->GetContainingPdfObject());
  }
  out += "\n";
}

// Describes a field and then, indented two spaces deeper per level, its child fields. The parent
// appears only as its container's text, so the recursion runs downwards and never back up.
void describeField(std::string& out, const PdfField& f, int depth) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "field " + text(f.FT) + text(f.T) + text(f.TU) +
         text(f.TM) + text(f.Ff) + text(f.V) + text(f.DV) + text(f.AA) + " parent " +
         (f.Parent != nullptr ? text(f.Parent->container) : "-") + "\n";
  if (auto* t = dynamic_cast<const PdfFieldText*>(f.context))
    out += " text " + text(t->DA) + text(t->Q) + text(t->DS) + text(t->RV) + text(t->MaxLen) + "\n";
  if (auto* c = dynamic_cast<const PdfFieldChoice*>(f.context)) out += " choice " + text(c->Opt) + text(c->TI) + text(c->I) + "\n";
  if (auto* b = dynamic_cast<const PdfFieldButton*>(f.context)) out += " button " + text(b->Opt) + "\n";
  if (auto* s = dynamic_cast<const PdfFieldSignature*>(f.context)) {
    out += " sig " + text(s->Lock) + text(s->SV);
    // An unsigned field has no value, and its line then ends after Lock and SV.
    if (const PdfSignature* v = s->V) {
      out += " value " + text(v->Type) + text(v->Filter) + text(v->SubFilter) + text(v->Contents) + text(v->Cert) +
             text(v->ByteRange) + text(v->Reference) + text(v->Changes) + text(v->Name) + text(v->M) +
             text(v->Location) + text(v->Reason) + text(v->ContactInfo) + text(v->R) + text(v->V) +
             text(v->PropBuild) + text(v->PropAuthTime) + text(v->PropAuthType);
    }
    out += "\n";
  }
  for (const PdfAnnotationWidget* w : f.Annotations) describeAnnotation(out, *w->annotation);
  for (const PdfField* kid : f.Kids) describeField(out, *kid, depth + 1);
}

// Every record field the model read, as text.
std::string describe(PdfReader& r) {
  std::string out;
  for (std::int64_t n = 1; n <= *r.GetNumPages(); ++n) {
    auto got = r.GetPage(n);
    // The error goes into the text and the walk continues, so a page that fails must fail
    // identically in the second document.
    if (!got.ok()) {
      out += "page error " + got.error().Text() + "\n";
      continue;
    }
    PdfPage& p = **got;
    out += "page " + text(p.Parent) + (p.LastModified ? p.LastModified->Format() : "-");
    for (const auto* box : {&p.CropBox, &p.MediaBox, &p.BleedBox, &p.TrimBox, &p.ArtBox}) {
      char buf[128];
      // The buffer is filled only for a box that is present, and the next line reads it under the
      // same condition.
      if (box->has_value()) std::snprintf(buf, sizeof buf, " [%g %g %g %g]", (*box)->Llx, (*box)->Lly, (*box)->Urx, (*box)->Ury);
      out += box->has_value() ? buf : " -";
    }
    out += " " + (p.Rotate ? std::to_string(*p.Rotate) : "-");
    for (const core::PdfObject* o : {p.BoxColorInfo, p.Contents, p.Group, p.Thumb, p.B, p.Dur, p.Trans, p.AA,
                                     p.Metadata, p.PieceInfo, p.StructParents, p.ID, p.PZ, p.SeparationInfo, p.Tabs,
                                     p.TemplateInstantiated, p.PresSteps, p.UserUnit, p.VP, p.Annots})
      out += " " + text(o);
    const PdfPageResources& res = *p.Resources;
    out += "\n  resources";
    for (const core::PdfObject* o : {res.ExtGState, res.Pattern, res.Shading, res.XObject, res.Font, res.ProcSet,
                                     res.Properties})
      out += " " + text(o);
    out += "\n";
    // ColorSpace is missing from the resource list above because the parsed spaces are described
    // here, one by one and in the order of Names.
    if (auto spaces = p.Resources->GetColorspaces(); spaces.ok() && *spaces != nullptr) {
      for (const std::string& name : (*spaces)->Names) {
        const PdfColorspacePtr cs = (*spaces)->Get(name);
        out += "  cs " + name + " " + cs->String() + " " + std::to_string(cs->GetNumComponents()) + " " + colour(*cs) + "\n";
      }
    }
    for (PdfAnnotation* a : pageAnnotations(r, p)) describeAnnotation(out, *a);
  }
  // Outline nodes in walk order with their depth.
  std::vector<std::pair<const PdfOutlineTreeNode*, int>> nodes;
  // An explicit stack replaces recursion, so a long chain of siblings costs no call depth.
  if (r.OutlineTree() != nullptr) nodes.push_back({r.OutlineTree(), 0});
  while (!nodes.empty()) {
    auto [node, depth] = nodes.back();
    nodes.pop_back();
    out += "outline " + std::to_string(depth);
    if (const PdfOutlineItem* item = node->AsItem()) {
      out += " " + text(item->Title) + (item->Count ? std::to_string(*item->Count) : "-") + text(item->Dest) +
             text(item->A) + text(item->SE) + text(item->C) + text(item->F);
      if (item->Next != nullptr) nodes.push_back({item->Next, depth});
    } else if (const PdfOutline* root = node->AsOutline()) {
      out += " root " + (root->Count ? std::to_string(*root->Count) : "-");
    }
    out += "\n";
    // First is pushed after Next and so popped before it, giving children ahead of siblings. For a
    // root with items A and B, where A has child A1, the order is root, A, A1, B with depths 0, 1,
    // 2, 1.
    if (node->First != nullptr) nodes.push_back({node->First, depth + 1});
  }
  if (const PdfAcroForm* form = r.AcroForm()) {
    out += "form " + text(form->NeedAppearances) + text(form->SigFlags) + text(form->CO) + text(form->DA) +
           text(form->Q) + text(form->XFA) + (form->DR != nullptr ? text(form->DR->Font) : "-") + "\n";
    for (const PdfField* f : form->Fields) describeField(out, *f, 1);
  }
  if (const DSS* dss = r.GetDSS()) {
    out += "dss";
    for (const auto* list : {&dss->Certs, &dss->OCSPs, &dss->CRLs}) {
      out += " [";
      // Streams are identified by object number alone, so this text matches only if the numbers
      // given while serializing are those found on reading back.
      for (const core::PdfObjectStream* s : *list) out += std::to_string(s->ObjectNumber()) + " ";
      out += "]";
    }
    std::vector<std::string> keys;
    for (const auto& [key, vri] : dss->VRI) keys.push_back(key);
    // Sorting makes the text independent of the map's iteration order.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
      const VRI& v = dss->VRI.at(key);
      out += " " + key + ":" + std::to_string(v.Cert.size()) + "/" + std::to_string(v.OCSP.size()) + "/" +
             std::to_string(v.CRL.size()) + text(v.TU) + text(v.TS);
    }
    out += "\n";
  }
  return out;
}

// Runs every writer and hangs the written structures from the catalog.
void writeAll(PdfReader& r) {
  for (std::int64_t n = 1; n <= *r.GetNumPages(); ++n) {
    auto page = r.GetPage(n);
    if (!page.ok()) continue;
    (void)(*page)->Resources->GetColorspaces();  // parsed, so that they are written
    // An annotation's context, when present, does the writing, because it adds the keys of its
    // kind to the common ones; the plain writer serves annotations without one.
    for (PdfAnnotation* a : pageAnnotations(r, **page)) {
      if (a->context != nullptr) a->context->ToPdfObject();
      else a->ToPdfObject();
    }
    (*page)->ToPdfObject();
  }
  core::PdfObjectDictionary* catalog = r.Catalog();
  // Each entry is replaced only if its record exists; otherwise the catalog keeps what it had.
  if (r.OutlineTree() != nullptr) catalog->Set("Outlines", r.OutlineTree()->ToPdfObject());
  if (r.AcroForm() != nullptr) catalog->Set("AcroForm", r.AcroForm()->ToPdfObject());
  if (r.GetDSS() != nullptr) catalog->Set("DSS", r.GetDSS()->ToPdfObject());
}

TEST(WriterRoundTrip, ReadWriteReadGivesTheSameRecords) {
  for (const char* name :
       {"pdf_model/model_write.pdf", "pdf_model/tree.pdf", "pdf_model/bookmarks.pdf", "pdf_model/form.pdf",
        "pdf_model/writer.pdf", "colorspace/spaces_writer.pdf", "colorspace/spot_reportlab.pdf",
        "colorspace/tints_gs.pdf", "fontmodel/fonts_reportlab.pdf", "fontmodel/fonts_writer.pdf",
        "fontmodel/fonts_composite.pdf", "fontmodel/fonts_type3_gs.pdf"}) {
    SCOPED_TRACE(name);
    Opened first(readFixture(name));
    // A failed ASSERT leaves the whole test, so later fixtures do not run, whereas the EXPECT at
    // the end lets the loop go on.
    ASSERT_TRUE(first.reader);
    writeAll(*first.reader);
    // Serializing starts from the catalog's indirect object, which is why writeAll has to hang the
    // new structures there first.
    auto* root = core::As<core::PdfIndirectObject>(core::ResolveReference(first.reader->RootRef()));
    ASSERT_NE(root, nullptr);
    const std::string written = testing::SerializeFrom(root);
    const std::string want = describe(*first.reader);  // after the numbering of new objects

    Opened second(written);
    ASSERT_TRUE(second.reader);
    EXPECT_EQ(describe(*second.reader), want);
  }
}

}  // namespace
}  // namespace paglex::model
