// PDF objects written as text for model tests: direct objects, numbered
// indirect objects and streams that references resolve to.
#pragma once

#include <map>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "paglex/core/arena.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/lexer.h"
#include "paglex/core/object.h"

namespace paglex::model::testing {

class ModelObjects : public core::PdfResolver {
 public:
  core::PdfObject* Resolve(const core::PdfObjectReference& ref) override {
    auto it = objects_.find(ref.ObjectNumber());
    return it == objects_.end() ? nullptr : it->second;
  }

  // One direct object (references carry this resolver).
  core::PdfObject* Obj(const std::string& text) {
    texts_.push_back(std::make_unique<std::string>(text));
    core::MemorySource source(*texts_.back());
    core::PdfLexer lexer(&source, &arena, this);
    auto obj = lexer.parseObject();
    EXPECT_TRUE(obj.ok()) << text;
    return obj.ok() ? *obj : nullptr;
  }
  // Object `num` as an indirect object holding `text`.
  core::PdfIndirectObject* Define(std::int64_t num, const std::string& text) {
    auto* ind = arena.MakeIndirectObject(core::PdfReferencePart{this, num, 0}, Obj(text));
    objects_[num] = ind;
    return ind;
  }
  // A stream (unfiltered unless the dictionary says so), numbered when `num` > 0.
  core::PdfObjectStream* Stream(const std::string& dictText, std::string data, std::int64_t num = 0) {
    auto* dict = core::As<core::PdfObjectDictionary>(Obj(dictText));
    auto* stream = arena.MakeStreamObject(core::PdfReferencePart{this, num, 0}, dict, std::move(data));
    if (num > 0) objects_[num] = stream;
    return stream;
  }

  core::PdfArena arena;

 private:
  std::vector<std::unique_ptr<std::string>> texts_;
  std::map<std::int64_t, core::PdfObject*> objects_;
};

}  // namespace paglex::model::testing
