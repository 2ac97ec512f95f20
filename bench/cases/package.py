"""DOCX and XLSX through vostrel-host against LibreOffice headless on the
same files: a 500-page .docx and a 100,000-cell .xlsx made by LibreOffice at
run time from generated flat-ODF sources. LibreOffice takes seconds a run,
so these rows take fewer runs."""
import os
import subprocess
import sys


def cases(ctx):
    sys.path.insert(0, os.path.join(ctx.root, "bench", "package"))
    import run_package_bench as pkg
    made, why = {}, ""
    try:
        pkg.write_fodt(os.path.join(ctx.work, "big.fodt"))
        pkg.write_fods(os.path.join(ctx.work, "big.fods"))
        pkg.soffice("docx", os.path.join(ctx.work, "big.fodt"), ctx.work)
        pkg.soffice("xlsx", os.path.join(ctx.work, "big.fods"), ctx.work)
        made = {"docx": os.path.join(ctx.work, "big.docx"), "xlsx": os.path.join(ctx.work, "big.xlsx")}
    except (OSError, subprocess.SubprocessError) as e:
        why = "LibreOffice could not make the input (%s)" % e.__class__.__name__
    peerdir = os.path.join(ctx.work, "package-peer")
    out = []
    for ext, fmt, label in (("docx", "txt:Text", "500-page .docx (LibreOffice)"),
                            ("xlsx", "csv", "100,000-cell .xlsx (LibreOffice)")):
        path = made.get(ext, "")
        peer = ["soffice", pkg.PROFILE, "--headless", "--convert-to", fmt, "--outdir", peerdir, path]
        out.append(Case(label, [ctx.host, path], peer, "soffice", skip=why, runs=3))
    return out
