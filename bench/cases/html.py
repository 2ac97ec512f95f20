"""HTML through vostrel-host against html2text and w3m -dump on the same
generated 5 MB page: headings, paragraphs with links and emphasis, lists and
data tables of forty rows."""
import os
import sys


def cases(ctx):
    sys.path.insert(0, os.path.join(ctx.root, "bench", "htmlXe"))
    import run_html_bench as html
    page = os.path.join(ctx.work, "page.html")
    html.make_page(page)
    label = "%.0f MB .html (generated)" % (os.path.getsize(page) / 1e6)
    return [Case(label, [ctx.host, page], ["html2text", "-utf8", page], "html2text"),
            Case(label, [ctx.host, page], ["w3m", "-dump", "-T", "text/html", page], "w3m -dump")]
