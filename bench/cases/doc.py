"""Word and PowerPoint binary files through vostrel-host against catdoc,
antiword and catppt: a one-page .doc, a 2.8 MB .doc and a 100-slide .ppt made
by LibreOffice at run time, and the generated .ppt catppt can read."""
import os
import random
import subprocess
import sys


def soffice_convert(ctx, src, fmt):
    subprocess.run(["soffice", "-env:UserInstallation=file:///tmp/vostrel-bench-lo", "--headless",
                    "--convert-to", fmt, "--outdir", ctx.work, src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    return os.path.join(ctx.work, os.path.splitext(os.path.basename(src))[0] + "." + fmt)


def big_text(path):
    rng = random.Random(1)
    words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
             "incididunt ut labore et dolore magna aliqua").split()
    with open(path, "w") as out:
        for _ in range(9000):
            out.write(" ".join(rng.choice(words) for _ in range(rng.randint(5, 40))) + "\n")


def cases(ctx):
    host = ctx.host
    one = os.path.join(ctx.root, "tests", "fixtures", "doc", "lo_sample.doc")
    out = [Case("one-page .doc (LibreOffice)", [host, one], ["catdoc", one], "catdoc")]
    sys.path.insert(0, os.path.join(ctx.root, "tests", "fixtures", "doc"))
    sys.path.insert(0, os.path.join(ctx.root, "tests", "tools"))
    sys.path.insert(0, os.path.join(ctx.root, "bench", "doc"))
    import make_fixtures as mf
    import run_doc_bench as rdb
    gen = os.path.join(ctx.work, "generated.ppt")
    slides = [mf.text_block("Slide %d title" % (k + 1)) + mf.text_block(rdb.para(k, 40)) for k in range(100)]
    with open(gen, "wb") as f:
        f.write(mf.ppt_file([mf.slide_list(100)], slides))
    made = {}
    try:
        text = os.path.join(ctx.work, "big.txt")
        big_text(text)
        made["doc"] = soffice_convert(ctx, text, "doc")
        deck = os.path.join(ctx.work, "deck.fodp")
        rdb.write_fodp(deck)
        made["ppt"] = soffice_convert(ctx, deck, "ppt")
    except (OSError, subprocess.SubprocessError) as e:
        why = "LibreOffice could not make the input (%s)" % e.__class__.__name__
        made.setdefault("doc", None)
        made.setdefault("ppt", None)
    else:
        why = ""
    big = made["doc"]
    out += [Case("2.8 MB .doc, 1.3 MB of text", [host, big or ""], ["catdoc", big or ""], "catdoc",
                 skip="" if big else why),
            Case("2.8 MB .doc, 1.3 MB of text", [host, big or ""], ["antiword", "-w", "0", big or ""], "antiword",
                 skip="" if big else why),
            Case("100-slide .ppt (generated)", [host, gen], ["catppt", "-d", "utf-8", gen], "catppt")]
    return out
