"""Excel binary through vostrel-host against xls2csv (catdoc): a workbook of
50,000 rows of text, integers, decimals and dates, and a one-cell workbook
(start-up), both made by LibreOffice at run time from generated CSV."""
import os
import subprocess
import sys


def cases(ctx):
    sys.path.insert(0, os.path.join(ctx.root, "bench", "xls"))
    import run_xls_bench as xls
    made, why = {}, ""
    try:
        for name, rows in (("big", 50000), ("tiny", 1)):
            csv = os.path.join(ctx.work, "xls_%s.csv" % name)
            xls.write_csv(csv, rows)
            made[name] = xls.convert(csv, ctx.work)
    except (OSError, subprocess.SubprocessError) as e:
        why = "LibreOffice could not make the input (%s)" % e.__class__.__name__
    out = []
    for name, label in (("tiny", "one-cell .xls (LibreOffice)"), ("big", "50,000-row .xls (LibreOffice)")):
        path = made.get(name, "")
        out.append(Case(label, [ctx.host, path], ["xls2csv", "-d", "utf-8", path], "xls2csv", skip=why))
    return out
