"""E-mail through vostrel-host: a generated 20 MB message with a dozen
base64 attachments (.txt, .html, .htm), each converted by its reader. No
e-mail-to-text peer is packaged, so the peer is `base64 -d` on the same
encoded attachment bytes: the floor of decoding them, not a conversion."""
import os
import sys


def cases(ctx):
    sys.path.insert(0, os.path.join(ctx.root, "bench", "eml"))
    import run_eml_bench as eml
    msg, enc = os.path.join(ctx.work, "bench.eml"), os.path.join(ctx.work, "attachments.b64")
    eml.make(msg, enc)
    label = "%.0f MB .eml, 12 base64 attachments" % (os.path.getsize(msg) / 1e6)
    return [Case(label, [ctx.host, msg], ["base64", "-d", enc], "base64 -d (parts)")]
