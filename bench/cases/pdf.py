"""The PDF engine against qpdf and mutool. The PDF reader is not yet behind
vostrel-host, so "ours" is the engine's bench program (build-bench/bench):
  parser walk: pdf_parser_walk FILE (every object looked up, every stream
               decoded) against qpdf --check FILE;
  parser open: pdf_parser_walk --open FILE against mutool show FILE trailer;
  model pages: pdf_model_pages FILE (open, every page's joined content)
               against qpdf --check FILE;
  content:     pdf_content_cli on 50 MB of page content against
               mutool clean -c and qpdf --normalize-content=y on the same
               content in a one-page PDF.
The files are generated here (qpdf rewrites them with object streams)."""
import os
import subprocess
import sys


def cases(ctx):
    sys.path.insert(0, os.path.join(ctx.root, "bench", "pdf_parser"))
    sys.path.insert(0, os.path.join(ctx.root, "bench", "pdf_content"))
    import run_parser_bench as parser
    import run_content_bench as content
    tool = lambda name: os.path.join(ctx.build, "bench", name)
    walk, pages, cli = tool("pdf_parser_walk"), tool("pdf_model_pages"), tool("pdf_content_cli")
    doc4k, doc10k = os.path.join(ctx.work, "pages4000.pdf"), os.path.join(ctx.work, "pages10000.pdf")
    stream, onepage = os.path.join(ctx.work, "content.bin"), os.path.join(ctx.work, "content.pdf")
    out = os.path.join(ctx.work, "peer-out.pdf")
    why = ""
    try:
        parser.generate(doc4k, pages=4000)
        parser.generate(doc10k, pages=10000)
        subprocess.run([cli, "--write", stream, "50"], check=True, stdout=subprocess.DEVNULL)
        content.make_pdf(stream, onepage)
    except (OSError, subprocess.SubprocessError) as e:
        why = "the inputs could not be made (%s)" % e.__class__.__name__
    return [
        Case("4000-page PDF: parser walk", [walk, doc4k], ["qpdf", "--check", doc4k], "qpdf --check", skip=why),
        Case("4000-page PDF: parser open", [walk, "--open", doc4k], ["mutool", "show", doc4k, "trailer"],
             "mutool show", skip=why),
        Case("10,000-page PDF: model pages", [pages, doc10k], ["qpdf", "--check", doc10k], "qpdf --check",
             skip=why),
        Case("50 MB page content", [cli, stream], ["mutool", "clean", "-c", onepage, out], "mutool clean -c",
             skip=why, runs=5),
        Case("50 MB page content", [cli, stream], ["qpdf", "--normalize-content=y", onepage, out],
             "qpdf normalize", skip=why, runs=5),
    ]
