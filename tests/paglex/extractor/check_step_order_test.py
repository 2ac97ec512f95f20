#!/usr/bin/python3
"""The step-order check on small extractor trees made in a temporary folder:
it passes a tree whose steps use only earlier ones, and names every include
and link of a later step and every loop of includes among the units of
layout/ and tables/."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_step_order  # noqa: E402

# A tree whose every step uses only itself and earlier steps.
CLEAN = {
    "interpret/page_text.h": "#include <string>\n",
    "interpret/CMakeLists.txt": "add_library(x_interpret STATIC a.cpp)\ntarget_link_libraries(x_interpret PUBLIC x_core)\n",
    "layout/word.h": '#include "paglex/extractor/interpret/page_text.h"\n',
    "layout/word.cpp": '#include "word.h"\n#include "../interpret/page_text.h"\n',
    "layout/drawing/strokes.cpp": '#include "paglex/extractor/layout/word.h"\n#include "../word.h"\n',
    "layout/drawing/CMakeLists.txt": "add_library(x_drawing STATIC strokes.cpp)\ntarget_link_libraries(x_drawing x_interpret)\n",
    "layout/CMakeLists.txt": "add_library(x_layout STATIC word.cpp)\ntarget_link_libraries(x_layout\n  PUBLIC x_interpret # x_views\n  PRIVATE x_drawing)\n",
    "tables/tiling.cpp": '#include <paglex/extractor/layout/word.h>\n',
    "views/joins.cpp": '#include "paglex/extractor/tables/tiling.h"\n',
    "views/CMakeLists.txt": "add_library(x_views STATIC joins.cpp)\n",
    "text_page.cpp": '#include "paglex/extractor/views/joins.h"\n#include "views/joins.h"\n',
    "CMakeLists.txt": "add_library(x_top STATIC text_page.cpp)\ntarget_link_libraries(x_top PUBLIC x_layout x_drawing)\n",
}


def faults_of(extra):
    with tempfile.TemporaryDirectory() as tmp:
        extractor = os.path.join(tmp, "src", "paglex", "extractor")
        for name, text in list(CLEAN.items()) + list(extra.items()):  # extra text goes after the clean text
            path = os.path.join(extractor, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "a", encoding="utf-8") as f:
                f.write(text)
        faults, _ = check_step_order.check(extractor)
        return [fault[len(extractor) + 1:] for fault in faults]


class StepOrder(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(faults_of({}), [])

    def test_each_use_of_a_later_step_is_named(self):
        cases = [
            ("layout/word.cpp", '#include "paglex/extractor/views/joins.h"\n',
             "layout/word.cpp:3: layout includes paglex/extractor/views/joins.h of the later step views"),
            ("interpret/page_text.h", '#include "../layout/word.h"\n',
             "interpret/page_text.h:2: interpret includes ../layout/word.h of the later step layout"),
            ("layout/drawing/strokes.cpp", "#include <paglex/extractor/text_page.h>\n",
             "layout/drawing/strokes.cpp:3: layout includes paglex/extractor/text_page.h of the later step top"),
            ("tables/new_step.h", '#include "paglex/extractor/views/not_yet_written.h"\n',
             "tables/new_step.h:1: tables includes paglex/extractor/views/not_yet_written.h of the later step views"),
            ("layout/drawing/CMakeLists.txt", "target_link_libraries(x_drawing PRIVATE x_top)\n",
             "layout/drawing/CMakeLists.txt:3: x_drawing of layout links x_top of the later step top"),
            ("interpret/CMakeLists.txt", "target_link_libraries(x_interpret\n  PRIVATE x_drawing)\n",
             "interpret/CMakeLists.txt:3: x_interpret of interpret links x_drawing of the later step layout"),
            ("render/page.h", "\n", "render: folder is not a step of ['interpret', 'layout', 'tables', 'views', 'top']"),
        ]
        for path, text, want in cases:
            with self.subTest(path=path, text=text):
                self.assertEqual(faults_of({path: text}), [want])


class UnitLoops(unittest.TestCase):
    def test_units_that_use_each_other_only_one_way_pass(self):
        cases = [
            # a header including its own header, which its .cpp includes too
            {"layout/word.h": '#include "paglex/extractor/layout/word.h"\n'},
            # one unit used by two, one of which uses the other
            {"layout/word_bag.h": '#include "word.h"\n',
             "layout/word_bag.cpp": '#include "word_bag.h"\n#include "drawing/strokes.h"\n',
             "layout/drawing/strokes.h": '#include "../word.h"\n'},
            # a unit of tables using layout units that use each other one way only
            {"tables/tiling.h": '#include "paglex/extractor/layout/drawing/strokes.h"\n',
             "tables/tiling.cpp": '#include "tiling.h"\n'},
        ]
        for extra in cases:
            with self.subTest(extra=extra):
                self.assertEqual(faults_of(extra), [])

    def test_each_loop_is_named_with_its_units_and_one_way_round(self):
        cases = [
            # two units whose .cpp files include each other's headers, one
            # in a subfolder
            ({"layout/word.cpp": '#include "paglex/extractor/layout/drawing/strokes.h"\n'},
             "layout/drawing/strokes: units include each other in a loop: layout/drawing/strokes, layout/word; "
             "one way round: layout/drawing/strokes.cpp:1 includes paglex/extractor/layout/word.h, "
             "layout/word.cpp:3 includes paglex/extractor/layout/drawing/strokes.h"),
            # two units of one name in two folders are two units
            ({"layout/word.cpp": '#include "drawing/word.h"\n', "layout/drawing/word.h": "",
              "layout/drawing/word.cpp": '#include "word.h"\n#include "../word.h"\n'},
             "layout/drawing/word: units include each other in a loop: layout/drawing/word, layout/word; "
             "one way round: layout/drawing/word.cpp:2 includes ../word.h, layout/word.cpp:3 includes drawing/word.h"),
            # three units of tables through their headers, with a fourth
            # that only uses the loop
            ({"tables/a.h": '#include "b.h"\n', "tables/b.h": '#include "c.h"\n', "tables/c.h": "",
              "tables/c.cpp": '#include "c.h"\n#include "a.h"\n', "tables/d.cpp": '#include "a.h"\n'},
             "tables/a: units include each other in a loop: tables/a, tables/b, tables/c; "
             "one way round: tables/a.h:1 includes b.h, tables/b.h:1 includes c.h, tables/c.cpp:2 includes a.h"),
        ]
        for extra, want in cases:
            with self.subTest(want=want):
                self.assertEqual(faults_of(extra), [want])

    def test_two_loops_are_two_faults(self):
        faults = faults_of({"layout/word.cpp": '#include "drawing/strokes.h"\n', "layout/drawing/strokes.h": "",
                            "tables/a.h": '#include "b.h"\n', "tables/b.h": "",
                            "tables/b.cpp": '#include "a.h"\n'})
        self.assertEqual([f.split(":", 1)[0] for f in faults], ["layout/drawing/strokes", "tables/a"])


if __name__ == "__main__":
    unittest.main()
